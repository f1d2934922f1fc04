// The audit journal in the store: appends, reading and verification.

import { nouvelUuid } from '../crypto';
import { executer, type Transaction } from './base';
import { chainer, comparerEntrees, verifierChaine } from './chaine';
import { INDEX_HORODATAGE, TABLE_JOURNAL } from './noms';
import type { AuditEntry, ResultatVerification } from './types';

/** Number of entries the journal screen lists. */
export const ENTREES_JOURNAL_ECRAN = 80;

// Time of the last entry this page appended or read (a hint only; see below).
let indiceDernier: string | undefined;

/**
 * The last entry in reading order, read within `tx`. Call it early: the
 * request leaves at once, so it can travel with the operation's other reads.
 *
 * The entry is found among those dated at or after the last time this page
 * saw, in a single request: times never decrease along the chain (see
 * `ajouterJournalDans`), so that range holds the last entry and its ties
 * whenever it is not empty. When it is empty (first append of the page,
 * entries removed), the newest time is read from the index, then its ties.
 */
export async function derniereEntree(tx: Transaction): Promise<AuditEntry | undefined> {
  const index = tx.objectStore(TABLE_JOURNAL).index(INDEX_HORODATAGE);
  let candidates: AuditEntry[] = [];
  if (indiceDernier !== undefined)
    candidates = (await index.getAll(IDBKeyRange.lowerBound(indiceDernier))) as AuditEntry[];
  if (candidates.length === 0) {
    const curseur = await index.openCursor(null, 'prev');
    if (!curseur) return undefined;
    candidates = (await index.getAll(IDBKeyRange.only(curseur.key))) as AuditEntry[];
  }
  let derniere = candidates[0];
  for (const e of candidates) if (comparerEntrees(e, derniere) > 0) derniere = e;
  indiceDernier = derniere.horodatage;
  return derniere;
}

/**
 * Appends an entry within a read-write transaction that covers the journal.
 * Reading the last entry and adding the new one in the same transaction is
 * what keeps appends from interleaving: IndexedDB runs read-write
 * transactions whose tables overlap one after the other, so every append,
 * stand-alone or inside a record operation, sees the entry before it.
 * `precedente` is the result of `derniereEntree(tx)` when the caller started
 * that read earlier.
 *
 * Entries appended in the same millisecond share their time and are ordered
 * by `seq`. The time is never earlier than the previous entry's: with a clock
 * set back, entries keep the order they were appended in.
 */
export async function ajouterJournalDans(
  tx: Transaction,
  utilisateur: string,
  action: string,
  cible: string,
  details: string,
  precedente: Promise<AuditEntry | undefined> = derniereEntree(tx),
): Promise<AuditEntry> {
  const avant = await precedente;
  let horodatage = new Date().toISOString();
  if (avant && horodatage < avant.horodatage) horodatage = avant.horodatage;
  const entree = chainer(avant, {
    id: nouvelUuid(),
    horodatage,
    utilisateur: String(utilisateur),
    action: String(action),
    cible: String(cible),
    details: String(details),
  });
  await tx.objectStore(TABLE_JOURNAL).add(entree);
  indiceDernier = horodatage;
  return entree;
}

/**
 * Appends several entries within `tx`, each chained on the one before it, as
 * many calls of `ajouterJournalDans` would. The chain is computed here at
 * once, so the writes leave together instead of one after the other.
 */
export async function ajouterJournauxDans(
  tx: Transaction,
  actes: readonly { utilisateur: string; action: string; cible: string; details: string }[],
  precedente: Promise<AuditEntry | undefined> = derniereEntree(tx),
): Promise<AuditEntry[]> {
  let avant = await precedente;
  const magasin = tx.objectStore(TABLE_JOURNAL);
  const entrees: AuditEntry[] = [];
  const ajouts: Promise<unknown>[] = [];
  for (const acte of actes) {
    let horodatage = new Date().toISOString();
    if (avant && horodatage < avant.horodatage) horodatage = avant.horodatage;
    const entree = chainer(avant, {
      id: nouvelUuid(),
      horodatage,
      utilisateur: String(acte.utilisateur),
      action: String(acte.action),
      cible: String(acte.cible),
      details: String(acte.details),
    });
    const ajout = magasin.add(entree);
    ajout.catch(() => {}); // awaited below
    ajouts.push(ajout);
    entrees.push(entree);
    avant = entree;
  }
  await Promise.all(ajouts);
  if (avant) indiceDernier = avant.horodatage;
  return entrees;
}

/**
 * Appends one audit entry in a transaction of its own and gives it back.
 * Used for administrative acts; the record operations append inside their
 * own transaction.
 */
export function ajouterJournal(
  utilisateur: string,
  action: string,
  cible: string,
  details: string,
): Promise<AuditEntry> {
  return executer([TABLE_JOURNAL], 'readwrite', (tx) => ajouterJournalDans(tx, utilisateur, action, cible, details));
}

/** Every entry in reading order (the order of appending). */
export function lireJournal(): Promise<AuditEntry[]> {
  return executer([TABLE_JOURNAL], 'readonly', async (tx) => {
    const entrees = (await tx.objectStore(TABLE_JOURNAL).index(INDEX_HORODATAGE).getAll()) as AuditEntry[];
    return entrees.sort(comparerEntrees);
  });
}

/** The `nombre` most recent entries, newest first (the journal screen shows 80). */
export function lireJournalRecent(nombre: number = ENTREES_JOURNAL_ECRAN): Promise<AuditEntry[]> {
  return executer([TABLE_JOURNAL], 'readonly', async (tx) => {
    const lues: AuditEntry[] = [];
    if (nombre <= 0) return lues;
    let curseur = await tx.objectStore(TABLE_JOURNAL).index(INDEX_HORODATAGE).openCursor(null, 'prev');
    // Read `nombre` entries, then the rest of the last millisecond so that
    // its ties can be put in order.
    while (curseur && (lues.length < nombre || curseur.value.horodatage === lues[lues.length - 1].horodatage)) {
      lues.push(curseur.value as AuditEntry);
      curseur = await curseur.continue();
    }
    return lues.sort((a, b) => comparerEntrees(b, a)).slice(0, nombre);
  });
}

/** Reads the whole journal in reading order and checks its chain. */
export async function verifierJournal(): Promise<ResultatVerification> {
  return verifierChaine(await lireJournal());
}
