import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { openDB } from 'idb';
import { module1, module3 } from '../catalogue';
import { lireCorbeille, purgerCorbeille, restaurerFiches, viderCorbeille } from './corbeille';
import { enregistrerFiche, supprimerFiches } from './fiches';
import { verifierJournal } from './journal';
import { NOM_BASE } from './noms';
import { ecrireFichesTelles } from './synchro';
import { lireTombstones } from './tombstones';
import { actions, baseNeuve, ligne, tout } from './outils-test';
import { fermerBase, ouvrirBase } from './base';

const T = module1.table;

beforeEach(baseNeuve);
afterEach(() => vi.useRealTimers());

async function troisFiches() {
  const a = await enregistrerFiche(T, { nom_artiste: 'Zako', montant_verse: 5000 }, 'awa');
  const b = await enregistrerFiche(T, { nom_artiste: 'Nadia' }, 'awa');
  const c = await enregistrerFiche(T, { nom_artiste: 'Kiff' }, 'awa');
  return [a, await enregistrerFiche(T, { ...b, nom_artiste: 'Nadia B.', op_uuid: '' }, 'awa'), c];
}

describe('the bin', () => {
  it('keeps the last version of deleted records, with who and when, training records apart', async () => {
    const [a, b] = await troisFiches();
    const essai = await enregistrerFiche(T, { nom_artiste: 'Essai' }, 'awa', true);
    await supprimerFiches(T, [a.id, b.id, essai.id, 'absente'], 'moussa');
    const bac = await lireCorbeille();
    expect(bac.map((e) => [e.table, e.id, e.supprime_par]).sort()).toEqual(
      [
        [T, a.id, 'moussa'],
        [T, b.id, 'moussa'],
      ].sort(),
    );
    expect(bac.find((e) => e.id === b.id)!.fiche).toEqual(b);
    // The deletion itself reads as before: markers and one grouped entry.
    expect((await lireTombstones()).map((t) => t.id)).toEqual([a.id, b.id, essai.id, 'absente']);
    expect((await actions()).at(-1)).toEqual(['SUPPRESSION_GROUPEE', T, 'nb=4']);
  });

  it('gives a record back as a new version, lifts its marker and journals it', async () => {
    const [a, b, c] = await troisFiches();
    await supprimerFiches(T, [a.id, b.id, c.id], 'moussa');
    const r = await restaurerFiches(T, [b.id, 'inconnue'], 'awa');
    expect(r.ignorees).toEqual(['inconnue']);
    const stockee = await ligne(T, b.id);
    expect(stockee).toEqual(r.restaurees[0]);
    expect(stockee).toMatchObject({ nom_artiste: 'Nadia B.', version_enregistrement: 3, cree_le: b.cree_le });
    expect(stockee.op_uuid).not.toBe(b.op_uuid);
    expect((await lireTombstones()).map((t) => t.id)).toEqual([a.id, c.id]);
    expect((await lireCorbeille()).map((e) => e.id).sort()).toEqual([a.id, c.id].sort());
    expect((await actions()).at(-1)).toEqual(['RESTAURATION', T + ':' + b.id, 'version=3']);
    // A record stored again is not overwritten by its binned version.
    await supprimerFiches(T, [b.id], 'awa');
    await enregistrerFiche(T, { ...b, op_uuid: 'autre', nom_artiste: 'Revenue' }, 'awa');
    expect((await restaurerFiches(T, [b.id], 'awa')).ignorees).toEqual([b.id]);
    expect((await ligne(T, b.id)).nom_artiste).toBe('Revenue');
    expect(await verifierJournal()).toMatchObject({ intact: true });
  });

  it('is emptied on demand, and purged of what was deleted more than 30 days ago', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date('2026-10-01T10:00:00.000Z'));
    const [a, b] = await troisFiches();
    await supprimerFiches(T, [a.id], 'awa');
    vi.setSystemTime(new Date('2026-10-20T10:00:00.000Z'));
    await supprimerFiches(T, [b.id], 'awa');
    const s = await enregistrerFiche(module3.table, { nom_artiste: 'S' }, 'awa');
    await supprimerFiches(module3.table, [s.id], 'awa');

    expect(await purgerCorbeille('proprietaire', new Date('2026-10-31T10:00:00.000Z'))).toBe(0);
    expect(await purgerCorbeille('proprietaire', new Date('2026-11-01T10:00:00.001Z'))).toBe(1);
    expect((await lireCorbeille()).map((e) => e.id).sort()).toEqual([b.id, s.id].sort());
    expect((await actions()).at(-1)).toEqual(['PURGE_CORBEILLE', 'corbeille', 'nb=1']);

    expect(await viderCorbeille('awa')).toBe(2);
    expect(await lireCorbeille()).toEqual([]);
    expect(await viderCorbeille('awa')).toBe(0);
    expect((await actions()).at(-1)).toEqual(['VIDAGE_CORBEILLE', 'corbeille', 'nb=2']);
    expect(await verifierJournal()).toMatchObject({ intact: true });
  });

  it('takes back through a sync import a record saved after its marker, and keeps a newer marker', async () => {
    const [a, b] = await troisFiches();
    await supprimerFiches(T, [a.id, b.id], 'awa');
    const marque = (await lireTombstones())[0].deleted_at;
    const apres = new Date(Date.parse(marque) + 1000).toISOString();
    const avant = new Date(Date.parse(marque) - 1000).toISOString();
    await ecrireFichesTelles(T, [
      { ...a, version_enregistrement: 3, modifie_le: apres },
      { ...b, version_enregistrement: 3, modifie_le: avant },
    ]);
    expect((await lireTombstones()).map((t) => t.id)).toEqual([b.id]);
    expect((await tout(T)).length).toBe(3);
  });
});

describe('the schema upgrade', () => {
  it('opens a store of the first version with every table and record kept, and the bin added', async () => {
    const v1 = await openDB(NOM_BASE, 1, {
      upgrade(db) {
        db.createObjectStore('meta', { keyPath: 'cle' });
        db.createObjectStore('journal', { keyPath: 'id' }).createIndex('horodatage', 'horodatage');
        const t = db.createObjectStore(T, { keyPath: 'id' });
        t.createIndex('cree_le', 'cree_le');
      },
    });
    await v1.put(T, { id: 'f1', nom_artiste: 'Ancienne', version_enregistrement: 4 });
    await v1.put('meta', { cle: 'tombstones_sync', valeur: [{ table: T, id: 'x', deleted_at: 'd', deleted_by: 'u' }] });
    v1.close();
    await fermerBase();

    const db = await ouvrirBase();
    expect(db.version).toBe(2);
    expect([...db.objectStoreNames]).toContain('corbeille');
    expect(await ligne(T, 'f1')).toEqual({ id: 'f1', nom_artiste: 'Ancienne', version_enregistrement: 4 });
    expect((await lireTombstones()).map((t) => t.id)).toEqual(['x']);
    await supprimerFiches(T, ['f1'], 'awa');
    expect((await lireCorbeille()).map((e) => e.fiche.nom_artiste)).toEqual(['Ancienne']);
  });
});
