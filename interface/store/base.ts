// The one connection to the store and the transaction helper.

import { openDB, unwrap, type IDBPDatabase, type IDBPTransaction } from 'idb';
import { NOM_BASE, VERSION_BASE } from './noms';
import { creerSchema } from './schema';

export type Base = IDBPDatabase<unknown>;
// Typed as read-write so that helpers serve both modes; a write in a read-only
// transaction still fails at run time.
export type Transaction = IDBPTransaction<unknown, string[], 'readwrite'>;

let ouverture: Promise<Base> | null = null;

/**
 * Opens the store once (creating its schema on first start) and gives the
 * same connection to every later caller. A failed opening is not kept, so
 * the next call tries again.
 */
export function ouvrirBase(): Promise<Base> {
  if (!ouverture) {
    const promesse = openDB(NOM_BASE, VERSION_BASE, {
      upgrade(db, _ancienne, _nouvelle, tx) {
        creerSchema(db as unknown as IDBDatabase, tx as unknown as IDBTransaction);
      },
      blocking() {
        // Another page asks for a newer schema: let it proceed.
        void promesse.then((db) => db.close());
        if (ouverture === promesse) ouverture = null;
      },
      terminated() {
        if (ouverture === promesse) ouverture = null;
      },
    });
    ouverture = promesse;
    promesse.catch(() => {
      if (ouverture === promesse) ouverture = null;
    });
  }
  return ouverture;
}

/** Closes the connection; the next operation opens it again. */
export async function fermerBase(): Promise<void> {
  const promesse = ouverture;
  ouverture = null;
  if (promesse) {
    try {
      (await promesse).close();
    } catch {
      // Never opened: nothing to close.
    }
  }
}

// Committed read-write transactions, in all and per table: a reader that
// keeps something derived from the store (the Wi-Fi snapshot) rebuilds only
// what changed since. Counts this page's writes only.
let generation = 0;
const generationsTables = new Map<string, number>();

// Which records each committed write touched, per table, when the operation
// said so (null: anything may have changed). Short: a reader that fell
// further behind reads the whole table again.
const JOURNAL_CHANGEMENTS_MAX = 256;
const changementsTables = new Map<string, { generation: number; ids: readonly string[] | null }[]>();
const declares = new WeakMap<object, Map<string, Set<string>>>();

/** Declares, inside a write transaction, the records of `table` it changes. */
export function noterChangement(tx: Transaction, table: string, ids: readonly string[]): void {
  let parTable = declares.get(tx);
  if (!parTable) declares.set(tx, (parTable = new Map()));
  let ensemble = parTable.get(table);
  if (!ensemble) parTable.set(table, (ensemble = new Set()));
  for (const id of ids) ensemble.add(id);
}

/**
 * The ids of `table` changed by the writes committed since generation
 * `depuis`, or null when that cannot be told (a write that did not declare
 * them, or a history longer than the one kept).
 */
export function changementsDepuis(table: string, depuis: number): Set<string> | null {
  const courant = generationTable(table);
  if (courant === depuis) return new Set();
  const liste = changementsTables.get(table) ?? [];
  if (liste.length === 0 || liste[0].generation > depuis + 1) return null;
  const ids = new Set<string>();
  for (const c of liste) {
    if (c.generation <= depuis) continue;
    if (c.ids === null) return null;
    for (const id of c.ids) ids.add(id);
  }
  return ids;
}

/** Changes with every committed write to the store. */
export function generationDonnees(): number {
  return generation;
}

/** Changes with every committed write that involved `table`. */
export function generationTable(table: string): number {
  return generationsTables.get(table) ?? 0;
}

/**
 * Runs `travail` in one transaction over `tables` and resolves once the
 * transaction has committed. `travail` must await nothing but requests of
 * this transaction: WebKit commits a transaction as soon as no request is
 * pending. When `travail` throws, the transaction is aborted, so none of its
 * writes remain.
 */
export async function executer<T>(
  tables: readonly string[],
  mode: IDBTransactionMode,
  travail: (tx: Transaction) => Promise<T>,
): Promise<T> {
  const db = await ouvrirBase();
  const tx = db.transaction([...tables], mode) as unknown as Transaction;
  const fin = tx.done;
  fin.catch(() => {
    // Reported through `travail` or below.
  });
  let resultat: T;
  try {
    resultat = await travail(tx);
  } catch (erreur) {
    try {
      tx.abort();
    } catch {
      // Already aborted by the failed request.
    }
    throw erreur;
  }
  await fin;
  if (mode === 'readwrite') {
    generation++;
    const parTable = declares.get(tx);
    for (const t of tables) {
      const g = (generationsTables.get(t) ?? 0) + 1;
      generationsTables.set(t, g);
      const liste = changementsTables.get(t) ?? [];
      liste.push({ generation: g, ids: parTable?.has(t) ? [...parTable.get(t)!] : null });
      if (liste.length > JOURNAL_CHANGEMENTS_MAX) liste.shift();
      changementsTables.set(t, liste);
    }
  }
  return resultat;
}

/**
 * The engine's own transaction under `tx`: requests made on it cost no
 * promise each, for long runs of writes of which only the last is awaited.
 */
export function transactionBrute(tx: Transaction): IDBTransaction {
  return unwrap(tx) as unknown as IDBTransaction;
}

/** A request's answer, awaited in its own event so that the transaction stays open. */
export function requeteFinie(requete: IDBRequest): Promise<void> {
  return new Promise((ok, ko) => {
    requete.addEventListener('success', () => ok());
    requete.addEventListener('error', () => ko(requete.error));
  });
}
