// Accounts and the internal `meta` records other than the deletion markers.

import { executer } from './base';
import { CLE_TOMBSTONES, TABLE_COMPTES, TABLE_META } from './noms';
import type { Compte } from './types';

/** Every account, in key (`id`) order; the first is the one the lock screen falls back on. */
export async function lireComptes(): Promise<Compte[]> {
  return executer(
    [TABLE_COMPTES],
    'readonly',
    async (tx) => (await tx.objectStore(TABLE_COMPTES).getAll()) as Compte[],
  );
}

/** Stores accounts (adding or replacing by `id`), all in one transaction. No audit entry: callers append theirs. */
export async function enregistrerComptes(comptes: readonly Compte[]): Promise<void> {
  if (comptes.length === 0) return;
  await executer([TABLE_COMPTES], 'readwrite', async (tx) => {
    await Promise.all(comptes.map((c) => tx.objectStore(TABLE_COMPTES).put(c)));
  });
}

/** Stores one account (adding or replacing by `id`). */
export function enregistrerCompte(compte: Compte): Promise<void> {
  return enregistrerComptes([compte]);
}

/** The value of a `meta` record ("invitations_equipe" …), undefined when missing. */
export async function lireMeta(cle: string): Promise<unknown> {
  return executer([TABLE_META], 'readonly', async (tx) => {
    const ligne = (await tx.objectStore(TABLE_META).get(cle)) as { valeur?: unknown } | undefined;
    return ligne?.valeur;
  });
}

/**
 * Writes a `meta` record. The deletion markers are changed only by the
 * record operations and `fusionnerTombstones`.
 */
export async function ecrireMeta(cle: string, valeur: unknown): Promise<void> {
  if (cle === CLE_TOMBSTONES)
    throw new Error('Les marqueurs de suppression ne s’écrivent que par les opérations du stockage.');
  await executer([TABLE_META], 'readwrite', async (tx) => {
    await tx.objectStore(TABLE_META).put({ cle, valeur });
  });
}
