// Test helpers: a fresh in-memory IndexedDB for each test, and direct reads
// of the tables. Imported by tests only.

import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { fermerBase, ouvrirBase } from './base';
import { lireJournal } from './journal';
import type { AuditEntry } from './types';

export async function baseNeuve(): Promise<void> {
  await fermerBase();
  globalThis.indexedDB = new IDBFactory();
}

export async function tout(table: string): Promise<any[]> {
  return (await ouvrirBase()).getAll(table);
}

export async function ligne(table: string, cle: string): Promise<any> {
  return (await ouvrirBase()).get(table, cle);
}

export async function ecrireBrut(table: string, valeur: unknown): Promise<void> {
  await (await ouvrirBase()).put(table, valeur);
}

export async function supprimerBrut(table: string, cle: string): Promise<void> {
  await (await ouvrirBase()).delete(table, cle);
}

/** The journal as [action, cible, details] triples, in reading order. */
export async function actions(): Promise<string[][]> {
  return (await lireJournal()).map((e: AuditEntry) => [e.action, e.cible, e.details]);
}
