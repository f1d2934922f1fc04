// The bin: the last version of every deleted record, kept 30 days so that a
// deletion can be given back. A deletion still leaves its marker and its
// journal entry as before; the bin is this device's own and never travels.
// A record given back is saved as a new version, so it reaches other devices
// like any save.

import { nouvelUuid } from '../crypto';
import { TABLES_MODULES } from '../catalogue';
import { executer, noterChangement, type Transaction } from './base';
import { ajouterJournalDans, derniereEntree } from './journal';
import { TABLE_CORBEILLE, TABLE_JOURNAL, TABLE_META } from './noms';
import { ecrireTombstonesDans, lireTombstonesDans, retirerTombstone } from './tombstones';
import type { Fiche } from './types';

/** Days a deleted record stays in the bin. */
export const JOURS_CORBEILLE = 30;
const MS_JOUR = 86_400_000;

/** One deleted record in the bin, keyed by its table and id. */
export interface EntreeCorbeille {
  /** Table + ":" + id. */
  cle: string;
  table: string;
  id: string;
  /** The record as it was stored when deleted. */
  fiche: Fiche;
  /** ISO 8601 UTC time of the deletion. */
  supprime_le: string;
  /** `identifiant` of the user who deleted it. */
  supprime_par: string;
}

export interface ResultatRestaurationCorbeille {
  /** The records saved again, with their new versions. */
  restaurees: Fiche[];
  /** Ids asked for that the bin no longer holds, or whose record exists again. */
  ignorees: string[];
}

export function cleCorbeille(table: string, id: string): string {
  return table + ':' + id;
}

function version(fiche: Fiche): number {
  const v = Number(fiche.version_enregistrement);
  return Number.isFinite(v) && v > 0 ? Math.trunc(v) : 0;
}

/**
 * Within a deletion's transaction, before the records are deleted: puts the
 * stored records among `ids` into the bin. Training records are left out.
 * `tx` must cover `table` and the bin.
 */
export async function deposerDans(
  tx: Transaction,
  table: string,
  ids: readonly string[],
  supprimeLe: string,
  supprimePar: string,
): Promise<void> {
  const lues = (await Promise.all(ids.map((id) => tx.objectStore(table).get(id)))) as (Fiche | undefined)[];
  const bac = tx.objectStore(TABLE_CORBEILLE);
  const ecritures: Promise<unknown>[] = [];
  for (const fiche of lues) {
    if (!fiche || fiche.est_formation === true) continue;
    const entree: EntreeCorbeille = {
      cle: cleCorbeille(table, fiche.id),
      table,
      id: fiche.id,
      fiche,
      supprime_le: supprimeLe,
      supprime_par: supprimePar,
    };
    ecritures.push(bac.put(entree));
  }
  await Promise.all(ecritures);
}

/** Every record of the bin, the latest deletion first. */
export async function lireCorbeille(): Promise<EntreeCorbeille[]> {
  const entrees = (await executer([TABLE_CORBEILLE], 'readonly', (tx) =>
    tx.objectStore(TABLE_CORBEILLE).getAll(),
  )) as EntreeCorbeille[];
  return entrees.sort((a, b) => (a.supprime_le < b.supprime_le ? 1 : a.supprime_le > b.supprime_le ? -1 : 0));
}

/**
 * Gives deleted records of `table` back: each one held by the bin is saved
 * as a new version of its last one (version + 1, a new `op_uuid`), its
 * deletion marker is removed, it leaves the bin and a "RESTAURATION" entry
 * (table:id, "version=" N) is appended; all in one transaction. An id the bin
 * does not hold, or whose record is stored again, is left alone.
 */
export async function restaurerFiches(
  table: string,
  ids: readonly string[],
  utilisateur: string,
): Promise<ResultatRestaurationCorbeille> {
  if (!TABLES_MODULES.includes(table)) throw new Error('Table de module inconnue : ' + String(table));
  if (ids.length === 0) return { restaurees: [], ignorees: [] };
  const maintenant = new Date().toISOString();
  return executer([table, TABLE_CORBEILLE, TABLE_JOURNAL, TABLE_META], 'readwrite', async (tx) => {
    const bac = tx.objectStore(TABLE_CORBEILLE);
    const entrees = (await Promise.all(ids.map((id) => bac.get(cleCorbeille(table, id))))) as (
      EntreeCorbeille | undefined
    )[];
    const presentes = await Promise.all(ids.map((id) => tx.objectStore(table).getKey(id)));
    const restaurees: Fiche[] = [];
    const ignorees: string[] = [];
    ids.forEach((id, i) => {
      const e = entrees[i];
      if (!e || presentes[i] !== undefined) ignorees.push(id);
      else
        restaurees.push({
          ...e.fiche,
          op_uuid: nouvelUuid(),
          version_enregistrement: version(e.fiche) + 1,
          modifie_le: maintenant,
        });
    });
    if (restaurees.length === 0) return { restaurees, ignorees };
    noterChangement(
      tx,
      table,
      restaurees.map((f) => f.id),
    );
    let marques = await lireTombstonesDans(tx);
    const avant = marques;
    for (const f of restaurees) {
      marques = retirerTombstone(marques, table, f.id);
      await tx.objectStore(table).put(f);
      await bac.delete(cleCorbeille(table, f.id));
    }
    if (marques !== avant) await ecrireTombstonesDans(tx, marques);
    let precedente = derniereEntree(tx);
    for (const f of restaurees) {
      const entree = await ajouterJournalDans(
        tx,
        utilisateur,
        'RESTAURATION',
        table + ':' + f.id,
        'version=' + f.version_enregistrement,
        precedente,
      );
      precedente = Promise.resolve(entree);
    }
    return { restaurees, ignorees };
  });
}

async function retirer(
  utilisateur: string,
  action: string,
  choisir: (tx: Transaction) => Promise<IDBValidKey[]>,
): Promise<number> {
  return executer([TABLE_CORBEILLE, TABLE_JOURNAL], 'readwrite', async (tx) => {
    const cles = await choisir(tx);
    if (cles.length === 0) return 0;
    await Promise.all(cles.map((c) => tx.objectStore(TABLE_CORBEILLE).delete(c)));
    await ajouterJournalDans(tx, utilisateur, action, TABLE_CORBEILLE, 'nb=' + cles.length);
    return cles.length;
  });
}

/** Empties the bin for good; appends "VIDAGE_CORBEILLE" with the count when it held something. */
export function viderCorbeille(utilisateur: string): Promise<number> {
  return retirer(utilisateur, 'VIDAGE_CORBEILLE', (tx) => tx.objectStore(TABLE_CORBEILLE).getAllKeys());
}

/**
 * Drops the records deleted more than 30 days before `maintenant`; appends
 * "PURGE_CORBEILLE" with the count when there were any. Run at start-up.
 */
export function purgerCorbeille(utilisateur: string, maintenant: Date = new Date()): Promise<number> {
  const limite = new Date(maintenant.getTime() - JOURS_CORBEILLE * MS_JOUR).toISOString();
  return retirer(utilisateur, 'PURGE_CORBEILLE', (tx) =>
    tx.objectStore(TABLE_CORBEILLE).index('supprime_le').getAllKeys(IDBKeyRange.upperBound(limite, true)),
  );
}
