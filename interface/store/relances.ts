// A reminder of money owed, noted on its record: the date of the last
// reminder and their count, saved as a new version with its journal entry.

import { nouvelUuid } from '../crypto';
import { TABLES_MODULES, dateVersFr } from '../catalogue';
import { executer, noterChangement } from './base';
import { ajouterJournalDans, derniereEntree } from './journal';
import { TABLE_JOURNAL } from './noms';
import type { Fiche } from './types';

/**
 * Notes a reminder sent today on the stored record `id` of `table`:
 * `derniere_relance` (JJ/MM/AAAA) and `nombre_relances` + 1, as a new version
 * with a new `op_uuid` (it travels like any save), and a "RELANCE_WHATSAPP"
 * entry (table:id, "nb=" count), in one transaction. Null when the record is
 * no longer stored.
 */
export async function noterRelance(
  table: string,
  id: string,
  utilisateur: string,
  jour: Date = new Date(),
): Promise<Fiche | null> {
  if (!TABLES_MODULES.includes(table)) throw new Error('Table de module inconnue : ' + String(table));
  return executer([table, TABLE_JOURNAL], 'readwrite', async (tx) => {
    const precedente = derniereEntree(tx);
    precedente.catch(() => {}); // awaited below
    const stockee = (await tx.objectStore(table).get(id)) as Fiche | undefined;
    if (!stockee) return null;
    const avant = Number(stockee.nombre_relances);
    const nombre = (Number.isFinite(avant) && avant > 0 ? Math.trunc(avant) : 0) + 1;
    const version = Number(stockee.version_enregistrement);
    const fiche: Fiche = {
      ...stockee,
      derniere_relance: dateVersFr(jour),
      nombre_relances: nombre,
      op_uuid: nouvelUuid(),
      version_enregistrement: (Number.isFinite(version) && version > 0 ? Math.trunc(version) : 0) + 1,
      modifie_le: new Date().toISOString(),
    };
    noterChangement(tx, table, [id]);
    const ecriture = tx.objectStore(table).put(fiche);
    ecriture.catch(() => {});
    await ajouterJournalDans(tx, utilisateur, 'RELANCE_WHATSAPP', table + ':' + id, 'nb=' + nombre, precedente);
    await ecriture;
    return fiche;
  });
}
