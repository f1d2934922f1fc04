// Writes of a sync package import and of a settled conflict. Records coming
// from another installation are stored exactly as they are (their versions,
// operation ids and times are the other device's).

import { TABLES_MODULES } from '../catalogue';
import { executer } from './base';
import { ajouterJournalDans, derniereEntree } from './journal';
import { TABLE_JOURNAL, TABLE_META } from './noms';
import { ecrireTombstonesDans, lireTombstonesDans, retirerTombstone } from './tombstones';
import type { Fiche } from './types';

function verifierTable(table: string): void {
  if (!TABLES_MODULES.includes(table)) throw new Error('Table de module inconnue : ' + String(table));
}

function verifierFiches(table: string, fiches: readonly unknown[]): void {
  for (const f of fiches) {
    const id = (f as { id?: unknown } | null)?.id;
    if (!f || typeof f !== 'object' || Array.isArray(f) || typeof id !== 'string' || id === '') {
      throw new Error('Enregistrement sans identifiant dans la table « ' + table + ' ».');
    }
  }
}

/**
 * Stores records of a module table as they are, in one transaction, with no
 * audit entry (a sync import). A record without an id refuses the whole
 * batch before anything is written. Gives the number written.
 *
 * A record saved after this device marked it deleted (given back from the
 * bin elsewhere) lives again: its marker goes away, or this device's next
 * package would delete it again where it was given back. A marker newer than
 * the record stays.
 */
export async function ecrireFichesTelles(table: string, fiches: readonly Fiche[]): Promise<number> {
  verifierTable(table);
  if (fiches.length === 0) return 0;
  verifierFiches(table, fiches);
  await executer([table, TABLE_META], 'readwrite', async (tx) => {
    const magasin = tx.objectStore(table);
    const ecritures = Promise.all(fiches.map((f) => magasin.put(f)));
    ecritures.catch(() => {}); // awaited below
    const liste = await lireTombstonesDans(tx);
    const modifiees = new Map(fiches.map((f) => [f.id, String(f.modifie_le ?? '')]));
    const reste = liste.filter((t) => {
      const m = t.table === table ? modifiees.get(t.id) : undefined;
      return m === undefined || !(m > t.deleted_at);
    });
    if (reste.length !== liste.length) await ecrireTombstonesDans(tx, reste);
    await ecritures;
  });
  return fiches.length;
}

/**
 * Stores the version of a record chosen in a conflict, replacing the local
 * one, and appends its audit entry ("CONFLIT_RESOLU_LOCAL" or
 * "CONFLIT_RESOLU_DISTANT", target table:id, "version=" + version), in one
 * transaction. The record's deletion marker, if any, goes away.
 */
export async function enregistrerResolutionConflit(
  table: string,
  fiche: Fiche,
  utilisateur: string,
  action: string,
): Promise<Fiche> {
  verifierTable(table);
  verifierFiches(table, [fiche]);
  return executer([table, TABLE_JOURNAL, TABLE_META], 'readwrite', async (tx) => {
    const marques = lireTombstonesDans(tx);
    const precedente = derniereEntree(tx);
    marques.catch(() => {});
    precedente.catch(() => {});
    const ecriture = tx.objectStore(table).put(fiche);
    ecriture.catch(() => {});
    const liste = await marques;
    const reste = retirerTombstone(liste, table, fiche.id);
    if (reste !== liste) ecrireTombstonesDans(tx, reste).catch(() => {});
    await ajouterJournalDans(
      tx,
      utilisateur,
      action,
      table + ':' + fiche.id,
      'version=' + fiche.version_enregistrement,
      precedente,
    );
    await ecriture;
    return fiche;
  });
}
