// The collaborator's offline queues, one per account, and how queued changes
// are laid over the tables of the last snapshot. Their storage keys live with
// the others in the store's names.

import { CLE_FILES_HORS_LIGNE, CLE_FILE_HORS_LIGNE, CLE_JETON_WIFI } from '../store';

export { CLE_FILES_HORS_LIGNE, CLE_FILE_HORS_LIGNE, CLE_JETON_WIFI };

type Valeurs = Record<string, unknown>;

/** A change sent to the main device, and kept in the queue while it cannot be. */
export interface MutationWifi {
  op_uuid: string;
  type: 'upsert' | 'delete';
  table: string;
  record?: Valeurs;
  id?: string;
  base_version?: number;
  cree_le: string;
}

export type TablesWifi = Record<string, Valeurs[]>;

function estMutation(m: unknown): m is MutationWifi {
  if (!m || typeof m !== 'object') return false;
  const x = m as Record<string, unknown>;
  return (
    typeof x.op_uuid === 'string' &&
    typeof x.table === 'string' &&
    ((x.type === 'upsert' && !!x.record && typeof x.record === 'object') ||
      (x.type === 'delete' && typeof x.id === 'string'))
  );
}

function mutationsLisibles(v: unknown): MutationWifi[] {
  return Array.isArray(v) ? v.filter(estMutation) : [];
}

interface FileCompte {
  identifiant: string;
  mutations: MutationWifi[];
}

type Stockage = Pick<Storage, 'getItem' | 'setItem'>;

function lireFiles(stockage: Pick<Storage, 'getItem'>): Record<string, FileCompte> {
  try {
    const v = JSON.parse(stockage.getItem(CLE_FILES_HORS_LIGNE) ?? '{}');
    if (!v || typeof v !== 'object' || Array.isArray(v)) return {};
    const files: Record<string, FileCompte> = {};
    for (const [compte, f] of Object.entries(v as Record<string, unknown>)) {
      if (!f || typeof f !== 'object') continue;
      const x = f as Record<string, unknown>;
      files[compte] = {
        identifiant: typeof x.identifiant === 'string' ? x.identifiant : '',
        mutations: mutationsLisibles(x.mutations),
      };
    }
    return files;
  } catch {
    return {};
  }
}

function ecrireFiles(stockage: Stockage, files: Record<string, FileCompte>): boolean {
  try {
    stockage.setItem(CLE_FILES_HORS_LIGNE, JSON.stringify(files));
    return true;
  } catch {
    return false;
  }
}

/** The queue of one account; an unreadable value counts as empty, unreadable elements are skipped. */
export function lireFile(stockage: Pick<Storage, 'getItem'>, compteId: string): MutationWifi[] {
  return lireFiles(stockage)[compteId]?.mutations ?? [];
}

/** Writes the queue of one account; false when the browser refused (storage full or disabled). */
export function ecrireFile(
  stockage: Stockage,
  compteId: string,
  identifiant: string,
  file: readonly MutationWifi[],
): boolean {
  const files = lireFiles(stockage);
  if (file.length === 0) delete files[compteId];
  else files[compteId] = { identifiant, mutations: [...file] };
  return ecrireFiles(stockage, files);
}

/**
 * Moves the single queue of earlier versions (which named no account) into
 * this account's queue, once: it was made in this browser, most likely by the
 * account that signs in next.
 */
export function adopterAncienneFile(stockage: Stockage, compteId: string, identifiant: string): void {
  let ancienne: MutationWifi[] = [];
  try {
    ancienne = mutationsLisibles(JSON.parse(stockage.getItem(CLE_FILE_HORS_LIGNE) ?? '[]'));
  } catch {
    /* unreadable: nothing to adopt */
  }
  if (ancienne.length === 0) return;
  let file = lireFile(stockage, compteId);
  for (const m of ancienne) file = ajouterALaFile(file, m);
  if (ecrireFile(stockage, compteId, identifiant, file)) {
    try {
      stockage.setItem(CLE_FILE_HORS_LIGNE, '[]');
    } catch {
      /* kept: adopted again at the next sign-in, replays are idempotent */
    }
  }
}

/** Drops the queues of an account the owner revoked; gives how many changes were dropped. */
export function abandonnerFilesDe(stockage: Stockage, identifiant: string): number {
  const files = lireFiles(stockage);
  const cible = identifiant.trim().toLowerCase();
  let abandonnees = 0;
  for (const [compte, f] of Object.entries(files)) {
    if (f.identifiant.toLowerCase() !== cible) continue;
    abandonnees += f.mutations.length;
    delete files[compte];
  }
  if (abandonnees > 0) ecrireFiles(stockage, files);
  return abandonnees;
}

/** The queue with `m` at its end (an element with the same `op_uuid` is replaced and moves to the end). */
export function ajouterALaFile(file: readonly MutationWifi[], m: MutationWifi): MutationWifi[] {
  return [...file.filter((x) => x.op_uuid !== m.op_uuid), m];
}

/** The tables with the changes laid over them in order (an upsert of a new record goes first in its list). */
export function appliquerMutations(tables: TablesWifi, mutations: readonly MutationWifi[]): TablesWifi {
  const sortie: TablesWifi = { ...tables };
  for (const m of mutations) {
    const liste = [...(sortie[m.table] ?? [])];
    if (m.type === 'delete') {
      sortie[m.table] = liste.filter((r) => String(r.id) !== m.id);
    } else if (m.record) {
      const i = liste.findIndex((r) => String(r.id) === String(m.record!.id));
      if (i >= 0) liste[i] = m.record;
      else liste.unshift(m.record);
      sortie[m.table] = liste;
    }
  }
  return sortie;
}

/** Records counted on the home screen: training records left out. */
export function compterTables(tables: TablesWifi): Record<string, number> {
  const n: Record<string, number> = {};
  for (const [table, liste] of Object.entries(tables)) n[table] = liste.filter((r) => r.est_formation !== true).length;
  return n;
}
