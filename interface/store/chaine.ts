// The audit chain as pure functions: the chain text, the reading order and
// the verification of entries already read.

import { sha256Hex } from '../crypto';
import type { AuditEntry, ResultatVerification } from './types';

/** `hash_precedent` of the first entry. */
export const HASH_INITIAL = '0'.repeat(64);

type ChampsChaines = Pick<AuditEntry, 'hash_precedent' | 'horodatage' | 'utilisateur' | 'action' | 'cible' | 'details'>;

/** hash_precedent|horodatage|utilisateur|action|cible|details (always six parts, even when some are empty). */
export function texteChaine(e: ChampsChaines): string {
  return [e.hash_precedent, e.horodatage, e.utilisateur, e.action, e.cible, e.details].map((v) => String(v)).join('|');
}

/** `hash_courant` of an entry: SHA-256 of its chain text. */
export function hashEntree(e: ChampsChaines): string {
  return sha256Hex(texteChaine(e));
}

function seqDe(e: Pick<AuditEntry, 'seq'>): number {
  return typeof e.seq === 'number' && Number.isFinite(e.seq) ? e.seq : 0;
}

/**
 * Reading order: ascending `horodatage`, and among entries of the same
 * millisecond ascending `seq`, the append position. The horodatage index
 * returns ties in primary-key order, which is random (UUIDs), so ties are
 * always re-sorted by `seq`.
 */
export function comparerEntrees(
  a: Pick<AuditEntry, 'horodatage' | 'seq'>,
  b: Pick<AuditEntry, 'horodatage' | 'seq'>,
): number {
  const ha = String(a.horodatage);
  const hb = String(b.horodatage);
  if (ha !== hb) return ha < hb ? -1 : 1;
  return seqDe(a) - seqDe(b);
}

/** Links a new entry to the previous one (none for the first). */
export function chainer(
  precedente: Pick<AuditEntry, 'hash_courant' | 'seq'> | undefined,
  champs: Pick<AuditEntry, 'id' | 'horodatage' | 'utilisateur' | 'action' | 'cible' | 'details'>,
): AuditEntry {
  const hash_precedent = precedente ? String(precedente.hash_courant) : HASH_INITIAL;
  const entree = { ...champs, hash_precedent };
  return { ...entree, hash_courant: hashEntree(entree), seq: (precedente ? seqDe(precedente) : 0) + 1 };
}

/**
 * Checks entries given in reading order: each must link to the one before
 * (64 "0" for the first) and carry the digest of its own chain text. The
 * first failing position is the anomaly.
 */
export function verifierChaine(entrees: readonly AuditEntry[]): ResultatVerification {
  let attendu = HASH_INITIAL;
  for (let i = 0; i < entrees.length; i++) {
    const e = entrees[i];
    if (e.hash_precedent !== attendu || hashEntree(e) !== e.hash_courant) {
      return { intact: false, total: entrees.length, anomalieIndex: i };
    }
    attendu = e.hash_courant;
  }
  return { intact: true, total: entrees.length };
}
