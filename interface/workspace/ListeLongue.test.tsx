// @vitest-environment happy-dom
// A long list in the workspace, over a small stand-in for the page layout:
// the list starts 300 px down the page, a row is 40 px tall (80 px for every
// fifth record) and spacer rows are as tall as their style says.
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { evaluerChampsCalcules, formaterMontant, module1, type ValeursFiche } from '../catalogue';
import { permissionsDuRole } from '../access';
import { EspaceModule } from './EspaceModule';
import { oublierMemoiresListe } from './memoire';
import { ContexteServices, servicesLocaux, type ServicesEspace } from './services';
import { oublierHauteursLignes } from './useFenetreListe';

const N = 3000;
const DEBUT_LISTE = 300;
const numero = (i: number) => 'VEN-2026-' + String(i).padStart(5, '0');
const hauteurLigne = (i: number) => (i % 5 === 0 ? 80 : 40);

// Displayed in index order: one sale date, changed most recently first.
const FICHES: ValeursFiche[] = Array.from({ length: N }, (_, i) => ({
  ...evaluerChampsCalcules(module1, {
    numero_contrat: numero(i),
    date_vente: '01/12/2026',
    nom_artiste: 'Artiste ' + i,
    titre_instru: 'Titre ' + i,
    type_licence: module1.champs[5].options![i % 5],
    quantite: 1 + (i % 3),
    prix_unitaire: 25_000 + (i % 7) * 5_000,
    montant_verse: (i % 4) * 10_000,
    statut: module1.champs[13].options![i % 5],
  }),
  id: 'id-' + i,
  cree_le: '2026-12-01T00:00:00.000Z',
  modifie_le: new Date(Date.UTC(2026, 11, 1) - i * 1000).toISOString(),
  version_enregistrement: 1,
  est_exemple: false,
  est_formation: false,
}));

const services: ServicesEspace = { ...servicesLocaux, lireFiches: async () => [...FICHES] };

let y = 0;
const originaux = {
  rect: Element.prototype.getBoundingClientRect,
  scrollTo: window.scrollTo,
  scrollBy: window.scrollBy,
};
const boite = (top: number, height: number) =>
  ({ top, height, bottom: top + height, left: 0, right: 0, width: 0, x: 0, y: top, toJSON: () => ({}) }) as DOMRect;
const hauteur = (tr: Element): number => {
  const i = tr.getAttribute('data-ligne');
  return i === null ? parseFloat((tr as HTMLElement).style.height) || 0 : hauteurLigne(Number(i));
};
const defiler = (nouveau: number) => {
  // The page ends with the list.
  const corps = document.querySelector('tbody');
  const fin = corps ? DEBUT_LISTE + Array.from(corps.children).reduce((s, tr) => s + hauteur(tr), 0) : 0;
  y = Math.max(0, Math.min(nouveau, fin - 800));
  window.dispatchEvent(new Event('scroll'));
};

beforeEach(() => {
  oublierMemoiresListe();
  oublierHauteursLignes();
  y = 0;
  Object.defineProperty(window, 'scrollY', { get: () => y, configurable: true });
  Object.defineProperty(window, 'innerHeight', { value: 800, configurable: true });
  window.scrollTo = ((_x: number, nouveau: number) => defiler(nouveau)) as typeof window.scrollTo;
  window.scrollBy = ((_x: number, d: number) => defiler(y + d)) as typeof window.scrollBy;
  Element.prototype.getBoundingClientRect = function (this: Element) {
    const corps = this.tagName === 'TBODY' ? this : this.tagName === 'TR' ? this.parentElement : null;
    if (!corps || corps.tagName !== 'TBODY') return originaux.rect.call(this);
    let top = DEBUT_LISTE - y;
    if (this === corps) return boite(top, 0);
    for (let s = corps.firstElementChild; s && s !== this; s = s.nextElementSibling) top += hauteur(s);
    return boite(top, hauteur(this));
  };
});
afterEach(() => {
  cleanup();
  Element.prototype.getBoundingClientRect = originaux.rect;
  window.scrollTo = originaux.scrollTo;
  window.scrollBy = originaux.scrollBy;
  Object.defineProperty(window, 'scrollY', { value: 0, configurable: true, writable: true });
});

function monter(telephone = false) {
  render(
    <ContexteServices.Provider value={services}>
      <EspaceModule
        module={module1}
        identifiant="proprietaire"
        role="proprietaire"
        permissions={permissionsDuRole('proprietaire')}
        devise="FCFA"
        modeFormation={false}
        modeTelephone={telephone}
        signalerModification={() => {}}
        signalerSousVue={() => {}}
        donneesModifiees={() => {}}
      />
    </ContexteServices.Provider>,
  );
}

const lignesDessinees = () => Array.from(document.querySelectorAll('tbody tr[data-ligne]'));
const indices = () => lignesDessinees().map((tr) => Number(tr.getAttribute('data-ligne')));

/** The drawn rows cover the whole window, from its top to its bottom edge. */
function couvreLaFenetre() {
  const lignes = lignesDessinees();
  const premiere = lignes[0].getBoundingClientRect();
  const derniere = lignes[lignes.length - 1].getBoundingClientRect();
  const finListe = indices()[lignes.length - 1] === N - 1;
  expect(premiere.top).toBeLessThanOrEqual(Math.max(0, DEBUT_LISTE - y));
  if (!finListe) expect(derniere.bottom).toBeGreaterThanOrEqual(800);
}

describe('a list of 3 000 records', () => {
  it.each([
    ['wide', false],
    ['phone', true],
  ])('%s table: few rows drawn, while selection, count and totals take every record', async (_nom, telephone) => {
    monter(telephone);
    await screen.findByText(numero(0));
    await waitFor(() => expect(lignesDessinees().length).toBeGreaterThan(10));
    expect(lignesDessinees().length).toBeLessThan(80);
    expect(screen.getByText(N + ' éléments')).toBeTruthy();
    expect(document.querySelector('table')!.getAttribute('aria-rowcount')).toBe(String(N + 1 + (telephone ? 1 : 0)));
    couvreLaFenetre();
    fireEvent.click(screen.getByRole('checkbox', { name: 'Tout sélectionner' }));
    expect(screen.getByRole('button', { name: 'Supprimer (' + N + ')' })).toBeTruthy();
    if (telephone) {
      // Cancelled sales are listed, not added (as in the key figures).
      const comptees = FICHES.filter((f) => f.statut !== 'Annulée');
      const total = comptees.reduce((s, f) => s + Number(f.montant_total), 0);
      const libelle = 'Total (' + N + ') — hors ' + (N - comptees.length) + ' annulée(s)';
      expect(screen.getByText(libelle).closest('tr')!.textContent).toContain(formaterMontant(total, 'FCFA'));
    }
  });

  it('reaches every row by scrolling, with the drawn rows always covering the window, and keeps a selection', async () => {
    monter();
    await screen.findByText(numero(0));
    fireEvent.click(screen.getByRole('checkbox', { name: 'Sélectionner ' + numero(0) }));
    for (const cible of [5_000, 60_000, 59_000, 10_000_000]) {
      act(() => defiler(cible));
      await waitFor(() => couvreLaFenetre());
    }
    // The page ends with the last record.
    expect(indices()).toContain(N - 1);
    expect(screen.queryByText(numero(0))).toBeNull();
    act(() => defiler(0));
    await waitFor(() => expect(indices()[0]).toBe(0));
    expect((screen.getByRole('checkbox', { name: 'Sélectionner ' + numero(0) }) as HTMLInputElement).checked).toBe(
      true,
    );
    expect(screen.getByRole('button', { name: 'Supprimer (1)' })).toBeTruthy();
  });

  it('keeps the row at the window top in place while taller rows are drawn above it', async () => {
    monter();
    await screen.findByText(numero(0));
    act(() => defiler(40_000));
    await waitFor(() => couvreLaFenetre());
    // Scroll up in small steps: each step draws rows above, measured at 80 or 40 px against a 40 px estimate.
    for (let k = 0; k < 30; k++) {
      const avant = y;
      const haut = lignesDessinees().find((tr) => tr.getBoundingClientRect().bottom > 0)!;
      const index = haut.getAttribute('data-ligne');
      const position = haut.getBoundingClientRect().top + 60;
      act(() => defiler(avant - 60));
      await waitFor(() => couvreLaFenetre());
      const meme = document.querySelector(`tbody tr[data-ligne="${index}"]`)!;
      expect(meme.getBoundingClientRect().top).toBeCloseTo(position, 0);
    }
  });

  it('reopens the list at the same rows after the record sheet', async () => {
    monter();
    await screen.findByText(numero(0));
    act(() => defiler(30_000));
    await waitFor(() => couvreLaFenetre());
    const enHaut = () => lignesDessinees().find((tr) => tr.getBoundingClientRect().bottom > 0)!;
    const index = enHaut().getAttribute('data-ligne');
    const top = enHaut().getBoundingClientRect().top;
    const bouton = enHaut().querySelector('button')!;
    fireEvent.click(bouton);
    await screen.findByText(/^Fiche Licence beat/);
    act(() => defiler(0));
    fireEvent.click(screen.getAllByRole('button', { name: /Retour|Fermer/ })[0]);
    await waitFor(() => expect(enHaut()?.getAttribute('data-ligne')).toBe(index));
    expect(enHaut().getBoundingClientRect().top).toBeCloseTo(top, 0);
  });
});
