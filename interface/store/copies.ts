// What the host's automatic copies hold, read from the store in one
// transaction, and their restore, all in one transaction too.

import { CATALOGUE, TABLES_MODULES } from '../catalogue';
import { executer, type Transaction } from './base';
import { comparerEntrees, verifierChaine } from './chaine';
import { ajouterJournalDans } from './journal';
import {
  CLE_STRUCTURE,
  IDENTIFIANT_PAQUET,
  TABLE_COMPTES,
  TABLE_FORMATION,
  TABLE_JOURNAL,
  TABLE_META,
  TABLE_PARAMETRES,
  VERSION_BASE,
} from './noms';
import { tablesDuPayload } from './fiches';
import { structureSurDefauts } from './parametres';
import type { AuditEntry, Compte } from './types';

type Ligne = { [cle: string]: unknown };

/** Longest stretch of queued writes before the page gets its turn back, in ms. */
const TRANCHE_ECRITURE_MS = 8;

/** Everything a copy carries, as stored. */
export interface DonneesCopie {
  /** Module table name → its records (training and examples included). */
  tables: { [table: string]: Ligne[] };
  comptes: Ligne[];
  journal: Ligne[];
  formation: Ligne[];
  /** `meta` rows ({cle, valeur}): deletion markers, invitations … */
  meta: Ligne[];
  /** The stored settings record "structure", when there is one. */
  structure?: Ligne;
}

/** Members of a copy payload beside those of a backup payload. */
export const CLES_COPIE = ['comptes', 'journal', 'formation', 'meta', 'version_base'] as const;

// Records are read by slices of the primary key: each slice's answer is
// its own task, so a large store never holds the page for long at once.
const LOT_LECTURE = 200;

async function lireParLots(tx: Transaction, table: string): Promise<Ligne[]> {
  const magasin = tx.objectStore(table);
  const toutes: Ligne[] = [];
  let apres: IDBValidKey | undefined;
  for (;;) {
    const plage = apres === undefined ? undefined : IDBKeyRange.lowerBound(apres, true);
    const lot = (await magasin.getAll(plage, LOT_LECTURE)) as Ligne[];
    for (const l of lot) toutes.push(l);
    if (lot.length < LOT_LECTURE) return toutes;
    apres = lot[lot.length - 1][magasin.keyPath as string] as IDBValidKey;
  }
}

/** The whole store for a copy, read in one transaction (a consistent state). */
export async function lireDonneesCopie(): Promise<DonneesCopie> {
  const noms = [...TABLES_MODULES, TABLE_COMPTES, TABLE_JOURNAL, TABLE_FORMATION, TABLE_META, TABLE_PARAMETRES];
  return executer(noms, 'readonly', async (tx) => {
    const tables: { [table: string]: Ligne[] } = {};
    for (const t of TABLES_MODULES) tables[t] = await lireParLots(tx, t);
    const structure = (await tx.objectStore(TABLE_PARAMETRES).get(CLE_STRUCTURE)) as { valeur?: unknown } | undefined;
    return {
      tables,
      comptes: await lireParLots(tx, TABLE_COMPTES),
      journal: ((await lireParLots(tx, TABLE_JOURNAL)) as unknown as AuditEntry[]).sort(
        comparerEntrees,
      ) as unknown as Ligne[],
      formation: await lireParLots(tx, TABLE_FORMATION),
      meta: await lireParLots(tx, TABLE_META),
      structure: estObjet(structure?.valeur) ? (structure!.valeur as Ligne) : undefined,
    };
  });
}

/** True when nothing at all is stored: no account and no record of any module. */
export async function baseVide(): Promise<boolean> {
  return executer([...TABLES_MODULES, TABLE_COMPTES], 'readonly', async (tx) => {
    for (const t of [...TABLES_MODULES, TABLE_COMPTES]) if ((await tx.objectStore(t).count()) > 0) return false;
    return true;
  });
}

export interface ResultatRestaurationCopie {
  tablesRestaurees: number;
  lignesRestaurees: number;
  comptes: Compte[];
  structure?: Ligne;
}

function estObjet(v: unknown): v is Ligne {
  return !!v && typeof v === 'object' && !Array.isArray(v);
}

function lignes(payload: Ligne, cle: string, champ: string): Ligne[] {
  const v = payload[cle];
  if (!Array.isArray(v)) throw new Error('Copie illisible : « ' + cle + ' » manque.');
  for (const l of v) {
    if (!estObjet(l) || typeof l[champ] !== 'string' || l[champ] === '') {
      throw new Error('Copie illisible : « ' + cle + ' » contient une ligne sans « ' + champ + ' ».');
    }
  }
  return v as Ligne[];
}

/**
 * Brings the device back to a copy: the five module tables, accounts,
 * settings, training results, deletion markers and invitations are replaced
 * by the copy's, and one "RESTAURATION_COPIE_AUTO" entry is appended, all in
 * one transaction: a copy that cannot be restored changes nothing. The
 * journal is the copy's, unless the device's own already continues it (its
 * entries are never dropped then); either way the chain still verifies.
 */
export async function restaurerCopie(
  payload: unknown,
  utilisateur: string,
  nomCopie: string,
): Promise<ResultatRestaurationCopie> {
  if (!estObjet(payload) || payload.application !== IDENTIFIANT_PAQUET) {
    throw new Error('Copie illisible : ce n’est pas une copie de VORELA Kadenzo.');
  }
  const version = Number(payload.version_base ?? VERSION_BASE);
  if (!(version <= VERSION_BASE)) throw new Error('Copie faite par une version plus récente de VORELA Kadenzo.');
  const tables = tablesDuPayload(payload);
  if (tables.length !== CATALOGUE.length) throw new Error('Copie illisible : une table de module manque.');
  const comptes = lignes(payload, 'comptes', 'id');
  const journal = (lignes(payload, 'journal', 'id') as unknown as AuditEntry[]).slice().sort(comparerEntrees);
  const formation = lignes(payload, 'formation', 'id');
  const meta = lignes(payload, 'meta', 'cle');
  const structure = estObjet(payload.structure) ? payload.structure : undefined;
  if (!verifierChaine(journal).intact) throw new Error('Copie illisible : la chaîne de son journal est rompue.');

  const noms = [...TABLES_MODULES, TABLE_COMPTES, TABLE_JOURNAL, TABLE_FORMATION, TABLE_META, TABLE_PARAMETRES];
  let total = 0;
  await executer(noms, 'readwrite', async (tx) => {
    // The writes go out in slices of a few ms: between them the page gets
    // its turn while the last slice's requests complete, and the next slice
    // is queued from their answer, which keeps the transaction open.
    const remplacer = async (table: string, contenu: readonly Ligne[]) => {
      const magasin = tx.objectStore(table);
      await magasin.clear();
      let tranche: Promise<unknown>[] = [];
      let debut = performance.now();
      for (let i = 0; i < contenu.length; i++) {
        tranche.push(magasin.put(contenu[i]));
        if ((i & 31) === 31 && performance.now() - debut >= TRANCHE_ECRITURE_MS) {
          await Promise.all(tranche);
          tranche = [];
          debut = performance.now();
        }
      }
      await Promise.all(tranche);
    };
    for (const { table, fiches } of tables) {
      await remplacer(table, fiches);
      total += fiches.length;
    }
    await remplacer(TABLE_COMPTES, comptes);
    await remplacer(TABLE_FORMATION, formation);
    await remplacer(TABLE_META, meta);
    await remplacer(TABLE_PARAMETRES, structure ? [{ cle: CLE_STRUCTURE, valeur: structure }] : []);
    // The device's journal is kept when it already holds the copy's last
    // entry (it continues the copy's chain); otherwise the copy's comes back.
    const derniere = journal[journal.length - 1];
    const continue_ = derniere !== undefined && (await tx.objectStore(TABLE_JOURNAL).get(derniere.id)) !== undefined;
    if (!continue_) await remplacer(TABLE_JOURNAL, journal as unknown as Ligne[]);
    await ajouterJournalDans(
      tx,
      utilisateur,
      'RESTAURATION_COPIE_AUTO',
      nomCopie,
      'tables=' + tables.length + ';lignes=' + total,
    );
  });
  return {
    tablesRestaurees: tables.length,
    lignesRestaurees: total,
    comptes: comptes as unknown as Compte[],
    structure: structure ? (structureSurDefauts(structure) as unknown as Ligne) : undefined,
  };
}
