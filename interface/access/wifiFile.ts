// The collaborator's offline queue and how queued changes are laid over the
// tables of the last snapshot. Changing the storage key loses queued changes.

export const CLE_FILE_HORS_LIGNE = 'vorela-wifi-offline-queue';
export const CLE_JETON_WIFI = 'vorela-wifi-secondary-token';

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
    ((x.type === 'upsert' && !!x.record && typeof x.record === 'object') || (x.type === 'delete' && typeof x.id === 'string'))
  );
}

/** The stored queue; an unreadable value counts as empty, unreadable elements are skipped. */
export function lireFile(stockage: Pick<Storage, 'getItem'>): MutationWifi[] {
  try {
    const v = JSON.parse(stockage.getItem(CLE_FILE_HORS_LIGNE) ?? '[]');
    return Array.isArray(v) ? v.filter(estMutation) : [];
  } catch {
    return [];
  }
}

/** Writes the queue; false when the browser refused (storage full or disabled). */
export function ecrireFile(stockage: Pick<Storage, 'setItem'>, file: readonly MutationWifi[]): boolean {
  try {
    stockage.setItem(CLE_FILE_HORS_LIGNE, JSON.stringify(file));
    return true;
  } catch {
    return false;
  }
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
