// @vitest-environment happy-dom
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  evaluerChampsCalcules,
  idExemple,
  module1,
  module5,
  type ModuleDescriptor,
  type ValeursFiche,
} from '../catalogue';
import { permissionsDuRole } from '../access';
import { EspaceModule, type ProprietesEspaceModule } from './EspaceModule';
import type { ActionEspace, ContexteAction } from './actions';
import { lireMemoireListe, oublierMemoiresListe } from './memoire';
import { ContexteServices, servicesLocaux, type ServicesEspace } from './services';

/** An in-memory store with the record operations the workspace uses. */
function fauxMagasin() {
  const tables = new Map<string, Map<string, ValeursFiche>>();
  const table = (t: string) => tables.get(t) ?? tables.set(t, new Map()).get(t)!;
  let horloge = Date.parse('2026-12-01T10:00:00.000Z');
  const maintenant = () => new Date(horloge++).toISOString();
  const suppressions: { table: string; ids: readonly string[]; utilisateur: string }[] = [];
  const corbeille = new Map<string, ValeursFiche>();
  const services: ServicesEspace = {
    ...servicesLocaux,
    lireFiches: async (t) => [...table(t).values()],
    enregistrerFiche: async (t, valeurs, utilisateur, formation = false) => {
      const id = String(valeurs.id || 'id-' + horloge);
      const avant = table(t).get(id);
      const fiche = {
        ...avant,
        ...valeurs,
        id,
        op_uuid: 'op-' + horloge,
        version_enregistrement: Number(avant?.version_enregistrement ?? 0) + 1,
        cree_le: avant?.cree_le ?? maintenant(),
        modifie_le: maintenant(),
        est_formation: formation,
        utilisateur,
      };
      table(t).set(id, fiche);
      return fiche as any;
    },
    supprimerFiches: async (t, ids, utilisateur) => {
      suppressions.push({ table: t, ids, utilisateur });
      for (const id of ids) {
        const f = table(t).get(id);
        if (f) corbeille.set(t + ':' + id, f);
        table(t).delete(id);
      }
      return ids.length;
    },
    restaurerFiches: async (t, ids) => {
      const restaurees = ids.flatMap((id) => {
        const f = corbeille.get(t + ':' + id);
        if (!f) return [];
        corbeille.delete(t + ':' + id);
        table(t).set(id, f);
        return [f as any];
      });
      return { restaurees, ignorees: [] };
    },
  };
  const exemples = (m: ModuleDescriptor) =>
    m.exemples.forEach((e, i) =>
      table(m.table).set(idExemple(m, i + 1), {
        ...evaluerChampsCalcules(m, e),
        id: idExemple(m, i + 1),
        cree_le: maintenant(),
        modifie_le: maintenant(),
        version_enregistrement: 1,
        est_exemple: true,
        est_formation: false,
      }),
    );
  return { services, table, suppressions, exemples };
}

type Magasin = ReturnType<typeof fauxMagasin>;

function monter(magasin: Magasin, props: Partial<ProprietesEspaceModule> = {}) {
  const rapports = { sousVues: [] as string[], sale: [] as boolean[], donnees: 0 };
  const complet: ProprietesEspaceModule = {
    module: module1,
    identifiant: 'proprietaire',
    role: 'proprietaire',
    permissions: permissionsDuRole('proprietaire'),
    devise: 'FCFA',
    modeFormation: false,
    modeTelephone: false,
    signalerModification: (s) => rapports.sale.push(s),
    signalerSousVue: (v) => rapports.sousVues.push(v),
    donneesModifiees: () => rapports.donnees++,
    ...props,
  };
  const rendu = render(
    <ContexteServices.Provider value={magasin.services}>
      <EspaceModule {...complet} />
    </ContexteServices.Provider>,
  );
  const remonter = (autres: Partial<ProprietesEspaceModule>) =>
    rendu.rerender(
      <ContexteServices.Provider value={magasin.services}>
        <EspaceModule {...complet} {...autres} />
      </ContexteServices.Provider>,
    );
  return { rapports, remonter };
}

const retour = () => {
  const e = new Event('vorela-back-module', { cancelable: true });
  act(() => {
    window.dispatchEvent(e);
  });
  return e.defaultPrevented;
};

const saisir = (libelle: string | RegExp, valeur: string) =>
  fireEvent.input(screen.getByLabelText(libelle), { target: { value: valeur } });

let magasin: Magasin;
beforeEach(() => {
  localStorage.clear();
  oublierMemoiresListe();
  magasin = fauxMagasin();
});
afterEach(cleanup);

describe('the list', () => {
  it('shows the key figures of the examples, their badges and the count', async () => {
    magasin.exemples(module1);
    monter(magasin);
    await screen.findByText('KDZ-LIC-001');
    const valeur = (libelle: string) => screen.getByText(libelle).nextElementSibling?.textContent;
    expect(valeur('Total total contrat')).toBe('435 000 FCFA');
    expect(valeur('Reste à recouvrer')).toBe('100 000 FCFA');
    expect(valeur('Ventes & Licences (Maquette envoyée)')).toBe('0');
    expect(valeur('Total ventes & licences')).toBe('3');
    expect(screen.getByText('3 éléments (exemples)')).toBeTruthy();
    expect(screen.getAllByText('EXEMPLE')).toHaveLength(3);
    // Default sort: date_vente descending.
    const premieres = screen
      .getAllByRole('row')
      .slice(1)
      .map((r) => r.querySelector('td[data-cle="date_vente"]')?.textContent);
    expect(premieres).toEqual(['29/11/2026', '28/11/2026', '27/11/2026']);
  });

  it('offers the first record, then clears filters that hide everything', async () => {
    monter(magasin);
    await screen.findByText('Aucun élément enregistré dans ' + module1.nom + '.');
    expect(screen.getByRole('button', { name: 'Créer le premier élément' })).toBeTruthy();
    cleanup();
    magasin.exemples(module1);
    monter(magasin);
    await screen.findByText('KDZ-LIC-001');
    saisir('Rechercher dans ' + module1.nom, 'rien de tel');
    expect(screen.getByText('Aucun résultat ne correspond à votre recherche ou à vos filtres.')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Effacer les filtres' }));
    expect(screen.getAllByText('EXEMPLE')).toHaveLength(3);
  });

  it('remembers search and sort per module for the run', async () => {
    magasin.exemples(module1);
    magasin.exemples(module5);
    const { remonter } = monter(magasin);
    await screen.findByText('KDZ-LIC-001');
    saisir('Rechercher dans ' + module1.nom, 'bokeli');
    fireEvent.click(screen.getByText('Artiste / Label'));
    remonter({ module: module5 });
    await screen.findByText('CAI-KDZ-001');
    expect((screen.getByLabelText('Rechercher dans ' + module5.nom) as HTMLInputElement).value).toBe('');
    remonter({ module: module1 });
    await screen.findByText('KDZ-LIC-003');
    expect((screen.getByLabelText('Rechercher dans ' + module1.nom) as HTMLInputElement).value).toBe('bokeli');
    expect(screen.getByText('Artiste / Label [A-Z]')).toBeTruthy();
  });
});

describe('the record form', () => {
  it('computes live, checks before saving and creates the record', async () => {
    const { rapports } = monter(magasin);
    await screen.findByText(/Aucun élément enregistré/);
    fireEvent.click(screen.getByRole('button', { name: 'Ajouter Licence beat' }));
    expect(rapports.sousVues.at(-1)).toBe('formulaire');
    saisir(/^Nb prods \/ packs/, '2');
    saisir(/^Tarif unitaire/, '65 000');
    const total = screen.getByLabelText(/^Total contrat/) as HTMLInputElement;
    const reste = screen.getByLabelText(/^Reste avant stems/) as HTMLInputElement;
    expect([total.value, reste.value]).toEqual(['130 000 FCFA', '130 000 FCFA']);
    saisir(/^Acompte \/ Encaissé/, '150000');
    expect(reste.value).toBe('0 FCFA');
    expect(rapports.sale.at(-1)).toBe(true);

    fireEvent.click(screen.getByRole('button', { name: 'Enregistrer' }));
    expect(await screen.findByText('Le champ « Artiste / Label » est obligatoire.')).toBeTruthy();
    expect(magasin.table(module1.table).size).toBe(0);

    saisir(/^Artiste \/ Label/, 'Zako Rime');
    saisir(/^Titre instrumentale/, 'Brazza Sunset');
    fireEvent.click(screen.getByRole('button', { name: 'Enregistrer' }));
    expect(await screen.findByText('Enregistrement créé avec succès.')).toBeTruthy();
    const [stockee] = magasin.table(module1.table).values();
    expect(stockee).toMatchObject({
      montant_total: 130000,
      reste_a_payer: 0,
      est_exemple: false,
      utilisateur: 'proprietaire',
    });
    expect(rapports.donnees).toBe(1);
    expect(rapports.sale.at(-1)).toBe(false);
    expect(localStorage.getItem('vorela-draft-module1-op')).toBeNull();
  });

  it('keeps the typed values as a draft when the form is abandoned', async () => {
    monter(magasin);
    await screen.findByText(/Aucun élément enregistré/);
    fireEvent.click(screen.getByRole('button', { name: 'Ajouter Licence beat' }));
    saisir(/^Artiste \/ Label/, 'MC Bokeli');
    fireEvent.click(screen.getAllByRole('button', { name: 'Annuler' }).at(-1)!);
    const dialogue = screen.getByRole('dialog', { name: 'Modifications non enregistrées' });
    fireEvent.click(within(dialogue).getByRole('button', { name: 'Abandonner' }));
    fireEvent.click(screen.getByRole('button', { name: 'Créer le premier élément' }));
    expect((screen.getByLabelText(/^Artiste \/ Label/) as HTMLInputElement).value).toBe('MC Bokeli');
  });

  it('turns an edited example into an ordinary record', async () => {
    magasin.exemples(module1);
    monter(magasin);
    await screen.findByText('KDZ-LIC-002');
    const ligne = screen.getByText('KDZ-LIC-002').closest('tr')!;
    fireEvent.click(within(ligne).getByRole('button', { name: 'Modifier' }));
    expect(screen.getByRole('heading', { name: 'Modifier — Licence beat' })).toBeTruthy();
    saisir(/^Acompte \/ Encaissé/, '220000');
    fireEvent.click(screen.getByRole('button', { name: 'Mettre à jour' }));
    expect(await screen.findByText('Modifications enregistrées.')).toBeTruthy();
    expect(magasin.table(module1.table).get('ex-module1-2')).toMatchObject({
      est_exemple: false,
      reste_a_payer: 0,
      version_enregistrement: 2,
    });
    expect(screen.getAllByText('EXEMPLE')).toHaveLength(2);
  });

  it('refuses the save of a reader', async () => {
    const { remonter } = monter(magasin);
    await screen.findByText(/Aucun élément enregistré/);
    fireEvent.click(screen.getByRole('button', { name: 'Ajouter Licence beat' }));
    remonter({ role: 'lecteur', permissions: permissionsDuRole('lecteur') });
    fireEvent.click(screen.getByRole('button', { name: 'Enregistrer' }));
    expect(await screen.findByText('Rôle Lecteur : enregistrement refusé (lecture seule).')).toBeTruthy();
    expect(magasin.table(module1.table).size).toBe(0);
  });
});

describe('deletion and permissions', () => {
  it('offers "Annuler" beside the deletion message, which takes the records back from the bin', async () => {
    magasin.exemples(module1);
    monter(magasin);
    await screen.findByText('KDZ-LIC-001');
    fireEvent.click(screen.getByLabelText('Sélectionner KDZ-LIC-002'));
    fireEvent.click(screen.getByRole('button', { name: 'Supprimer (1)' }));
    const dialogue = screen.getByRole('dialog', { name: 'Confirmer la suppression' });
    fireEvent.click(within(dialogue).getByRole('button', { name: 'Confirmer la suppression' }));
    await screen.findByText('1 élément(s) supprimé(s) définitivement.');
    expect(screen.queryByText('KDZ-LIC-002')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Annuler' }));
    expect(await screen.findByText('1 élément(s) restauré(s).')).toBeTruthy();
    expect(await screen.findByText('KDZ-LIC-002')).toBeTruthy();
    // The undo was spent: no button beside the new message.
    expect(screen.queryByRole('button', { name: 'Annuler' })).toBeNull();
  });

  it('offers no "Annuler" where records do not go to a bin', async () => {
    magasin.exemples(module1);
    monter({ ...magasin, services: { ...magasin.services, restaurerFiches: undefined } });
    await screen.findByText('KDZ-LIC-001');
    fireEvent.click(screen.getByLabelText('Sélectionner KDZ-LIC-002'));
    fireEvent.click(screen.getByRole('button', { name: 'Supprimer (1)' }));
    const dialogue = screen.getByRole('dialog', { name: 'Confirmer la suppression' });
    fireEvent.click(within(dialogue).getByRole('button', { name: 'Confirmer la suppression' }));
    await screen.findByText('1 élément(s) supprimé(s) définitivement.');
    expect(screen.queryByRole('button', { name: 'Annuler' })).toBeNull();
  });

  it('deletes every selected record, also those the search hides, in one call', async () => {
    magasin.exemples(module1);
    const { rapports } = monter(magasin);
    await screen.findByText('KDZ-LIC-001');
    fireEvent.click(screen.getByLabelText('Sélectionner KDZ-LIC-001'));
    fireEvent.click(screen.getByLabelText('Sélectionner KDZ-LIC-003'));
    saisir('Rechercher dans ' + module1.nom, 'zako');
    expect(screen.queryByText('KDZ-LIC-003')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Supprimer (2)' }));
    const dialogue = screen.getByRole('dialog', { name: 'Confirmer la suppression' });
    expect(dialogue.textContent).toContain('2 élément(s) sélectionné(s)');
    fireEvent.click(within(dialogue).getByRole('button', { name: 'Confirmer la suppression' }));
    expect(await screen.findByText('2 élément(s) supprimé(s) définitivement.')).toBeTruthy();
    expect(magasin.suppressions).toEqual([
      { table: module1.table, ids: ['ex-module1-1', 'ex-module1-3'], utilisateur: 'proprietaire' },
    ]);
    expect(rapports.donnees).toBe(1);
  });

  it('shows an operator no delete control and a reader no write control', async () => {
    magasin.exemples(module1);
    monter(magasin, { role: 'operateur', permissions: permissionsDuRole('operateur') });
    await screen.findByText('KDZ-LIC-001');
    fireEvent.click(screen.getByLabelText('Sélectionner KDZ-LIC-001'));
    expect(screen.queryByRole('button', { name: /^Supprimer/ })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Ouvrir KDZ-LIC-001' }));
    expect(screen.getByRole('button', { name: 'Modifier' })).toBeTruthy();
    expect(screen.queryByRole('button', { name: /Supprimer/ })).toBeNull();
    cleanup();

    monter(magasin, { role: 'lecteur', permissions: permissionsDuRole('lecteur') });
    await screen.findByText('KDZ-LIC-001');
    expect(screen.getByText('3 éléments (exemples) · Lecture seule')).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Ajouter Licence beat' })).toBeNull();
    expect(screen.queryByRole('button', { name: 'Modifier' })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Ouvrir KDZ-LIC-001' }));
    expect(screen.queryByRole('button', { name: /Modifier|Supprimer/ })).toBeNull();
  });
});

describe('phone table, back requests and alignment', () => {
  it('shows three columns, the totals row and the action sheet on phones', async () => {
    magasin.exemples(module1);
    monter(magasin, { modeTelephone: true });
    await screen.findByText('KDZ-LIC-001');
    const entetes = screen.getAllByRole('columnheader').map((th) => th.textContent);
    expect(entetes.slice(1, 4)).toEqual(['Réf.', 'Date ▼', 'Total contrat']);
    expect(screen.getByText('Total (3)').closest('tr')!.textContent).toContain('435 000 FCFA');
    fireEvent.click(screen.getByRole('button', { name: 'Actions KDZ-LIC-002' }));
    const feuille = screen.getByRole('dialog', { name: 'KDZ-LIC-002' });
    expect(within(feuille).getByRole('button', { name: /Supprimer/ })).toBeTruthy();
    expect(retour()).toBe(true);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(retour()).toBe(false);
  });

  it('closes the innermost layer on a back request, the unsaved-changes dialog first', async () => {
    magasin.exemples(module1);
    const { rapports } = monter(magasin);
    await screen.findByText('KDZ-LIC-001');
    fireEvent.click(screen.getByRole('button', { name: 'Ouvrir KDZ-LIC-001' }));
    expect(screen.getByText('Fiche Licence beat — KDZ-LIC-001')).toBeTruthy();
    expect(retour()).toBe(true);
    expect(rapports.sousVues.at(-1)).toBe('liste');

    fireEvent.click(screen.getByRole('button', { name: 'Ajouter Licence beat' }));
    saisir(/^Artiste \/ Label/, 'X');
    expect(retour()).toBe(true);
    expect(screen.getByRole('dialog', { name: 'Modifications non enregistrées' })).toBeTruthy();
    expect(retour()).toBe(true);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(screen.getByRole('heading', { name: 'Enregistrer — Licence beat' })).toBeTruthy();
  });

  it('aligns a cell and counts the adjustment', async () => {
    magasin.exemples(module1);
    monter(magasin);
    await screen.findByText('KDZ-LIC-001');
    fireEvent.click(screen.getByRole('button', { name: 'Alignement' }));
    expect(screen.getByText('Ligne 1 · N° licence')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Droite' }));
    expect(screen.getByRole('button', { name: 'Alignement (1)' })).toBeTruthy();
    const cellule = (texte: string) => screen.getByText(texte).closest('td') as HTMLElement;
    expect(cellule('KDZ-LIC-001').style.textAlign).toBe('right');
    expect(cellule('KDZ-LIC-002').style.textAlign).toBe('center');
    fireEvent.click(screen.getByText('Artiste / Label'));
    expect(screen.getByText('En-tête · Artiste / Label')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Centré' }));
    expect(cellule('MC Bokeli').style.textAlign).toBe('center');
    fireEvent.click(screen.getByRole('button', { name: 'Réinitialiser' }));
    expect(screen.getByRole('button', { name: 'Alignement' })).toBeTruthy();
  });

  it('turns alignment mode on by a double click on a heading without changing the sort', async () => {
    magasin.exemples(module1);
    monter(magasin);
    await screen.findByText('KDZ-LIC-001');
    const entete = screen.getByText('Titre instrumentale');
    fireEvent.click(entete);
    fireEvent.click(entete);
    fireEvent.dblClick(entete);
    expect(screen.getByText('En-tête · Titre instrumentale')).toBeTruthy();
    expect(screen.getByText('Date commande [Z-A]')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Colonne' }).getAttribute('aria-pressed')).toBe('true');
    // In alignment mode a click selects instead of sorting.
    fireEvent.click(screen.getByText('Artiste / Label'));
    expect(screen.getByText('En-tête · Artiste / Label')).toBeTruthy();
    expect(screen.getByText('Date commande [Z-A]')).toBeTruthy();
  });
});

describe('registered actions', () => {
  /** One action per place (two in the list) that records the context it ran with. */
  function actionsEssai() {
    const vus: ContexteAction[] = [];
    const action = (
      id: string,
      emplacement: ActionEspace['emplacement'],
      extra: Partial<ActionEspace> = {},
    ): ActionEspace => ({
      id,
      libelle: 'Action ' + id,
      emplacement,
      visible: () => true,
      executer: (ctx) => void vus.push(ctx),
      ...extra,
    });
    const actions: ActionEspace[] = [
      action('b', 'liste'),
      action('a', 'liste', {
        executer: (ctx) =>
          ctx.ouvrirModale(
            <div role="dialog" aria-label="Modale essai">
              <button onClick={ctx.fermerModale}>Fermer la modale</button>
            </div>,
          ),
      }),
      action('cachee', 'liste', { visible: (ctx) => ctx.permissions.peutSupprimer }),
      action('fiche', 'fiche', { executer: () => Promise.reject(new Error('disque plein')) }),
      action('ligne', 'ligne'),
      action('feuille', 'feuilleTelephone', { libelleTelephone: 'Court' }),
    ];
    return { vus, actions };
  }
  const boutons = (cadre: HTMLElement | Document = document) =>
    [...cadre.querySelectorAll<HTMLElement>('[data-action]')].map((b) => b.dataset.action);

  it('renders each place in list order, with the displayed records, the selection and the current record', async () => {
    magasin.exemples(module1);
    const { vus, actions } = actionsEssai();
    monter(magasin, { actions, role: 'operateur', permissions: permissionsDuRole('operateur') });
    await screen.findByText('KDZ-LIC-001');
    const outils = document.querySelector('.vorela-ws-outils') as HTMLElement;
    expect(boutons(outils)).toEqual(['b', 'a']);
    expect(boutons(document.querySelector('tbody tr') as HTMLElement)).toEqual(['ligne']);

    fireEvent.click(screen.getAllByRole('checkbox', { name: /^Sélectionner / })[1]);
    fireEvent.click(within(outils).getByText('Action b'));
    await waitFor(() => expect(vus).toHaveLength(1));
    // Displayed order (date, newest first), not stored order.
    expect(vus[0].affichees.map((f) => f.numero_contrat)).toEqual(['KDZ-LIC-001', 'KDZ-LIC-002', 'KDZ-LIC-003']);
    expect(vus[0].selection.map((f) => f.numero_contrat)).toEqual(['KDZ-LIC-002']);
    expect(vus[0].fiche).toBeNull();

    const ligne = screen.getAllByRole('row')[3];
    fireEvent.click(within(ligne).getByText('Action ligne'));
    await waitFor(() => expect(vus).toHaveLength(2));
    expect(vus[1].fiche?.numero_contrat).toBe('KDZ-LIC-003');
  });

  it('shows a modal closed by itself or by Back, and turns a failure into a message', async () => {
    magasin.exemples(module1);
    const { actions } = actionsEssai();
    monter(magasin, { actions });
    await screen.findByText('KDZ-LIC-001');
    fireEvent.click(screen.getByText('Action a'));
    await screen.findByRole('dialog', { name: 'Modale essai' });
    expect(retour()).toBe(true);
    expect(screen.queryByRole('dialog', { name: 'Modale essai' })).toBeNull();
    fireEvent.click(screen.getByText('Action a'));
    fireEvent.click(await screen.findByText('Fermer la modale'));
    expect(screen.queryByRole('dialog', { name: 'Modale essai' })).toBeNull();

    fireEvent.click(screen.getByRole('button', { name: 'Ouvrir KDZ-LIC-001' }));
    expect(boutons()).toEqual(['fiche']);
    fireEvent.click(screen.getByText('Action fiche'));
    expect(await screen.findByText('« Action fiche » n’a pas abouti : disque plein')).toBeTruthy();
  });

  it('adds the phone sheet actions after the built-in ones and closes the sheet to run one', async () => {
    magasin.exemples(module1);
    const { vus, actions } = actionsEssai();
    monter(magasin, { actions, modeTelephone: true });
    await screen.findByText('KDZ-LIC-001');
    fireEvent.click(screen.getByRole('button', { name: 'Actions KDZ-LIC-002' }));
    const feuille = screen.getByRole('dialog');
    expect(
      within(feuille)
        .getAllByRole('button')
        .map((b) => b.textContent)
        .slice(-2),
    ).toEqual(['Supprimer', 'Court']);
    fireEvent.click(within(feuille).getByText('Court'));
    await waitFor(() => expect(vus).toHaveLength(1));
    expect(vus[0].fiche?.numero_contrat).toBe('KDZ-LIC-002');
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});

describe('list memory', () => {
  it('reopens a module at the scroll position its list was left at', async () => {
    magasin.exemples(module1);
    magasin.exemples(module5);
    const { remonter } = monter(magasin);
    await screen.findByText('KDZ-LIC-001');
    Object.defineProperty(window, 'scrollY', { value: 420, configurable: true });
    try {
      // The list listens once it has been painted.
      await new Promise((ok) => setTimeout(ok, 50));
      window.dispatchEvent(new Event('scroll'));
      await waitFor(() => expect(lireMemoireListe(module1).scrollY).toBe(420));
      remonter({ module: module5 });
      await screen.findByRole('heading', { name: module5.nom, level: 2 });
      const defilements = vi.spyOn(window, 'scrollTo');
      remonter({ module: module1 });
      await screen.findByText('KDZ-LIC-001');
      await waitFor(() => expect(defilements).toHaveBeenCalledWith(0, 420));
    } finally {
      Object.defineProperty(window, 'scrollY', { value: 0, configurable: true });
    }
  });
});
