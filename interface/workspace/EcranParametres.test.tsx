// @vitest-environment happy-dom
import { cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/preact';
import { useState } from 'preact/hooks';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { structureParDefaut, type OrganisationSettings } from '../store';
import { EcranParametres } from './EcranParametres';
import { ContexteServices, servicesLocaux, type ServicesEspace } from './services';

function monter(telephone = false) {
  const enregistres: [OrganisationSettings, string][] = [];
  const services: ServicesEspace = {
    ...servicesLocaux,
    enregistrerParametres: vi.fn(async (s: OrganisationSettings, u?: string) => {
      enregistres.push([structuredClone(s), u ?? '']);
      return s;
    }),
    chargerExemples: vi.fn(async () => 15),
    effacerExemples: vi.fn(async () => 14),
  };
  const courant = { valeur: structureParDefaut() };
  function Ecran() {
    const [parametres, setParametres] = useState(structureParDefaut());
    courant.valeur = parametres;
    return (
      <EcranParametres
        parametres={parametres}
        setParametres={setParametres}
        identifiant="patron"
        compteId="c1"
        modeTelephone={telephone}
      />
    );
  }
  render(
    <ContexteServices.Provider value={services}>
      <Ecran />
    </ContexteServices.Provider>,
  );
  return { services, enregistres, courant };
}

beforeEach(() => {
  localStorage.clear();
  document.documentElement.removeAttribute('style');
});
afterEach(cleanup);

describe('the settings screen', () => {
  it('applies identity edits at once and stores them with the button', async () => {
    const { enregistres, courant } = monter();
    fireEvent.input(screen.getByLabelText('Entreprise *'), { target: { value: 'Studio KDZ' } });
    fireEvent.change(screen.getByLabelText('Pays & devise'), { target: { value: 'CD' } });
    expect(courant.valeur).toMatchObject({ nomOrganisme: 'Studio KDZ', paysCode: 'CD', devise: 'CDF' });
    expect((screen.getByLabelText('Mentions en-tête A4') as HTMLTextAreaElement).value).toBe(
      'République démocratique du Congo\nDevise : CDF (CDF)',
    );
    expect(enregistres).toHaveLength(0);
    fireEvent.click(screen.getByRole('button', { name: "Enregistrer l'identité" }));
    expect(await screen.findByText('Identité et préférences documentaires enregistrées.')).toBeTruthy();
    expect(enregistres).toEqual([[expect.objectContaining({ nomOrganisme: 'Studio KDZ', devise: 'CDF' }), 'patron']]);
  });

  it('imports a picture, turns its flag on and refuses what is not one', async () => {
    const { enregistres, courant } = monter();
    const png = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 1, 2, 3]);
    const choisir = (libelle: string, octets: Uint8Array) =>
      fireEvent.change(screen.getByLabelText(libelle), {
        target: { files: [new File([octets as BlobPart], 'x.png', { type: 'image/png' })] },
      });
    choisir('Importer ma signature', png);
    expect(await screen.findByText('Visuel importé et activé pour vos documents A4.')).toBeTruthy();
    expect(courant.valeur.signatureDataUrl).toMatch(/^data:image\/png;base64,iVBORw0KGg/);
    expect(courant.valeur.apposerSignature).toBe(true);
    expect(screen.getByAltText('Ma signature')).toBeTruthy();

    choisir('Importer mon cachet', new TextEncoder().encode('GIF89a'));
    expect(await screen.findByText('Impossible de charger ce fichier image.')).toBeTruthy();
    expect(courant.valeur.cachetDataUrl).toBeUndefined();

    fireEvent.click(screen.getByRole('button', { name: 'Retour au manuscrit' }));
    await screen.findByText(/Retour au manuscrit activé/);
    expect(enregistres.at(-1)![0]).toMatchObject({ apposerSignature: false, apposerCachet: false });
  });

  it('stores orientations and the form display, and words their messages', async () => {
    monter();
    const ligne = screen.getByText('États récapitulatifs & tableaux').parentElement!;
    fireEvent.click(ligne.querySelector('[role=radio][aria-checked=false]')!);
    expect(screen.getByText('Orientation des états récapitulatifs enregistrée : Portrait.')).toBeTruthy();
    expect(JSON.parse(localStorage.getItem('vorela-doc-orientation-v1')!)).toMatchObject({
      liste: 'portrait',
      derniere: 'portrait',
      fiche: 'portrait',
    });
    fireEvent.click(screen.getByRole('button', { name: 'Rétablir les recommandations (Portrait / Paysage)' }));
    expect(localStorage.getItem('vorela-doc-orientation-v1')).toBeNull();

    fireEvent.input(screen.getByLabelText('Hauteur (44 px)'), { target: { value: '50' } });
    expect(screen.getByText('Hauteur (50 px)')).toBeTruthy();
    expect(document.documentElement.style.getPropertyValue('--vorela-field-height')).toBe('50px');
    expect(JSON.parse(localStorage.getItem('vorela-form-affichage-c1')!)).toMatchObject({
      hauteurChampPx: 50,
      espacementLibellePx: 8,
    });
    fireEvent.click(screen.getByRole('button', { name: 'Rétablir les valeurs par défaut' }));
    expect(screen.getByText('Hauteur (44 px)')).toBeTruthy();
  });

  it('speaks dp on phones and reports example counts', async () => {
    const { services } = monter(true);
    expect(screen.getByText('Écart libellé (2 dp)')).toBeTruthy();
    expect(screen.getByRole('navigation', { name: 'Sections des paramètres' }).textContent).toBe(
      'IdentitéVisuels A4OrientationAffichage',
    );
    fireEvent.click(screen.getByRole('button', { name: 'Générer des exemples' }));
    expect(await screen.findByText('15 exemples créés.')).toBeTruthy();
    await waitFor(() =>
      expect((screen.getByRole('button', { name: 'Effacer les exemples' }) as HTMLButtonElement).disabled).toBe(false),
    );
    fireEvent.click(screen.getByRole('button', { name: 'Effacer les exemples' }));
    // Deleting records asks first; "Annuler" deletes nothing.
    const dialogue = screen.getByRole('dialog', { name: 'Effacer les exemples ?' });
    fireEvent.click(within(dialogue).getByRole('button', { name: 'Annuler' }));
    expect(services.effacerExemples).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole('button', { name: 'Effacer les exemples' }));
    fireEvent.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Effacer' }));
    expect(await screen.findByText('14 exemples supprimés (vos fiches réelles sont préservées).')).toBeTruthy();
    expect(services.chargerExemples).toHaveBeenCalledWith('patron');
  });
});
