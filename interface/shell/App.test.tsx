// @vitest-environment happy-dom
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Compte } from '../access';
import { App } from './App';
import type { ProprietesEspaceModule } from './Shell';
import type { ServicesShell } from './services';
import { structureParDefaut } from '../store';
import { ajouterConflits, lireConflits } from '../backup';
import type { EntreeCopie } from '../bridge';
import { MESSAGE_COPIE_RESTAUREE, type ServicesCopies } from '../copies';

// The host's copies, faked: a listing, and a restore that brings one owner back.
function copiesEssai(liste: EntreeCopie[]): ServicesCopies & { restaurees: string[] } {
  const restaurees: string[] = [];
  return {
    restaurees,
    disponible: () => true,
    lister: async () => ({ dossier: '/home/awa/.local/share/VORELA/copies', copies: liste }),
    prendre: async () => liste[0],
    restaurer: async (entree) => {
      restaurees.push(entree.nom);
      return {
        tablesRestaurees: 5,
        lignesRestaurees: entree.total,
        comptes: [compte('proprietaire')],
        structure: undefined,
      };
    },
    generation: () => 0,
    baseVide: async () => true,
  };
}

function compte(role: string, id = 'c1', identifiant = 'Awa'): Compte {
  return {
    id,
    identifiant,
    nom_affiche: identifiant,
    nom_complet: 'Awa Mbemba',
    role,
    sel_hex: '00'.repeat(16),
    pin_hash_hex: 'h:123456',
    actif: true,
    cree_le: '2026-12-01T10:00:00.000Z',
  };
}

function fakeServices(comptes: Compte[]): ServicesShell & { crees: unknown[] } {
  const crees: unknown[] = [];
  return {
    crees,
    detecterModeSecondaire: async () => null,
    lireComptes: async () => comptes,
    creerProprietaire: async (d) => {
      crees.push(d);
      const c = compte('proprietaire', 'p1', d.brouillon.identifiant);
      comptes.push(c);
      return c;
    },
    verifierPin: async (c, pin) => c.pin_hash_hex === `h:${pin}`,
    lireParametres: async () => structureParDefaut(),
    compterFiches: async () => ({ module1: 2, module2: 0, module3: 0, module4: 0, module5: 0 }),
    chargerExemples: async () => 15,
    lireJournalRecent: async () => [],
    verifierJournal: async () => ({ intact: true, total: 3 }),
    identifiantCourtAppareil: async () => 'KDZ-1A2B3C4D',
  };
}

// A module screen that only reports a dirty form when asked.
function EspaceEssai(p: ProprietesEspaceModule) {
  return (
    <div>
      <p>Espace {p.module.id}</p>
      <button type="button" onClick={() => p.signalerModification(true)}>
        Modifier le formulaire
      </button>
    </div>
  );
}

function ParametresEssai() {
  return <p>Écran des paramètres</p>;
}

function EquipeEssai() {
  return <p>Écran de l'équipe</p>;
}

beforeEach(() => {
  sessionStorage.clear();
  localStorage.clear();
});
afterEach(cleanup);

const menuEntries = () =>
  [...document.querySelectorAll('.vorela-menu-entree span, .vorela-lateral-entree span')].map((e) => e.textContent);

describe('start-up faces', () => {
  it('turns a first start into a signed-in owner from step 1 alone', async () => {
    const services = fakeServices([]);
    render(<App services={services} EspaceModule={EspaceEssai} EcranParametres={ParametresEssai} />);
    const pin = await screen.findByLabelText('Code PIN personnel (6 chiffres) *');
    fireEvent.input(pin, { target: { value: '12a345' } });
    expect((pin as HTMLInputElement).value).toBe('12345');
    fireEvent.click(screen.getByText('Créer le compte et démarrer'));
    expect(await screen.findByText('Le code PIN doit comporter exactement 6 chiffres.')).toBeTruthy();
    fireEvent.input(pin, { target: { value: '123456' } });
    // The stale message goes as soon as the PIN changes.
    expect(screen.queryByText('Le code PIN doit comporter exactement 6 chiffres.')).toBeNull();
    const confirmation = screen.getByLabelText('Confirmer le PIN *');
    fireEvent.input(confirmation, { target: { value: '123465' } });
    fireEvent.click(screen.getByText('Créer le compte et démarrer'));
    expect(await screen.findByText('Les deux codes PIN ne correspondent pas.')).toBeTruthy();
    expect(services.crees).toHaveLength(0);
    // Nor does a message follow onto step 2.
    fireEvent.click(screen.getByText('Configurer ma structure'));
    expect(screen.queryByRole('alert')).toBeNull();
    fireEvent.click(screen.getByText('Précédent'));
    fireEvent.input(screen.getByLabelText('Confirmer le PIN *'), { target: { value: '123456' } });
    fireEvent.click(screen.getByText('Créer le compte et démarrer'));
    expect(await screen.findByText('Tableau de bord — Mon Entreprise')).toBeTruthy();
    expect(services.crees).toHaveLength(1);
    expect(sessionStorage.getItem('vorela-session-uid')).toBe('p1');
    expect(localStorage.getItem('vorela-assistant-draft-v1')).toBeNull();
  });

  it('locks at start without a session marker and unlocks with the right PIN only', async () => {
    render(
      <App
        services={fakeServices([compte('proprietaire')])}
        EspaceModule={EspaceEssai}
        EcranParametres={ParametresEssai}
      />,
    );
    expect(
      await screen.findByText('Saisissez votre code PIN à 6 chiffres pour accéder à vos données locales.'),
    ).toBeTruthy();
    const identifiant = screen.getByLabelText('Compte *');
    fireEvent.input(identifiant, { target: { value: 'awa' } });
    const pin = screen.getByLabelText('Code PIN (6 chiffres) *');
    fireEvent.input(pin, { target: { value: '12345' } });
    expect(screen.getByText('5/ 6 chiffres saisis')).toBeTruthy();
    fireEvent.click(screen.getByText("Déverrouiller l'application"));
    expect(await screen.findByText('Saisissez votre code PIN personnel à 6 chiffres.')).toBeTruthy();
    fireEvent.input(pin, { target: { value: '654321' } });
    fireEvent.click(screen.getByText("Déverrouiller l'application"));
    expect(await screen.findByText('Code PIN incorrect. Veuillez réessayer.')).toBeTruthy();
    expect((pin as HTMLInputElement).value).toBe('');
    expect(document.activeElement).toBe(pin);
    fireEvent.input(pin, { target: { value: '123456' } });
    fireEvent.click(screen.getByText("Déverrouiller l'application"));
    expect(await screen.findByText('Tableau de bord — Mon Entreprise')).toBeTruthy();
  });
});

describe('start-up never takes a read failure for a first start', () => {
  it.each([
    [
      'the accounts',
      (s: ServicesShell) => (s.lireComptes = async () => Promise.reject(new Error('UnknownError: base illisible'))),
    ],
    [
      'the settings',
      (s: ServicesShell) => (s.lireParametres = async () => Promise.reject(new Error('UnknownError: base illisible'))),
    ],
    [
      'the counts',
      (s: ServicesShell) => (s.compterFiches = async () => Promise.reject(new Error('UnknownError: base illisible'))),
    ],
  ])('a failure to read %s shows the error screen with the copies folder, and retries', async (_quoi, casser) => {
    const services = fakeServices([]);
    const sain = {
      lireComptes: services.lireComptes,
      lireParametres: services.lireParametres,
      compterFiches: services.compterFiches,
    };
    casser(services);
    const copies = copiesEssai([]);
    services.copies = copies;
    render(<App services={services} EspaceModule={EspaceEssai} EcranParametres={ParametresEssai} />);
    expect(await screen.findByText('Lecture des données impossible')).toBeTruthy();
    expect(screen.getByText('Détail : UnknownError: base illisible')).toBeTruthy();
    expect(await screen.findByText('/home/awa/.local/share/VORELA/copies')).toBeTruthy();
    expect(screen.queryByText("Initialisation de l'appareil maître")).toBeNull();
    // Nothing was written: no owner created.
    expect(services.crees).toHaveLength(0);
    Object.assign(services, sain);
    fireEvent.click(screen.getByText('Réessayer'));
    expect(await screen.findByText("Initialisation de l'appareil maître")).toBeTruthy();
  });

  it('never offers the examples while the counts cannot be read', async () => {
    sessionStorage.setItem('vorela-session-uid', 'c1');
    const services = fakeServices([compte('proprietaire')]);
    services.compterFiches = async () => ({ module1: 0, module2: 0, module3: 0, module4: 0, module5: 0 });
    render(<App services={services} EspaceModule={EspaceEssai} EcranParametres={ParametresEssai} />);
    expect(await screen.findByText('Charger des exemples (5 modules)')).toBeTruthy();
    // A later recount fails (the store became unreadable): the offer goes.
    services.compterFiches = async () => Promise.reject(new Error('base illisible'));
    window.dispatchEvent(new Event('vorela-back'));
    fireEvent.click(document.querySelectorAll('.vorela-lateral-entree')[1] as HTMLElement);
    await screen.findByText('Espace module1');
    window.dispatchEvent(new Event('vorela-back'));
    await screen.findByText('Tableau de bord — Mon Entreprise');
    await waitFor(() => expect(screen.queryByText('Charger des exemples (5 modules)')).toBeNull());
  });
});

describe('automatic copies at start', () => {
  const copie: EntreeCopie = {
    nom: 'copie-1797249600000-0123abcd.json',
    instant: '2026-12-14T12:00:00.000Z',
    instantMs: Date.UTC(2026, 11, 14, 12, 0),
    nomOrganisme: 'Studio Élan',
    fiches: { module1: 4, module2: 3, module3: 0, module4: 1, module5: 7 },
    total: 15,
    taille: 2048,
    tailleContenu: 1900,
  };

  it('offers the newest copy on an empty store; restoring it leads to the lock screen', async () => {
    const services = fakeServices([]);
    services.compterFiches = async () => ({ module1: 0, module2: 0, module3: 0, module4: 0, module5: 0 });
    const copies = copiesEssai([copie]);
    services.copies = copies;
    render(<App services={services} EspaceModule={EspaceEssai} EcranParametres={ParametresEssai} />);
    expect(await screen.findByText('Une copie automatique de vos données a été trouvée sur cet appareil')).toBeTruthy();
    expect(screen.getByText('Studio Élan')).toBeTruthy();
    expect(document.querySelector('[data-copie-module="module5"]')!.textContent).toBe('Caisse Studio : 7');
    fireEvent.click(screen.getByText('Restaurer cette copie'));
    expect(await screen.findByText(MESSAGE_COPIE_RESTAUREE)).toBeTruthy();
    expect(copies.restaurees).toEqual([copie.nom]);
  });

  it('"Commencer une nouvelle installation" opens the assistant and leaves the copies alone', async () => {
    const services = fakeServices([]);
    services.compterFiches = async () => ({ module1: 0, module2: 0, module3: 0, module4: 0, module5: 0 });
    const copies = copiesEssai([copie]);
    services.copies = copies;
    render(<App services={services} EspaceModule={EspaceEssai} EcranParametres={ParametresEssai} />);
    fireEvent.click(await screen.findByText('Commencer une nouvelle installation'));
    expect(await screen.findByText("Initialisation de l'appareil maître")).toBeTruthy();
    expect(copies.restaurees).toEqual([]);
  });

  it('takes the day’s first copy at the session opening, and one more when sharing stops', async () => {
    sessionStorage.setItem('vorela-session-uid', 'c1');
    const services = fakeServices([compte('proprietaire')]);
    const prises: string[] = [];
    services.copies = { ...copiesEssai([]), prendre: async (nom) => (prises.push(nom), copie) };
    const abonnes = new Set<(e: { actif: boolean; url_base: string }) => void>();
    const partage = {
      etat: { actif: true, url_base: 'http://192.168.1.10:47820' },
      evenements: {},
      abonner: (f: (e: { actif: boolean; url_base: string }) => void) => (abonnes.add(f), () => void abonnes.delete(f)),
      initialiser: async () => {},
      cyclePartage: async () => {},
    };
    services.partage = partage;
    render(<App services={services} EspaceModule={EspaceEssai} EcranParametres={ParametresEssai} />);
    await screen.findByText('Tableau de bord — Mon Entreprise');
    await waitFor(() => expect(prises).toEqual(['Mon Entreprise']));
    partage.etat = { actif: false, url_base: '' };
    for (const f of abonnes) f(partage.etat);
    await waitFor(() => expect(prises).toHaveLength(2));
  });

  it('offers nothing when the store holds records or accounts', async () => {
    const services = fakeServices([]);
    services.copies = copiesEssai([copie]);
    render(<App services={services} EspaceModule={EspaceEssai} EcranParametres={ParametresEssai} />);
    expect(await screen.findByText("Initialisation de l'appareil maître")).toBeTruthy();
    expect(screen.queryByText('Restaurer cette copie')).toBeNull();
  });
});

describe('workspace shell', () => {
  const ouvrirSession = async (role: string) => {
    sessionStorage.setItem('vorela-session-uid', 'c1');
    render(
      <App
        services={fakeServices([compte(role)])}
        EspaceModule={EspaceEssai}
        EcranParametres={ParametresEssai}
        EcranEquipe={EquipeEssai}
      />,
    );
    await screen.findByText('Tableau de bord — Mon Entreprise');
  };

  it('holds a navigation away from an unsaved form until the user answers', async () => {
    await ouvrirSession('proprietaire');
    const lateral = () => [...document.querySelectorAll('.vorela-lateral-entree')] as HTMLElement[];
    fireEvent.click(lateral()[1]);
    expect(await screen.findByText('Espace module1')).toBeTruthy();
    fireEvent.click(screen.getByText('Modifier le formulaire'));
    fireEvent.click(lateral()[2]);
    expect(await screen.findByText('Modifications non enregistrées')).toBeTruthy();
    fireEvent.click(screen.getByText('Continuer la saisie'));
    expect(screen.getByText('Espace module1')).toBeTruthy();
    fireEvent.click(lateral()[2]);
    fireEvent.click(await screen.findByText('Quitter sans enregistrer'));
    expect(await screen.findByText('Espace module2')).toBeTruthy();
    // Back pops the history to module 1, then home, then does nothing.
    window.dispatchEvent(new Event('vorela-back'));
    expect(await screen.findByText('Espace module1')).toBeTruthy();
    window.dispatchEvent(new Event('vorela-back'));
    expect(await screen.findByText('Tableau de bord — Mon Entreprise')).toBeTruthy();
    window.dispatchEvent(new Event('vorela-back'));
    expect(screen.getByText('Tableau de bord — Mon Entreprise')).toBeTruthy();
  });

  it('shows pending sync conflicts in one modal, and the back action empties the list', async () => {
    await ouvrirSession('proprietaire');
    const fiche = { id: 'f1', version_enregistrement: 3, prix_unitaire: 1 };
    ajouterConflits([
      {
        table: 'ventes_licences_beats',
        id: 'f1',
        local: fiche,
        distant: { ...fiche, prix_unitaire: 2 },
        source: 'wifi',
      },
      { table: 'ventes_licences_beats', id: 'f2', local: fiche, distant: fiche, source: 'paquet' },
    ]);
    expect(await screen.findByText('Conflit de synchronisation (2 restants)')).toBeTruthy();
    expect(screen.getAllByRole('dialog')).toHaveLength(1);
    expect(screen.getByText('Conflit Wi-Fi (HTTP 409)')).toBeTruthy();
    window.dispatchEvent(new Event('vorela-back'));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(lireConflits()).toEqual([]);
    expect(screen.getByText('Tableau de bord — Mon Entreprise')).toBeTruthy();
  });

  it.each([
    ['proprietaire', true, true],
    ['gestionnaire', true, false],
    ['lecteur', false, false],
  ])('a %s sees the journal: %s, the settings: %s', async (role, journal, parametres) => {
    await ouvrirSession(role);
    fireEvent.click(document.querySelector('.vorela-bouton-modules')!);
    expect(menuEntries().includes('Journal SHA-256')).toBe(journal);
    expect(menuEntries().includes('Audit')).toBe(journal);
    expect(!!document.querySelector('[aria-label="Paramètres"]')).toBe(parametres);
    expect(menuEntries().includes('Paramètres')).toBe(parametres);
    expect(menuEntries().includes('Équipe & Wi-Fi')).toBe(parametres);
    expect(menuEntries().includes('Équipe')).toBe(parametres);
    if (parametres) {
      fireEvent.click(
        [...document.querySelectorAll('.vorela-menu-entree')].find((e) => e.textContent === 'Équipe & Wi-Fi')!,
      );
      expect(await screen.findByText("Écran de l'équipe")).toBeTruthy();
    }
  });

  it('reads the accounts again at each lock before showing the account field', async () => {
    sessionStorage.setItem('vorela-session-uid', 'c1');
    const comptes = [compte('proprietaire')];
    const services = fakeServices(comptes);
    let lire: (c: Compte[]) => void = () => {};
    render(<App services={services} EspaceModule={EspaceEssai} EcranParametres={ParametresEssai} />);
    await screen.findByText('Tableau de bord — Mon Entreprise');
    // A collaborator was added meanwhile; the read is slow.
    services.lireComptes = () => new Promise((ok) => (lire = ok));
    fireEvent.click(screen.getByLabelText('Verrouiller la session'));
    expect(await screen.findByText('Session verrouillée manuellement.')).toBeTruthy();
    expect(screen.queryByLabelText('Compte *')).toBeNull();
    lire([...comptes, compte('operateur', 'c2', 'ben')]);
    await waitFor(() => expect(screen.getByLabelText('Compte *').tagName).toBe('SELECT'));
  });

  it('locks on demand and after 15 minutes without activity', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    try {
      await ouvrirSession('proprietaire');
      vi.advanceTimersByTime(14 * 60_000);
      expect(screen.queryByText("Verrouillage automatique après 15 minutes d'inactivité.")).toBeNull();
      vi.advanceTimersByTime(61_000);
      expect(await screen.findByText("Verrouillage automatique après 15 minutes d'inactivité.")).toBeTruthy();
      expect(sessionStorage.getItem('vorela-session-uid')).toBeNull();
    } finally {
      vi.useRealTimers();
    }
  });
});
