import { beforeEach, describe, expect, it, vi } from 'vitest';
import { CATALOGUE, TABLES_MODULES, evaluerChampsCalcules, module1, module2 } from '../catalogue';
import {
  appliquerTombstones,
  chargerExemples,
  compterFiches,
  effacerExemples,
  enregistrerFiche,
  enregistrerNouvellesFiches,
  lireFiches,
  restaurerTables,
  supprimerFiches,
} from './fiches';
import { lireJournal, verifierJournal } from './journal';
import { NOM_BASE } from './noms';
import { lireParametres } from './parametres';
import { LIMITE_TOMBSTONES, fusionnerTombstones, lireTombstones } from './tombstones';
import { actions, baseNeuve, ecrireBrut, ligne, tout } from './outils-test';

const T = module1.table; // ventes_licences_beats
const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;
const ISO = /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/;

beforeEach(baseNeuve);

describe('the store', () => {
  it('is created with the tables and indexes of every module', async () => {
    expect(NOM_BASE).toBe('vorela_com_vorela_kadenzo_app');
    const { ouvrirBase } = await import('./base');
    const db = await ouvrirBase();
    expect(db.name).toBe(NOM_BASE);
    expect(db.version).toBe(2);
    const tx = db.transaction([...db.objectStoreNames]);
    const schema = Object.fromEntries(
      [...db.objectStoreNames].map((n) => {
        const s = tx.objectStore(n);
        return [n, [s.keyPath, ...[...s.indexNames].sort()].join(',')];
      }),
    );
    expect(schema).toEqual({
      comptes: 'id,actif,identifiant,role',
      parametres: 'cle',
      journal: 'id,action,cible,horodatage',
      meta: 'cle',
      formation: 'id,apprenant_id,etat,module_id',
      ventes_licences_beats: 'id,cree_le,date_vente,est_exemple,est_formation,nom_artiste,numero_contrat,titre_instru',
      catalogue_instrumentales: 'id,bpm_tonalite,code_beat,cree_le,est_exemple,est_formation,genre_musical,titre_beat',
      sessions_enregistrement:
        'id,code_session,cree_le,date_session,est_exemple,est_formation,nom_artiste,objet_session',
      artistes_partenaires: 'id,code_artiste,cree_le,est_exemple,est_formation,nom_scene,profil_contact,telephone',
      caisse_beatmaking:
        'id,cree_le,date_operation,est_exemple,est_formation,libelle_operation,numero_piece,type_operation',
      corbeille: 'cle,supprime_le,table',
    });
  });
});

describe('enregistrerFiche', () => {
  it('creates, then modifies with a new version, keeping cree_le and ignoring system fields given', async () => {
    const cree = await enregistrerFiche(T, { nom_artiste: 'Zako', id: '', op_uuid: '' }, 'awa');
    expect(cree).toMatchObject({
      nom_artiste: 'Zako',
      version_enregistrement: 1,
      est_exemple: false,
      est_formation: false,
    });
    expect(cree.id).toMatch(UUID);
    expect(cree.op_uuid).toMatch(UUID);
    expect(cree.cree_le).toMatch(ISO);
    expect(cree.modifie_le).toBe(cree.cree_le);

    const modif = await enregistrerFiche(
      T,
      {
        id: cree.id,
        titre_instru: 'Sunset',
        version_enregistrement: 40,
        cree_le: 'x',
        modifie_le: 'y',
        est_formation: true,
      },
      'bob',
    );
    expect(modif).toMatchObject({
      id: cree.id,
      nom_artiste: 'Zako',
      titre_instru: 'Sunset',
      version_enregistrement: 2,
      cree_le: cree.cree_le,
      est_formation: false,
    });
    expect(modif.modifie_le).toMatch(ISO);
    expect(modif.op_uuid).not.toBe(cree.op_uuid);
    expect(await ligne(T, cree.id)).toEqual(modif);
    expect(await actions()).toEqual([
      ['CREATION', `${T}:${cree.id}`, 'version=1'],
      ['MODIFICATION', `${T}:${cree.id}`, 'version=2'],
    ]);
    expect((await lireJournal()).map((e) => e.utilisateur)).toEqual(['awa', 'bob']);
  });

  it('returns the stored record unchanged when its op_uuid is replayed', async () => {
    const a = await enregistrerFiche(T, { id: 'f1', op_uuid: 'op-1', nom_artiste: 'A' }, 'u');
    const rejoue = await enregistrerFiche(T, { id: 'f1', op_uuid: 'op-1', nom_artiste: 'changé' }, 'u');
    expect(rejoue).toEqual(a);
    expect(await ligne(T, 'f1')).toEqual(a);
    expect((await lireJournal()).length).toBe(1);
    // Another op on the same record is applied.
    expect(
      (await enregistrerFiche(T, { id: 'f1', op_uuid: 'op-2', nom_artiste: 'B' }, 'u')).version_enregistrement,
    ).toBe(2);
  });

  it('removes the deletion marker of the record it saves, and only that one', async () => {
    await enregistrerFiche(T, { id: 'a' }, 'u');
    await enregistrerFiche(T, { id: 'b' }, 'u');
    await supprimerFiches(T, ['a', 'b'], 'u');
    await enregistrerFiche(T, { id: 'a', nom_artiste: 'revenu' }, 'collab_wifi');
    expect((await lireTombstones()).map((t) => t.id)).toEqual(['b']);
    // The same id in another table keeps its marker.
    await supprimerFiches(module2.table, ['b'], 'u');
    await enregistrerFiche(T, { id: 'b' }, 'u');
    expect(await lireTombstones()).toEqual([expect.objectContaining({ table: module2.table, id: 'b' })]);
  });

  it('keeps est_exemple unless the values carry one', async () => {
    await chargerExemples('u');
    const id = 'ex-module1-1';
    expect((await enregistrerFiche(T, { id, observations: 'x' }, 'u')).est_exemple).toBe(true);
    expect((await enregistrerFiche(T, { id, est_exemple: false }, 'u')).est_exemple).toBe(false);
  });

  it('writes training records without markers or journal', async () => {
    await enregistrerFiche(T, { id: 'f' }, 'u');
    await supprimerFiches(T, ['f'], 'u');
    const avant = await actions();
    const f = await enregistrerFiche(T, { id: 'f', nom_artiste: 'essai' }, 'u', true);
    expect(f).toMatchObject({ est_formation: true, version_enregistrement: 1 });
    expect(await actions()).toEqual(avant);
    expect((await lireTombstones()).length).toBe(1);
    expect((await compterFiches()).module1).toBe(0);
  });

  it('commits nothing when the record cannot be stored', async () => {
    await enregistrerFiche(T, { id: 'a' }, 'u');
    await supprimerFiches(T, ['z'], 'u');
    const avant = { fiches: await tout(T), journal: await actions(), marques: await lireTombstones() };
    await expect(enregistrerFiche(T, { id: 'z', rappel: () => 1 }, 'u')).rejects.toThrow();
    expect({ fiches: await tout(T), journal: await actions(), marques: await lireTombstones() }).toEqual(avant);
    await expect(enregistrerFiche('comptes', { id: 'x', role: 'proprietaire' }, 'u')).rejects.toThrow(
      'Table de module inconnue : comptes',
    );
    expect(await tout('comptes')).toEqual([]);
  });

  it('applies overlapping saves of one record one after the other', async () => {
    await Promise.all(Array.from({ length: 8 }, (_, i) => enregistrerFiche(T, { id: 'r', n: i }, 'u')));
    expect((await ligne(T, 'r')).version_enregistrement).toBe(8);
    expect((await actions()).map((a) => a[2])).toEqual(Array.from({ length: 8 }, (_, i) => 'version=' + (i + 1)));
    expect(await verifierJournal()).toEqual({ intact: true, total: 8 });
  });
});

describe('enregistrerNouvellesFiches', () => {
  it('saves a batch as new records, each with its chained CREATION entry after the existing ones', async () => {
    await enregistrerFiche(T, { id: 'avant' }, 'u');
    const fiches = await enregistrerNouvellesFiches(
      T,
      [{ n: 1, id: 'ignoré' }, { n: 2 }, { n: 3, est_exemple: true }],
      'awa',
    );
    expect(fiches.map((f) => [f.n, f.version_enregistrement, f.est_exemple, f.est_formation])).toEqual([
      [1, 1, false, false],
      [2, 1, false, false],
      [3, 1, true, false],
    ]);
    expect(new Set(fiches.map((f) => f.id)).size).toBe(3);
    for (const f of fiches) expect(f.id).toMatch(UUID);
    expect(await tout(T)).toHaveLength(4);
    expect((await actions()).slice(1)).toEqual(fiches.map((f) => ['CREATION', T + ':' + f.id, 'version=1']));
    expect(await verifierJournal()).toEqual({ intact: true, total: 4 });
  });

  it('commits none of a batch that cannot be stored, and writes training batches without journal', async () => {
    await expect(enregistrerNouvellesFiches(T, [{ n: 1 }, { n: 2, rappel: () => 1 }], 'u')).rejects.toThrow();
    expect({ fiches: await tout(T), journal: await actions() }).toEqual({ fiches: [], journal: [] });
    await enregistrerNouvellesFiches(T, [{ n: 1 }], 'u', true);
    expect((await tout(T))[0].est_formation).toBe(true);
    expect(await actions()).toEqual([]);
  });
});

describe('supprimerFiches', () => {
  it('deletes three records with three markers and one grouped entry', async () => {
    for (const id of ['a', 'b', 'c', 'd']) await enregistrerFiche(T, { id }, 'u');
    expect(await supprimerFiches(T, ['a', 'b', 'c'], 'awa')).toBe(3);
    expect((await tout(T)).map((f) => f.id)).toEqual(['d']);
    const marques = await lireTombstones();
    expect(marques.map((t) => [t.table, t.id, t.deleted_by])).toEqual([
      [T, 'a', 'awa'],
      [T, 'b', 'awa'],
      [T, 'c', 'awa'],
    ]);
    for (const t of marques) expect(t.deleted_at).toMatch(ISO);
    expect((await actions()).slice(4)).toEqual([['SUPPRESSION_GROUPEE', T, 'nb=3']]);
  });

  it('does nothing for an empty list; an absent id is no error', async () => {
    expect(await supprimerFiches(T, [], 'u')).toBe(0);
    expect(await actions()).toEqual([]);
    expect(await supprimerFiches(T, ['absent'], 'u')).toBe(1);
    expect(await actions()).toEqual([['SUPPRESSION_GROUPEE', T, 'nb=1']]);
    expect((await lireTombstones()).map((t) => t.id)).toEqual(['absent']);
  });

  it('keeps the position of a marker deleted again and drops the oldest beyond 2000', async () => {
    const anciennes = Array.from({ length: LIMITE_TOMBSTONES }, (_, i) => ({
      table: T,
      id: 'old' + i,
      deleted_at: '2026-01-01T00:00:00.000Z',
      deleted_by: 'x',
    }));
    await fusionnerTombstones(anciennes);
    await supprimerFiches(T, ['old5'], 'bob');
    let marques = await lireTombstones();
    expect(marques.length).toBe(LIMITE_TOMBSTONES);
    expect(marques[5]).toMatchObject({ id: 'old5', deleted_by: 'bob' });
    expect(marques[5].deleted_at).not.toBe('2026-01-01T00:00:00.000Z');

    await supprimerFiches(T, ['nouveau'], 'bob');
    marques = await lireTombstones();
    expect(marques.length).toBe(LIMITE_TOMBSTONES);
    expect(marques[0].id).toBe('old1');
    expect(marques[4].id).toBe('old5');
    expect(marques[LIMITE_TOMBSTONES - 1].id).toBe('nouveau');
  });

  it('records markers and an entry when deleting training records', async () => {
    await enregistrerFiche(T, { id: 'f' }, 'u', true);
    await supprimerFiches(T, ['f'], 'u');
    expect((await lireTombstones()).length).toBe(1);
    expect(await actions()).toEqual([['SUPPRESSION_GROUPEE', T, 'nb=1']]);
  });
});

describe('examples', () => {
  it('loads 15 records, then 0; erasing them allows a new load at version 1', async () => {
    expect(await chargerExemples('u')).toBe(15);
    expect(await chargerExemples('u')).toBe(0);
    expect(await compterFiches()).toEqual({ module1: 3, module2: 3, module3: 3, module4: 3, module5: 3 });
    const f = await ligne(T, 'ex-module1-2');
    expect(f).toMatchObject({
      ...evaluerChampsCalcules(module1, module1.exemples[1]),
      id: 'ex-module1-2',
      op_uuid: 'op-ex-module1-2',
      version_enregistrement: 1,
      est_exemple: true,
      est_formation: false,
    });
    expect(f.cree_le).toMatch(ISO);
    expect(f.modifie_le).toBe(f.cree_le);

    expect(await effacerExemples('u')).toBe(15);
    expect(await compterFiches()).toEqual({ module1: 0, module2: 0, module3: 0, module4: 0, module5: 0 });
    expect(await chargerExemples('u')).toBe(15);
    expect((await ligne(T, 'ex-module1-2')).version_enregistrement).toBe(1);
    expect(await actions()).toEqual([
      ['GENERATION_EXEMPLES', 'tous_modules', 'nb=15'],
      ['GENERATION_EXEMPLES', 'tous_modules', 'nb=0'],
      ['EFFACEMENT_EXEMPLES', 'tous_modules', 'nb=15'],
      ['GENERATION_EXEMPLES', 'tous_modules', 'nb=15'],
    ]);
    expect(await lireTombstones()).toEqual([]);
  });

  it('neither erases nor overwrites an example edited from a form', async () => {
    await chargerExemples('u');
    await enregistrerFiche(T, { id: 'ex-module1-1', nom_artiste: 'Moi', est_exemple: false }, 'u');
    await enregistrerFiche(T, { id: 'propre', nom_artiste: 'Réel', est_exemple: false }, 'u');
    expect(await effacerExemples('u')).toBe(14);
    expect((await tout(T)).map((f) => f.id).sort()).toEqual(['ex-module1-1', 'propre']);
    expect(await chargerExemples('u')).toBe(14);
    expect(await ligne(T, 'ex-module1-1')).toMatchObject({
      nom_artiste: 'Moi',
      est_exemple: false,
      version_enregistrement: 2,
    });
  });

  it('counts examples and ordinary records but never training records', async () => {
    await chargerExemples('u');
    await enregistrerFiche(module2.table, { id: 'x' }, 'u');
    await enregistrerFiche(module2.table, { id: 'y' }, 'u', true);
    expect(await compterFiches()).toEqual({ module1: 3, module2: 4, module3: 3, module4: 3, module5: 3 });
  });
});

describe('restaurerTables', () => {
  it('replaces only the tables present, and the settings when given', async () => {
    await chargerExemples('u');
    await enregistrerFiche(T, { id: 'local' }, 'u');
    await supprimerFiches(T, ['gone'], 'u');
    const journalAvant = (await lireJournal()).length;
    const sauvegarde = [
      { id: 'r1', version_enregistrement: 7, op_uuid: 'o', est_exemple: false, est_formation: true, nom_artiste: 'Z' },
      { id: 'r2' },
    ];
    const r = await restaurerTables(
      {
        [T]: sauvegarde,
        autre_table: [{ id: 'x' }],
        [module2.table]: 'pas une liste',
        structure: { nomOrganisme: 'Studio Z' },
      },
      'awa',
    );
    expect(r).toEqual({ tablesRestaurees: 1, lignesRestaurees: 2, structure: { nomOrganisme: 'Studio Z' } });
    expect(await tout(T)).toEqual(sauvegarde);
    for (const table of TABLES_MODULES.slice(1)) expect((await tout(table)).length).toBe(3);
    expect((await lireParametres()).nomOrganisme).toBe('Studio Z');
    expect((await lireParametres()).villeSignature).toBe('Brazzaville');
    expect((await lireTombstones()).length).toBe(1);
    expect((await actions()).slice(journalAvant)).toEqual([
      ['RESTAURATION_SAUVEGARDE', 'base_locale', 'tables=1;lignes=2'],
    ]);
  });

  it('restores every table in catalogue order and counts empty arrays', async () => {
    const sauvegarde = Object.fromEntries(CATALOGUE.map((m, i) => [m.table, i === 0 ? [] : [{ id: m.id + '-1' }]]));
    expect(await restaurerTables(sauvegarde, 'u')).toEqual({
      tablesRestaurees: 5,
      lignesRestaurees: 4,
      structure: undefined,
    });
    expect(await actions()).toEqual([['RESTAURATION_SAUVEGARDE', 'base_locale', 'tables=5;lignes=4']]);
  });

  it('changes nothing when a record cannot be restored', async () => {
    await enregistrerFiche(T, { id: 'garde' }, 'u');
    for (const mauvais of [{ [T]: [{ id: 'ok' }, { nom: 'sans id' }] }, { [T]: [null] }, null, 'texte']) {
      await expect(restaurerTables(mauvais, 'u')).rejects.toThrow('Sauvegarde illisible');
    }
    expect((await tout(T)).map((f) => f.id)).toEqual(['garde']);
    expect((await lireJournal()).length).toBe(1);
  });
});

describe('deletion markers from another device', () => {
  it('deletes what they name, stores them all and journals only real deletions', async () => {
    await enregistrerFiche(T, { id: 'a' }, 'u');
    await enregistrerFiche(module2.table, { id: 'b' }, 'u');
    const marques = [
      { table: T, id: 'a', deleted_at: '2026-11-01T10:00:00.000Z', deleted_by: 'awa' },
      { table: 'inconnue', id: 'b', deleted_at: '2026-11-01T10:00:00.000Z', deleted_by: 'awa' },
      { table: module2.table, id: '', deleted_at: '2026-11-01T10:00:00.000Z', deleted_by: 'awa' },
      { table: module2.table, id: 'absent', deleted_at: '2026-11-01T10:00:00.000Z', deleted_by: 'awa' },
      { table: T, id: 'a', deleted_at: '2026-11-02T10:00:00.000Z', deleted_by: 'bob' },
      null,
    ];
    expect(await appliquerTombstones(marques, 'sync')).toBe(1);
    expect((await tout(T)).length).toBe(0);
    expect((await tout(module2.table)).map((f) => f.id)).toEqual(['b']);
    expect((await lireTombstones()).map((t) => [t.table, t.id, t.deleted_by])).toEqual([
      [T, 'a', 'bob'],
      ['inconnue', 'b', 'awa'],
      [module2.table, '', 'awa'],
      [module2.table, 'absent', 'awa'],
    ]);
    expect((await actions()).slice(2)).toEqual([['SYNC_TOMBSTONES', 'sync_locale', 'nb=1']]);

    expect(await appliquerTombstones(marques, 'sync')).toBe(0);
    expect((await actions()).length).toBe(3);
    expect(await appliquerTombstones([], 'sync')).toBe(0);
  });

  it('reads an empty list when the stored value is missing or not a list', async () => {
    expect(await lireTombstones()).toEqual([]);
    await ecrireBrut('meta', { cle: 'tombstones_sync', valeur: 'abîmé' });
    expect(await lireTombstones()).toEqual([]);
    expect(await fusionnerTombstones([{ table: T, id: 'x', deleted_at: 'd', deleted_by: 'u' }])).toEqual([
      { table: T, id: 'x', deleted_at: 'd', deleted_by: 'u' },
    ]);
  });
});

describe('reading', () => {
  it('reads the records of one table and refuses other tables', async () => {
    await enregistrerFiche(T, { id: 'b' }, 'u');
    await enregistrerFiche(T, { id: 'a' }, 'u', true);
    expect((await lireFiches(T)).map((f) => f.id)).toEqual(['a', 'b']);
    await expect(lireFiches('journal')).rejects.toThrow('Table de module inconnue');
  });
});

it('restores a backup whose last write ends a slice (a slow clock makes every slice end)', async () => {
  await baseNeuve();
  const horloge = vi.spyOn(performance, 'now');
  let t = 0;
  horloge.mockImplementation(() => (t += 100));
  try {
    const fiches = Array.from({ length: 32 }, (_, i) => ({ id: 'f' + i }));
    const r = await restaurerTables({ [TABLES_MODULES[0]]: fiches }, 'patron');
    expect(r.lignesRestaurees).toBe(32);
  } finally {
    horloge.mockRestore();
  }
  expect(await tout(TABLES_MODULES[0])).toHaveLength(32);
});
