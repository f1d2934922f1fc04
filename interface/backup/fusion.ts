// Merge of incoming records by `version_enregistrement`.

import type { ConflitSync, FicheConflit } from './conflits';

/** Fields that differ between two copies of one record without their content differing. */
const CHAMPS_IGNORES = new Set(['modifie_le', 'op_uuid']);

/** The version of a record; 1 when absent or not a positive number. */
export function versionFiche(f: FicheConflit | undefined): number {
  const v = Number(f?.version_enregistrement);
  return Number.isFinite(v) && v > 0 ? v : 1;
}

// Same JSON value, whatever the order of object keys.
function memeValeur(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (typeof a !== 'object' || typeof b !== 'object' || a === null || b === null) {
    return typeof a === 'number' && typeof b === 'number' && Number.isNaN(a) && Number.isNaN(b);
  }
  if (Array.isArray(a) !== Array.isArray(b)) return false;
  if (Array.isArray(a)) {
    const bb = b as unknown[];
    return a.length === bb.length && a.every((v, i) => memeValeur(v, bb[i]));
  }
  const ao = a as { [k: string]: unknown };
  const bo = b as { [k: string]: unknown };
  const ka = Object.keys(ao);
  if (ka.length !== Object.keys(bo).length) return false;
  return ka.every((k) => Object.prototype.hasOwnProperty.call(bo, k) && memeValeur(ao[k], bo[k]));
}

/**
 * True when the two records differ in a field other than `modifie_le` and
 * `op_uuid`; a field present on one side only is a difference.
 */
export function contenuDiffere(a: FicheConflit, b: FicheConflit): boolean {
  const cles = new Set([...Object.keys(a), ...Object.keys(b)]);
  for (const k of cles) {
    if (CHAMPS_IGNORES.has(k)) continue;
    const dansA = Object.prototype.hasOwnProperty.call(a, k);
    const dansB = Object.prototype.hasOwnProperty.call(b, k);
    if (dansA !== dansB || !memeValeur(a[k], b[k])) return true;
  }
  return false;
}

export interface ResultatFusion<T extends FicheConflit> {
  ajoutes: T[];
  remplaces: T[];
  conflits: ConflitSync[];
}

/**
 * Sorts incoming records against the local ones of a table: no local record
 * → to add; a higher incoming version → to replace; equal versions with a
 * different content → conflict; otherwise nothing. Incoming order is kept.
 */
export function fusionnerParVersion<T extends FicheConflit>(
  locales: readonly FicheConflit[],
  entrantes: readonly T[],
  table: string,
): ResultatFusion<T> {
  const parId = new Map<string, FicheConflit>();
  for (const f of locales) parId.set(String(f.id), f);
  const r: ResultatFusion<T> = { ajoutes: [], remplaces: [], conflits: [] };
  for (const e of entrantes) {
    const id = String(e.id);
    const l = parId.get(id);
    if (!l) {
      r.ajoutes.push(e);
      parId.set(id, e); // a repeated id in the package is then compared with its first copy
      continue;
    }
    const vl = versionFiche(l);
    const ve = versionFiche(e);
    if (ve > vl) {
      r.remplaces.push(e);
      parId.set(id, e);
    } else if (ve === vl && contenuDiffere(l, e)) {
      r.conflits.push({ table, id, local: l, distant: e, source: 'paquet' });
    }
  }
  return r;
}
