// The tables of the store and their indexes. The module tables come from the
// catalogue, in catalogue order.

import { CATALOGUE, type ModuleDescriptor } from '../catalogue';
import {
  INDEX_HORODATAGE,
  TABLE_COMPTES,
  TABLE_CORBEILLE,
  TABLE_FORMATION,
  TABLE_JOURNAL,
  TABLE_META,
  TABLE_PARAMETRES,
} from './noms';

/** One table: its inbound primary key and its secondary indexes (each on the field of the same name). */
export interface DescriptionTable {
  readonly nom: string;
  readonly cle: string;
  readonly index: readonly string[];
}

/** Primary key and indexes of a module table: id, cree_le, est_exemple, est_formation, then the first four list columns. */
export function tableDeModule(module: Pick<ModuleDescriptor, 'table' | 'colonnes'>): DescriptionTable {
  const champs: string[] = [];
  for (const c of ['id', 'cree_le', 'est_exemple', 'est_formation', ...module.colonnes.slice(0, 4)]) {
    if (c && !champs.includes(c)) champs.push(c);
  }
  return { nom: module.table, cle: champs[0], index: champs.slice(1) };
}

/**
 * Every table of the store at the current schema version. An upgrade only
 * adds what is missing: the tables of version 1 keep their content.
 */
export function schemaBase(
  catalogue: readonly Pick<ModuleDescriptor, 'table' | 'colonnes'>[] = CATALOGUE,
): DescriptionTable[] {
  return [
    { nom: TABLE_COMPTES, cle: 'id', index: ['identifiant', 'role', 'actif'] },
    { nom: TABLE_PARAMETRES, cle: 'cle', index: [] },
    { nom: TABLE_JOURNAL, cle: 'id', index: [INDEX_HORODATAGE, 'action', 'cible'] },
    { nom: TABLE_META, cle: 'cle', index: [] },
    { nom: TABLE_FORMATION, cle: 'id', index: ['apprenant_id', 'module_id', 'etat'] },
    ...catalogue.map(tableDeModule),
    { nom: TABLE_CORBEILLE, cle: 'cle', index: ['supprime_le', 'table'] },
  ];
}

/** Creates what is missing of the schema; called by the upgrade of the store. */
export function creerSchema(db: IDBDatabase, tx: IDBTransaction): void {
  for (const t of schemaBase()) {
    const table = db.objectStoreNames.contains(t.nom)
      ? tx.objectStore(t.nom)
      : db.createObjectStore(t.nom, { keyPath: t.cle });
    for (const i of t.index) {
      if (!table.indexNames.contains(i)) table.createIndex(i, i);
    }
  }
}
