// The one connection to the store and the transaction helper.

import { openDB, type IDBPDatabase, type IDBPTransaction } from 'idb';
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
    for (const t of tables) generationsTables.set(t, (generationsTables.get(t) ?? 0) + 1);
  }
  return resultat;
}
