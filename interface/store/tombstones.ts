// Deletion markers: the pure list rules and their reading and writing.

import { executer, type Transaction } from './base';
import { CLE_TOMBSTONES, TABLE_META } from './noms';
import type { Tombstone } from './types';

/** Most markers kept; older ones are pushed out. */
export const LIMITE_TOMBSTONES = 2000;

function texte(v: unknown): string {
  return typeof v === 'string' ? v : v === undefined || v === null ? '' : String(v);
}

/**
 * A marker with its four fields as texts, or null for something that is not
 * an object. Markers also come from sync packages, that is from outside.
 */
export function normaliserTombstone(v: unknown): Tombstone | null {
  if (!v || typeof v !== 'object' || Array.isArray(v)) return null;
  const t = v as { [cle: string]: unknown };
  return { table: texte(t.table), id: texte(t.id), deleted_at: texte(t.deleted_at), deleted_by: texte(t.deleted_by) };
}

/** The stored list; an empty list when the value is missing or not a list. */
export function listeTombstones(valeur: unknown): Tombstone[] {
  if (!Array.isArray(valeur)) return [];
  const liste: Tombstone[] = [];
  for (const v of valeur) {
    const t = normaliserTombstone(v);
    if (t) liste.push(t);
  }
  return liste;
}

// Identity of a marker: its table and id (JSON keeps "a|b" + "c" apart from "a" + "b|c").
function cleTombstone(t: Pick<Tombstone, 'table' | 'id'>): string {
  return JSON.stringify([t.table, t.id]);
}

/**
 * Merges markers into a list: a marker of a (table, id) already listed
 * replaces it in place, a new one goes to the end; only the last 2000 stay.
 */
export function fusionnerListes(stockee: readonly Tombstone[], ajouts: readonly unknown[]): Tombstone[] {
  const parCle = new Map<string, Tombstone>();
  for (const t of stockee) parCle.set(cleTombstone(t), t);
  for (const v of ajouts) {
    const t = normaliserTombstone(v);
    if (t) parCle.set(cleTombstone(t), t);
  }
  const liste = [...parCle.values()];
  return liste.length > LIMITE_TOMBSTONES ? liste.slice(liste.length - LIMITE_TOMBSTONES) : liste;
}

/** The list without the marker of (table, id); the same array when it holds none. */
export function retirerTombstone(liste: Tombstone[], table: string, id: string): Tombstone[] {
  const reste = liste.filter((t) => !(t.table === table && t.id === id));
  return reste.length === liste.length ? liste : reste;
}

export async function lireTombstonesDans(tx: Transaction): Promise<Tombstone[]> {
  const ligne = (await tx.objectStore(TABLE_META).get(CLE_TOMBSTONES)) as { valeur?: unknown } | undefined;
  return listeTombstones(ligne?.valeur);
}

export async function ecrireTombstonesDans(tx: Transaction, liste: Tombstone[]): Promise<void> {
  await tx.objectStore(TABLE_META).put({ cle: CLE_TOMBSTONES, valeur: liste });
}

export async function fusionnerTombstonesDans(tx: Transaction, ajouts: readonly unknown[]): Promise<Tombstone[]> {
  const liste = fusionnerListes(await lireTombstonesDans(tx), ajouts);
  await ecrireTombstonesDans(tx, liste);
  return liste;
}

/** The stored deletion markers, in order of first insertion (sync export, Wi-Fi snapshot). */
export function lireTombstones(): Promise<Tombstone[]> {
  return executer([TABLE_META], 'readonly', lireTombstonesDans);
}

/** Merges markers into the stored list, stores and returns the result. */
export function fusionnerTombstones(tombstones: readonly unknown[]): Promise<Tombstone[]> {
  const ajouts = Array.isArray(tombstones) ? tombstones : [];
  return executer([TABLE_META], 'readwrite', (tx) => fusionnerTombstonesDans(tx, ajouts));
}
