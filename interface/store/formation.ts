// Training results (table "formation") and the practice records of the
// module tables.

import { CATALOGUE, TABLES_MODULES } from '../catalogue';
import { executer } from './base';
import { TABLE_FORMATION } from './noms';
import type { Fiche, ResultatFormation } from './types';

/** Every row of the training results, as stored (rows written elsewhere may be malformed). */
export async function lireResultatsFormation(): Promise<unknown[]> {
  return executer([TABLE_FORMATION], 'readonly', async (tx) => tx.objectStore(TABLE_FORMATION).getAll());
}

/**
 * Reads the row `id` and writes the row `calculer` makes of it, in one
 * transaction, so that two markings of the same module never lose one
 * another's best note. `calculer` is synchronous and gives the row to write,
 * or null to write nothing. Resolves with what was written.
 */
export async function majResultatFormation(
  id: string,
  calculer: (stocke: unknown) => ResultatFormation | null,
): Promise<ResultatFormation | null> {
  return executer([TABLE_FORMATION], 'readwrite', async (tx) => {
    const magasin = tx.objectStore(TABLE_FORMATION);
    const nouveau = calculer(await magasin.get(id));
    if (nouveau === null) return null;
    if (nouveau.id !== id) throw new Error('Résultat de formation incohérent : ' + nouveau.id);
    await magasin.put(nouveau);
    return nouveau;
  });
}

/** Number of practice records (`est_formation` true) of each module, by module id. */
export async function compterFichesFormation(): Promise<{ [moduleId: string]: number }> {
  return executer(TABLES_MODULES, 'readonly', async (tx) => {
    const comptes: { [moduleId: string]: number } = {};
    for (const module of CATALOGUE) {
      const fiches = (await tx.objectStore(module.table).getAll()) as Fiche[];
      comptes[module.id] = fiches.filter((f) => f.est_formation === true).length;
    }
    return comptes;
  });
}
