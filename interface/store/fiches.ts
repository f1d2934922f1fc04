// The record operations: every change of the module tables goes through
// here, with its deletion markers and its audit entry in the same
// transaction.

import { nouvelUuid } from '../crypto';
import { CATALOGUE, TABLES_MODULES, evaluerChampsCalcules, idExemple, type ValeursFiche } from '../catalogue';
import { executer, noterChangement, requeteFinie, transactionBrute } from './base';
import { ajouterJournalDans, ajouterJournauxDans, derniereEntree } from './journal';
import { deposerDans } from './corbeille';
import { CLE_STRUCTURE, TABLE_CORBEILLE, TABLE_JOURNAL, TABLE_META, TABLE_PARAMETRES } from './noms';
import {
  ecrireTombstonesDans,
  fusionnerListes,
  fusionnerTombstonesDans,
  lireTombstonesDans,
  normaliserTombstone,
  retirerTombstone,
} from './tombstones';
import type { Fiche, ResultatRestauration } from './types';

function verifierTable(table: string): void {
  if (!TABLES_MODULES.includes(table)) throw new Error('Table de module inconnue : ' + String(table));
}

function texteNonVide(v: unknown): string | undefined {
  if (v === undefined || v === null) return undefined;
  const t = String(v);
  return t === '' ? undefined : t;
}

function version(fiche: { version_enregistrement?: unknown } | undefined): number {
  const v = Number(fiche?.version_enregistrement);
  return Number.isFinite(v) && v > 0 ? Math.trunc(v) : 0;
}

function estObjet(v: unknown): v is { [cle: string]: unknown } {
  return !!v && typeof v === 'object' && !Array.isArray(v);
}

/**
 * Saves a record of a module table and gives back the stored record.
 *
 * The id and `op_uuid` of `valeurs` are used when given (a write replayed
 * from another device carries them), else new UUIDs. A write whose `op_uuid`
 * is already the stored one was applied before: the stored record comes back
 * unchanged, with no new version and no audit entry. Otherwise the stored
 * fields are overwritten by `valeurs`, the version goes up by one, `cree_le`
 * is kept, and the system times and training flag are set here (those in
 * `valeurs` are ignored). Outside training mode the record's deletion marker
 * is removed and a "CREATION" or "MODIFICATION" entry is appended; record,
 * markers and entry are committed together or not at all.
 */
export async function enregistrerFiche(
  table: string,
  valeurs: ValeursFiche,
  utilisateur: string,
  formation = false,
): Promise<Fiche> {
  verifierTable(table);
  const maintenant = new Date().toISOString();
  const idDonne = texteNonVide(valeurs.id);
  const id = idDonne ?? nouvelUuid();
  const op = texteNonVide(valeurs.op_uuid) ?? nouvelUuid();
  // A record under an id drawn just now can be neither stored nor marked as
  // deleted: its creation reads neither.
  const existePeutEtre = idDonne !== undefined;
  const tables = formation ? [table] : [table, TABLE_JOURNAL, TABLE_META];
  return executer(tables, 'readwrite', async (tx) => {
    // The reads leave together; the writes follow without waiting on one
    // another, and the commit waits for them all.
    const lecture = existePeutEtre ? tx.objectStore(table).get(id) : undefined;
    const marques = formation || !existePeutEtre ? undefined : lireTombstonesDans(tx);
    const precedente = formation ? undefined : derniereEntree(tx);
    marques?.catch(() => {});
    precedente?.catch(() => {});
    const stockee = (await lecture) as Fiche | undefined;
    noterChangement(tx, table, []);
    if (stockee && stockee.op_uuid === op) return stockee;
    const fiche: Fiche = {
      ...(stockee ?? {}),
      ...valeurs,
      id,
      op_uuid: op,
      version_enregistrement: version(stockee) + 1,
      cree_le: texteNonVide(stockee?.cree_le) ?? maintenant,
      modifie_le: maintenant,
      est_exemple: (valeurs.est_exemple ?? stockee?.est_exemple ?? false) as boolean,
      est_formation: formation === true,
    };
    noterChangement(tx, table, [id]);
    const ecriture = tx.objectStore(table).put(fiche);
    ecriture.catch(() => {}); // awaited below; a failure also fails the requests awaited before
    if (precedente) {
      const liste = await marques;
      if (liste) {
        const reste = retirerTombstone(liste, table, id);
        if (reste !== liste) ecrireTombstonesDans(tx, reste).catch(() => {}); // committed with the rest
      }
      await ajouterJournalDans(
        tx,
        utilisateur,
        stockee ? 'MODIFICATION' : 'CREATION',
        table + ':' + id,
        'version=' + fiche.version_enregistrement,
        precedente,
      );
    }
    await ecriture;
    return fiche;
  });
}

/**
 * Saves several new records of a module table in one transaction, each under
 * new ids, as `enregistrerFiche` would one by one: version 1, system times
 * and training flag set here, and outside training mode one chained
 * "CREATION" entry per record. All are committed together or none (a failed
 * write aborts the whole batch). Gives the stored records in order.
 */
export async function enregistrerNouvellesFiches(
  table: string,
  lignes: readonly ValeursFiche[],
  utilisateur: string,
  formation = false,
): Promise<Fiche[]> {
  verifierTable(table);
  if (lignes.length === 0) return [];
  const tables = formation ? [table] : [table, TABLE_JOURNAL];
  return executer(tables, 'readwrite', async (tx) => {
    const precedente = formation ? undefined : derniereEntree(tx);
    precedente?.catch(() => {}); // awaited below
    const magasin = tx.objectStore(table);
    const ecritures: Promise<unknown>[] = [];
    const fiches: Fiche[] = [];
    for (const valeurs of lignes) {
      const maintenant = new Date().toISOString();
      const fiche: Fiche = {
        ...valeurs,
        id: nouvelUuid(),
        op_uuid: nouvelUuid(),
        version_enregistrement: 1,
        cree_le: maintenant,
        modifie_le: maintenant,
        est_exemple: (valeurs.est_exemple ?? false) as boolean,
        est_formation: formation === true,
      };
      // A write refused at once (a value that cannot be stored) aborts the
      // batch; those already sent are caught here and awaited below.
      const ecriture = magasin.put(fiche);
      ecriture.catch(() => {});
      ecritures.push(ecriture);
      fiches.push(fiche);
    }
    noterChangement(
      tx,
      table,
      fiches.map((f) => f.id),
    );
    if (precedente) {
      const actes = fiches.map((f) => ({
        utilisateur,
        action: 'CREATION',
        cible: table + ':' + f.id,
        details: 'version=1',
      }));
      await ajouterJournauxDans(tx, actes, precedente);
    }
    await Promise.all(ecritures);
    return fiches;
  });
}

/**
 * Deletes records of a module table (an absent id is no error), marks each
 * one with a deletion marker for other devices, keeps its last version in the
 * bin (training records apart) and appends one "SUPPRESSION_GROUPEE" entry,
 * all in one transaction. Gives the number of
 * ids; an empty list does nothing.
 */
export async function supprimerFiches(table: string, ids: readonly string[], utilisateur: string): Promise<number> {
  if (ids.length === 0) return 0;
  verifierTable(table);
  const maintenant = new Date().toISOString();
  const textes = ids.map((id) => String(id));
  await executer([table, TABLE_JOURNAL, TABLE_META, TABLE_CORBEILLE], 'readwrite', async (tx) => {
    noterChangement(tx, table, textes);
    // Read before the deletions below, which the store runs after it.
    const depot = deposerDans(tx, table, textes, maintenant, String(utilisateur));
    const suppressions = Promise.all(textes.map((id) => tx.objectStore(table).delete(id)));
    const lues = lireTombstonesDans(tx);
    const precedente = derniereEntree(tx);
    for (const p of [depot, suppressions, lues, precedente]) p.catch(() => {}); // all awaited below
    const marques = textes.map((id) => ({ table, id, deleted_at: maintenant, deleted_by: String(utilisateur) }));
    const ecriture = ecrireTombstonesDans(tx, fusionnerListes(await lues, marques));
    await ajouterJournalDans(tx, utilisateur, 'SUPPRESSION_GROUPEE', table, 'nb=' + textes.length, precedente);
    await Promise.all([ecriture, suppressions, depot]);
  });
  return textes.length;
}

/**
 * Writes the example records of every module under their ids
 * ("ex-module1-1" …), skipping those already present, with their computed
 * fields evaluated; appends one "GENERATION_EXEMPLES" entry (also when
 * nothing was written). Gives the number written.
 */
export async function chargerExemples(utilisateur: string): Promise<number> {
  const maintenant = new Date().toISOString();
  return executer([...TABLES_MODULES, TABLE_JOURNAL], 'readwrite', async (tx) => {
    let ecrits = 0;
    for (const module of CATALOGUE) {
      const table = tx.objectStore(module.table);
      for (let n = 1; n <= module.exemples.length; n++) {
        const id = idExemple(module, n);
        if ((await table.getKey(id)) !== undefined) continue;
        const fiche: Fiche = {
          ...evaluerChampsCalcules(module, { ...module.exemples[n - 1] }),
          id,
          op_uuid: 'op-' + id,
          version_enregistrement: 1,
          cree_le: maintenant,
          modifie_le: maintenant,
          est_exemple: true,
          est_formation: false,
        };
        await table.put(fiche);
        ecrits++;
      }
    }
    await ajouterJournalDans(tx, utilisateur, 'GENERATION_EXEMPLES', 'tous_modules', 'nb=' + ecrits);
    return ecrits;
  });
}

/**
 * Deletes every record marked as an example (an edited example is an
 * ordinary record and stays), without deletion markers; appends one
 * "EFFACEMENT_EXEMPLES" entry. Gives the number deleted.
 */
export async function effacerExemples(utilisateur: string): Promise<number> {
  return executer([...TABLES_MODULES, TABLE_JOURNAL], 'readwrite', async (tx) => {
    let effaces = 0;
    for (const table of TABLES_MODULES) {
      const magasin = tx.objectStore(table);
      const fiches = (await magasin.getAll()) as Fiche[];
      const suppressions = fiches.filter((f) => f.est_exemple === true).map((f) => magasin.delete(f.id));
      await Promise.all(suppressions);
      effaces += suppressions.length;
    }
    await ajouterJournalDans(tx, utilisateur, 'EFFACEMENT_EXEMPLES', 'tous_modules', 'nb=' + effaces);
    return effaces;
  });
}

/**
 * The module tables a backup or copy payload holds as arrays, in catalogue
 * order, each record checked to be an object with an id. Throws on the
 * first record that is not; reads nothing else.
 */
export function tablesDuPayload(payload: {
  [cle: string]: unknown;
}): { table: string; fiches: { [cle: string]: unknown }[] }[] {
  const tables: { table: string; fiches: { [cle: string]: unknown }[] }[] = [];
  for (const module of CATALOGUE) {
    const contenu = payload[module.table];
    if (!Array.isArray(contenu)) continue;
    for (const f of contenu) {
      if (!estObjet(f) || typeof f.id !== 'string' || f.id === '') {
        throw new Error(
          'Sauvegarde illisible : la table « ' + module.table + ' » contient un enregistrement sans identifiant.',
        );
      }
    }
    tables.push({ table: module.table, fiches: contenu });
  }
  return tables;
}

/**
 * Restores the content of a backup: each module table present in it as an
 * array is emptied and refilled with its records unchanged; its settings
 * record, when present, replaces the stored one. Accounts, journal, markers
 * and training results stay. Appends one "RESTAURATION_SAUVEGARDE" entry.
 * Everything is checked before anything is written, and written in one
 * transaction: a backup that cannot be restored changes nothing.
 */
/** Longest stretch of queued writes before the page gets its turn back, in ms. */
const TRANCHE_ECRITURE_MS = 8;

export async function restaurerTables(backup: unknown, utilisateur: string): Promise<ResultatRestauration> {
  if (!estObjet(backup)) throw new Error('Sauvegarde illisible : son contenu n’est pas un objet.');
  const tables = tablesDuPayload(backup);
  const structure = estObjet(backup.structure) ? backup.structure : undefined;
  let lignes = 0;
  const noms = [...tables.map((t) => t.table), TABLE_JOURNAL, ...(structure ? [TABLE_PARAMETRES] : [])];
  await executer(noms, 'readwrite', async (tx) => {
    // The writes go out in slices of a few ms, each awaited through its last
    // request only: the page gets its turn between slices while the
    // transaction stays open.
    const brute = transactionBrute(tx);
    for (const { table, fiches } of tables) {
      const magasin = brute.objectStore(table);
      // Only a request made since the last wait is awaited: one already
      // answered would never fire again.
      let derniere: IDBRequest | null = magasin.clear();
      let debut = performance.now();
      for (let i = 0; i < fiches.length; i++) {
        derniere = magasin.put(fiches[i]);
        if ((i & 15) === 15 && performance.now() - debut >= TRANCHE_ECRITURE_MS) {
          await requeteFinie(derniere);
          derniere = null;
          debut = performance.now();
        }
      }
      if (derniere) await requeteFinie(derniere);
      lignes += fiches.length;
    }
    if (structure) await tx.objectStore(TABLE_PARAMETRES).put({ cle: CLE_STRUCTURE, valeur: structure });
    await ajouterJournalDans(
      tx,
      utilisateur,
      'RESTAURATION_SAUVEGARDE',
      'base_locale',
      'tables=' + tables.length + ';lignes=' + lignes,
    );
  });
  return { tablesRestaurees: tables.length, lignesRestaurees: lignes, structure };
}

/**
 * Applies deletion markers received from another device: deletes the records
 * they name in the module tables, keeps every marker in the stored list
 * (those that matched nothing included) and, when something was deleted,
 * appends one "SYNC_TOMBSTONES" entry. Gives the number of records deleted.
 */
export async function appliquerTombstones(tombstones: readonly unknown[], utilisateur: string): Promise<number> {
  if (!Array.isArray(tombstones) || tombstones.length === 0) return 0;
  return executer([...TABLES_MODULES, TABLE_META, TABLE_JOURNAL], 'readwrite', async (tx) => {
    let supprimes = 0;
    for (const v of tombstones) {
      const t = normaliserTombstone(v);
      if (!t || t.id === '' || !TABLES_MODULES.includes(t.table)) continue;
      const magasin = tx.objectStore(t.table);
      if ((await magasin.getKey(t.id)) === undefined) continue;
      await magasin.delete(t.id);
      supprimes++;
    }
    await fusionnerTombstonesDans(tx, tombstones);
    if (supprimes > 0) await ajouterJournalDans(tx, utilisateur, 'SYNC_TOMBSTONES', 'sync_locale', 'nb=' + supprimes);
    return supprimes;
  });
}

/** Number of records of each module (by module id), training records left out, examples included. */
export async function compterFiches(): Promise<{ [moduleId: string]: number }> {
  return executer(TABLES_MODULES, 'readonly', async (tx) => {
    const comptes: { [moduleId: string]: number } = {};
    for (const module of CATALOGUE) {
      const fiches = (await tx.objectStore(module.table).getAll()) as Fiche[];
      comptes[module.id] = fiches.filter((f) => f.est_formation !== true).length;
    }
    return comptes;
  });
}

/** Every record of a module table, training records and examples included, in id order. */
export async function lireFiches(table: string): Promise<Fiche[]> {
  verifierTable(table);
  return executer([table], 'readonly', async (tx) => (await tx.objectStore(table).getAll()) as Fiche[]);
}

/** The stored records of a module table among `ids`, absent ones left out. */
export async function lireFichesParIds(table: string, ids: readonly string[]): Promise<Fiche[]> {
  verifierTable(table);
  return executer([table], 'readonly', async (tx) => {
    const lues = await Promise.all(ids.map((id) => tx.objectStore(table).get(id)));
    return lues.filter((f) => f !== undefined) as Fiche[];
  });
}

/** Every record of every module table, by table name in catalogue order (backups, snapshots, sync packages). */
export async function lireToutesFiches(): Promise<{ [table: string]: Fiche[] }> {
  return executer(TABLES_MODULES, 'readonly', async (tx) => {
    const toutes: { [table: string]: Fiche[] } = {};
    for (const table of TABLES_MODULES) toutes[table] = (await tx.objectStore(table).getAll()) as Fiche[];
    return toutes;
  });
}
