import { beforeEach, describe, expect, it } from 'vitest';
import { TABLES_MODULES } from '../catalogue';
import {
  appliquerTombstones,
  ecrireFichesTelles,
  lireFiches,
  lireJournal,
  lireTombstones,
  lireToutesFiches,
  supprimerFiches,
  verifierJournal,
} from '../store';
import { baseNeuve, ecrireBrut } from '../store/outils-test';
import {
  MESSAGE_IMPORT_ANNULE,
  MESSAGE_PAQUET_INVALIDE,
  exporterPaquet,
  importerPaquet,
  type QuestionSuppressions,
  type ServicesPaquet,
} from './paquet';

const [T1, T2] = TABLES_MODULES;

function fiche(id: string, version: number, extra: object = {}) {
  return {
    id,
    op_uuid: 'op-' + id + '-' + version,
    version_enregistrement: version,
    cree_le: 'c',
    modifie_le: 'm' + version,
    est_exemple: false,
    est_formation: false,
    montant: 100,
    ...extra,
  };
}

let fichiers: { nom: string; texte: string }[] = [];
const services: ServicesPaquet = {
  lireToutesFiches,
  lireTombstones,
  appliquerTombstones,
  lireFiches,
  ecrireFichesTelles,
  identifiantCourt: async () => 'KDZ-0A1B2C3D',
  async enregistrerFichierEnMorceaux(nom, _mime, morceaux) {
    fichiers.push({ nom, texte: [...morceaux].map((m) => new TextDecoder().decode(m)).join('') });
    return { ok: true, chemin: nom, message: 'Fichier enregistré dans : /D/' + nom };
  },
};

beforeEach(async () => {
  await baseNeuve();
  fichiers = [];
});

describe('sync package export', () => {
  it('leaves training records out, carries every deletion marker, and writes no journal entry', async () => {
    await ecrireBrut(T1, fiche('a', 1));
    await ecrireBrut(T1, fiche('exemple', 1, { est_exemple: true }));
    await ecrireBrut(T1, fiche('formation', 1, { est_formation: true }));
    await ecrireBrut(T2, fiche('gone', 1));
    await supprimerFiches(T2, ['gone'], 'patron');
    const journal = (await lireJournal()).length;

    const { ok, message } = await exporterPaquet(services);
    expect(ok).toBe(true);
    expect(message).toMatch(
      /^Paquet de synchronisation exporté \(incluant 1 suppression\(s\)\)\. Fichier enregistré dans : \/D\/sync-kdz-\d{13}\.json$/,
    );
    const { nom, texte } = fichiers[0];
    expect(nom).toMatch(/^sync-kdz-\d+\.json$/);
    const paquet = JSON.parse(texte);
    expect(texte).toBe(JSON.stringify(paquet, null, 2));
    expect(Object.keys(paquet)).toEqual(['version_format', 'appareil_emetteur', 'genere_le', 'tables', 'tombstones']);
    expect(paquet.appareil_emetteur).toBe('KDZ-0A1B2C3D');
    expect(Object.keys(paquet.tables)).toEqual(TABLES_MODULES);
    expect(paquet.tables[T1].map((f: { id: string }) => f.id)).toEqual(['a', 'exemple']);
    expect(paquet.tombstones).toEqual([expect.objectContaining({ table: T2, id: 'gone', deleted_by: 'patron' })]);
    expect((await lireJournal()).length).toBe(journal);
  });
});

describe('sync package import', () => {
  it('applies markers first, then adds, replaces and finds conflicts, writing records exactly as they come', async () => {
    await ecrireBrut(T1, fiche('plus-ancienne', 2));
    await ecrireBrut(T1, fiche('conflit', 3, { montant: 100 }));
    await ecrireBrut(T1, fiche('pareille', 3));
    await ecrireBrut(T1, fiche('plus-recente', 5));
    await ecrireBrut(T2, fiche('supprimee', 1));
    const paquet = {
      version_format: 1,
      tables: {
        [T1]: [
          fiche('nouvelle', 4),
          fiche('plus-ancienne', 3, { montant: 300 }),
          fiche('conflit', 3, { montant: 250 }),
          { ...fiche('pareille', 3), op_uuid: 'autre', modifie_le: 'autre' },
          fiche('plus-recente', 4, { montant: 1 }),
          // Deleted here before: a package still holding it brings it back.
          fiche('supprimee-avant', 1),
        ],
        [T2]: [fiche('supprimee', 1)],
      },
      tombstones: [{ table: T2, id: 'supprimee', deleted_at: 't', deleted_by: 'autre' }],
    };
    const r = await importerPaquet(JSON.stringify(paquet), 'patron', services);
    expect(r.message).toBe('Synchronisation : 3 ajouté(s), 1 mis à jour, 1 supprimé(s), 1 conflit(s) à arbitrer.');
    expect(r.conflits).toEqual([
      {
        table: T1,
        id: 'conflit',
        local: fiche('conflit', 3),
        distant: fiche('conflit', 3, { montant: 250 }),
        source: 'paquet',
      },
    ]);
    const t1 = new Map((await lireFiches(T1)).map((f) => [f.id, f]));
    expect(t1.get('nouvelle')).toEqual(fiche('nouvelle', 4));
    expect(t1.get('plus-ancienne')).toEqual(fiche('plus-ancienne', 3, { montant: 300 }));
    expect(t1.get('conflit')).toEqual(fiche('conflit', 3));
    expect(t1.get('pareille')).toEqual(fiche('pareille', 3));
    expect(t1.get('plus-recente')).toEqual(fiche('plus-recente', 5));
    // The marker came first: the record it names was deleted, then re-added from the package's table.
    expect((await lireFiches(T2)).map((f) => f.id)).toEqual(['supprimee']);
    expect((await lireTombstones()).map((t) => t.table + ':' + t.id)).toEqual([T2 + ':supprimee']);
    const entrees = (await lireJournal()).map((e) => [e.action, e.cible, e.details]);
    expect(entrees).toEqual([['SYNC_TOMBSTONES', 'sync_locale', 'nb=1']]);
  });

  it('accepts a package without parts, and refuses what is not a package, before writing anything', async () => {
    await ecrireBrut(T1, fiche('a', 1));
    await supprimerFiches(T1, ['a'], 'patron');
    await ecrireBrut(T1, fiche('b', 1));
    expect((await importerPaquet('{}', 'patron', services)).message).toBe(
      'Synchronisation : 0 ajouté(s), 0 mis à jour, 0 supprimé(s), 0 conflit(s) à arbitrer.',
    );

    const avant = { tables: await lireToutesFiches(), marques: await lireTombstones(), journal: await lireJournal() };
    const marque = [{ table: T1, id: 'b', deleted_at: 't', deleted_by: 'x' }];
    const invalides = [
      'pas du JSON',
      '[]',
      '"texte"',
      JSON.stringify({ tables: 'ventes' }),
      JSON.stringify({ tombstones: marque, tables: { [T1]: [fiche('c', 1), { nom: 'sans id' }] } }),
      JSON.stringify({ tombstones: marque, tables: { [T2]: [null] } }),
      JSON.stringify({ tombstones: 'x' }),
    ];
    for (const texte of invalides) {
      expect(await importerPaquet(texte, 'patron', services), texte).toEqual({
        message: MESSAGE_PAQUET_INVALIDE,
        conflits: [],
        modifie: false,
      });
    }
    expect({ tables: await lireToutesFiches(), marques: await lireTombstones(), journal: await lireJournal() }).toEqual(
      avant,
    );
    expect((await verifierJournal()).intact).toBe(true);
  });

  it('refuses records and markers an export never writes, before writing anything', async () => {
    await ecrireBrut(T1, fiche('a', 1));
    const avant = { tables: await lireToutesFiches(), marques: await lireTombstones(), journal: await lireJournal() };
    const paquets: unknown[] = [
      { tables: { [T1]: [fiche('a', 1e308)] } },
      { tables: { [T1]: [fiche('a', 0)] } },
      { tables: { [T1]: [fiche('a', 2 ** 31 + 1)] } },
      { tables: { [T1]: [fiche('a', 2.5)] } },
      { tables: { [T1]: [{ ...fiche('a', 2), version_enregistrement: '2' }] } },
      { tables: { [T1]: [fiche('a', 2, { est_formation: true })] } },
      { tables: { [T1]: [fiche('a', 2, { est_formation: 'non' })] } },
      { tables: { [T1]: [fiche('a', 2, { est_exemple: 1 })] } },
      ...['__proto__', 'comptes', 'journal', 'constructor'].map((table) => ({
        tombstones: [{ table, id: 'a', deleted_at: 't', deleted_by: 'x' }],
      })),
      { tombstones: [{ table: T1, id: '' }] },
      { tombstones: [{ table: T1, id: 7 }] },
      { tombstones: [null] },
    ];
    for (const paquet of paquets) {
      const texte = JSON.stringify(paquet);
      expect(await importerPaquet(texte, 'patron', services), texte).toEqual({
        message: MESSAGE_PAQUET_INVALIDE,
        conflits: [],
        modifie: false,
      });
    }
    expect({ tables: await lireToutesFiches(), marques: await lireTombstones(), journal: await lireJournal() }).toEqual(
      avant,
    );
    // The bounds themselves are versions an export may write.
    const r = await importerPaquet(
      JSON.stringify({ tables: { [T1]: [fiche('a', 2 ** 31), fiche('b', 1)] } }),
      'patron',
      services,
    );
    expect(r.message).toBe('Synchronisation : 1 ajouté(s), 1 mis à jour, 0 supprimé(s), 0 conflit(s) à arbitrer.');
  });

  it('stores a lone surrogate as U+FFFD', async () => {
    // JSON.stringify writes a lone surrogate as the escape "\\ud800", as a hostile file would.
    const texte = JSON.stringify({ tables: { [T1]: [fiche('s', 1, { client: 'Awa \ud800', ['cl\udfff']: 'x' })] } });
    expect(texte).toContain('\\ud800');
    await importerPaquet(texte, 'patron', services);
    const [stockee] = await lireFiches(T1);
    expect(stockee.client).toBe('Awa \uFFFD');
    expect(stockee['cl\uFFFD']).toBe('x');
  });

  it('asks before deleting more than ten records, or more than a tenth of a module, naming the counts', async () => {
    for (let i = 0; i < 200; i++) await ecrireBrut(T1, fiche('v' + i, 1));
    for (let i = 0; i < 5; i++) await ecrireBrut(T2, fiche('c' + i, 1));
    const marques = (table: string, ids: string[]) =>
      ids.map((id) => ({ table, id, deleted_at: 't', deleted_by: 'autre' }));
    const v = (n: number) => Array.from({ length: n }, (_, i) => 'v' + i);
    const questions: QuestionSuppressions[] = [];
    const repondre = (oui: boolean) => async (q: QuestionSuppressions) => (questions.push(q), oui);

    // Ten of two hundred, and markers of records this device does not hold: no question.
    let r = await importerPaquet(
      JSON.stringify({ tombstones: marques(T1, [...v(10), 'absente']) }),
      'patron',
      services,
      undefined,
      repondre(false),
    );
    expect(questions).toHaveLength(0);
    expect(r.message).toContain('10 supprimé(s)');

    // Fifteen: asked, and declined, nothing changes.
    const quinze = JSON.stringify({ tombstones: marques(T1, v(25)) });
    r = await importerPaquet(quinze, 'patron', services, undefined, repondre(false));
    expect(r).toEqual({ message: MESSAGE_IMPORT_ANNULE, conflits: [], modifie: false });
    expect(questions.at(-1)!.total).toBe(15);
    expect(questions.at(-1)!.texte).toMatch(
      /^Ce paquet supprimerait 15 fiche\(s\) de cet appareil : 15 sur 190 dans « .+ »\. Continuer l’import \?$/,
    );
    expect(await lireFiches(T1)).toHaveLength(190);
    r = await importerPaquet(quinze, 'patron', services, undefined, repondre(true));
    expect(r.message).toContain('15 supprimé(s)');
    expect(await lireFiches(T1)).toHaveLength(175);

    // One record of a five-record module is more than a tenth of it.
    r = await importerPaquet(
      JSON.stringify({ tombstones: marques(T2, ['c0']) }),
      'patron',
      services,
      undefined,
      repondre(false),
    );
    expect(questions.at(-1)!.parModule).toEqual([expect.objectContaining({ table: T2, supprimees: 1, fiches: 5 })]);
    expect(await lireFiches(T2)).toHaveLength(5);
  });
});
