import { beforeEach, describe, expect, it, vi } from 'vitest';
import { NUMERO_CONTACT_DEFAUT, base64EnOctets, creerEnvironnementEssai, creerPont } from '../bridge';
import { evaluerChampsCalcules, module1, module4, type ValeursFiche } from '../catalogue';
import { texteCsv } from '../csv';
import { lireFiches, verifierJournal } from '../store';
import { actions, baseNeuve } from '../store/outils-test';
import { exporterCsv, importerCsv, partagerWhatsApp } from './echanges';
import { RefusEcriture, servicesLocaux, type ServicesEspace } from './services';

const exemples = module1.exemples.map((e) => evaluerChampsCalcules(module1, { ...e }));
const octets = (t: string) => new TextEncoder().encode(t);

beforeEach(baseNeuve);

describe('export', () => {
  it('saves the displayed records through the desktop host and reports the count and path', async () => {
    const chemin = '/home/awa/Documents/VORELA Kadenzo/module1.csv';
    const env = creerEnvironnementEssai({ bureau: { enregistrer_fichier_local: chemin } });
    const message = await exporterCsv(module1, exemples, creerPont(env).enregistrerFichier);
    expect(message).toBe('3 ligne(s) CSV exportée(s). Fichier enregistré dans : ' + chemin);
    const [appel] = env.appelsBureau;
    expect(appel.args).toMatchObject({
      nomFichier: expect.stringMatching(/^module1-\d\d-\d\d-\d{4}\.csv$/),
      ouvrirApres: false,
    });
    expect(new TextDecoder('utf-8', { ignoreBOM: true }).decode(base64EnOctets(String(appel.args.contenuBase64)))).toBe(
      texteCsv(module1, exemples),
    );
  });
});

describe('import', () => {
  const demande = (services: ServicesEspace, texte: string, peutEcrire = true) => {
    const progression: string[] = [];
    return {
      progression,
      d: {
        module: module1,
        lire: async () => octets(texte),
        services,
        identifiant: 'awa',
        formation: false,
        peutEcrire,
        progression: (l: string) => progression.push(l),
      },
    };
  };

  it('saves every row through the local store with its CREATION entry', async () => {
    const { d, progression } = demande(servicesLocaux, texteCsv(module1, exemples));
    expect(await importerCsv(d)).toEqual({ message: '3 ligne(s) importée(s) depuis le fichier CSV.', importees: 3 });
    expect(progression).toEqual([
      'Lecture du fichier CSV : 0 %…',
      'Import CSV : 0 / 3 lignes…',
      'Import CSV : 3 / 3 lignes…',
    ]);
    const stockees = await lireFiches(module1.table);
    expect(stockees.map((f) => f.numero_contrat).sort()).toEqual(['KDZ-LIC-001', 'KDZ-LIC-002', 'KDZ-LIC-003']);
    expect((await actions()).map((a) => a[0])).toEqual(['CREATION', 'CREATION', 'CREATION']);
    expect(await verifierJournal()).toEqual({ intact: true, total: 3 });
  });

  it('sends each row through another write path, skipping refused rows', async () => {
    const recues: ValeursFiche[] = [];
    const services: ServicesEspace = {
      ...servicesLocaux,
      enregistrerFiche: async (table, valeurs, utilisateur, formation) => {
        expect([table, utilisateur, formation]).toEqual([module1.table, 'awa', false]);
        if (valeurs.numero_contrat === 'KDZ-LIC-002') throw new RefusEcriture('Conflit');
        recues.push(valeurs);
        return valeurs as never;
      },
    };
    const { d } = demande(services, texteCsv(module1, exemples));
    expect(await importerCsv(d)).toEqual({
      message: '2 ligne(s) importée(s) depuis le fichier CSV. 1 ligne(s) refusée(s).',
      importees: 2,
    });
    expect(recues.map((f) => f.numero_contrat)).toEqual(['KDZ-LIC-001', 'KDZ-LIC-003']);
    expect(await lireFiches(module1.table)).toEqual([]);
  });

  it('refuses a reader, an unreadable file and a store failure with their messages', async () => {
    const enregistrerFiche = vi.fn(async () => {
      throw new Error('QuotaExceededError');
    });
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const services = { ...servicesLocaux, enregistrerFiche } as ServicesEspace;
    expect((await importerCsv(demande(services, 'nom_artiste\nx', false).d)).message).toBe(
      'Rôle Lecteur : import CSV refusé.',
    );
    expect(enregistrerFiche).not.toHaveBeenCalled();
    const illisible = { ...demande(services, '').d, lire: async () => Promise.reject(new Error('NotReadableError')) };
    expect((await importerCsv(illisible)).message).toBe(
      "Impossible de lire ce fichier CSV. Vérifiez l'encodage UTF-8 et les colonnes.",
    );
    expect(await importerCsv(demande(services, 'nom_artiste\nx\ny').d)).toEqual({
      message: "Impossible de lire ce fichier CSV. Vérifiez l'encodage UTF-8 et les colonnes.",
      importees: 0,
    });
    expect(enregistrerFiche).toHaveBeenCalledTimes(1);
  });
});

describe('WhatsApp summary', () => {
  it("opens WhatsApp's contact chooser when the record has no number, never a built-in one", async () => {
    const env = creerEnvironnementEssai();
    const fiche = { nom_artiste: 'Zako & Co', prix_unitaire: 65000 };
    const message = await partagerWhatsApp(module1, fiche, 'Studio #1', 'FCFA', 'CG', creerPont(env).ouvrirWhatsApp);
    expect(message).toBe('WhatsApp ouvert avec le récapitulatif de la fiche : choisissez le contact destinataire.');
    expect(env.fenetres).toEqual([
      'https://wa.me/?text=' +
        encodeURIComponent('*Studio #1 — Licence beat*\n- Artiste / Label : Zako & Co\n- Tarif unitaire : 65 000 FCFA'),
    ]);
    expect(env.fenetres[0]).not.toContain(NUMERO_CONTACT_DEFAUT);
  });

  it.each([
    ['06 555 44 33', 'CG', '242065554433'],
    ['081 234 5678', 'CD', '243812345678'],
    ['+225 07 07 12 34 56', 'CG', '2250707123456'],
  ])("opens the conversation with the record's number %j (%s)", async (telephone, pays, attendu) => {
    const env = creerEnvironnementEssai();
    const fiche = { ...module4.exemples[0], telephone };
    expect(await partagerWhatsApp(module4, fiche, 'Studio', 'FCFA', pays, creerPont(env).ouvrirWhatsApp)).toBe(
      'WhatsApp ouvert avec le récapitulatif de la fiche.',
    );
    expect(env.fenetres[0]).toMatch(new RegExp('^https://wa\\.me/' + attendu + '\\?text='));
  });
});
