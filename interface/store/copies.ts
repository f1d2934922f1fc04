// What the host's automatic copies hold, read from the store in one
// transaction by slices, and their restore, all in one transaction too.

import { CATALOGUE, TABLES_MODULES } from '../catalogue';
import { executer, type Transaction } from './base';
import { comparerEntrees, verifierChaine } from './chaine';
import { ajouterJournalDans } from './journal';
import {
  CLE_STRUCTURE,
  IDENTIFIANT_PAQUET,
  INDEX_HORODATAGE,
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

/** Everything a copy carries, as stored (the copy's content held in memory). */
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

/**
 * Receives the store's content for a copy, in the copy's order, slice by
 * slice: the settings record first, then each list (the five module tables
 * in catalogue order, `comptes`, `journal` in reading order, `formation`,
 * `meta`) with its rows. Its calls run inside the read transaction: they
 * must finish without waiting for anything.
 */
export interface LecteurCopie {
  structure(valeur: Ligne | undefined): void;
  liste(cle: string): void;
  lignes(lot: readonly Ligne[]): void;
}

// Rows are read by slices of the primary key (or of the journal's instant):
// each slice's answer is a task of its own, and the rows handed on die with
// the slice, so the page never holds the whole store as objects.
const LOT_LECTURE = 100;

/** A request asked for ahead: when the work before its turn fails, its own failure is not reported again. */
function devancer<T>(requete: Promise<T>): Promise<T> {
  requete.catch(() => {});
  return requete;
}

/** The table's rows in primary-key order, slice by slice. */
async function parcourirTable(tx: Transaction, table: string, rendre: (lot: Ligne[]) => void): Promise<void> {
  const magasin = tx.objectStore(table);
  const cle = magasin.keyPath as string;
  let attente = devancer(magasin.getAll(undefined, LOT_LECTURE) as Promise<Ligne[]>);
  for (;;) {
    const lot = await attente;
    const plein = lot.length === LOT_LECTURE;
    // The next slice is asked for before this one is handed on: a request is
    // pending while the page works (the transaction stays open) and the
    // engine reads while the page encodes.
    if (plein) {
      const apres = IDBKeyRange.lowerBound(lot[lot.length - 1][cle] as IDBValidKey, true);
      attente = devancer(magasin.getAll(apres, LOT_LECTURE) as Promise<Ligne[]>);
    }
    rendre(lot);
    if (!plein) return;
  }
}

/**
 * The journal in reading order (`comparerEntrees`), slice by slice, read
 * through its instant index: that index gives the instants in order, each
 * instant's entries by primary key, and those are sorted by `seq` here
 * (a stable sort, as the whole journal's sort does). A slice that ends
 * inside an instant is completed with that instant's other entries before
 * the reading goes on past it. When some entry's instant is not a text
 * (missing from the index, or ordered otherwise there), the journal is read
 * whole and sorted instead.
 */
async function parcourirJournal(tx: Transaction, rendre: (lot: Ligne[]) => void): Promise<void> {
  const magasin = tx.objectStore(TABLE_JOURNAL);
  const index = magasin.index(INDEX_HORODATAGE);
  const [total, indexees, premiere, derniere] = await Promise.all([
    magasin.count(),
    index.count(),
    index.openKeyCursor(null, 'next'),
    index.openKeyCursor(null, 'prev'),
  ]);
  // Texts sit together in the index's key order (after numbers and dates,
  // before binaries and arrays): first and last texts means all texts.
  const textes =
    (premiere === null || typeof premiere.key === 'string') && (derniere === null || typeof derniere.key === 'string');
  if (total !== indexees || !textes) {
    const toutes: Ligne[] = [];
    await parcourirTable(tx, TABLE_JOURNAL, (lot) => {
      for (const l of lot) toutes.push(l);
    });
    rendre(trierJournal(toutes));
    return;
  }
  let attente = devancer(index.getAll(undefined, LOT_LECTURE) as Promise<Ligne[]>);
  for (;;) {
    const lot = await attente;
    if (lot.length < LOT_LECTURE) {
      rendre(trierJournal(lot));
      return;
    }
    const instant = lot[lot.length - 1].horodatage as string;
    const toutInstant = devancer(index.getAll(IDBKeyRange.only(instant)) as Promise<Ligne[]>);
    attente = devancer(index.getAll(IDBKeyRange.lowerBound(instant, true), LOT_LECTURE) as Promise<Ligne[]>);
    let fin = lot.length;
    while (fin > 0 && lot[fin - 1].horodatage === instant) fin--;
    if (fin > 0) rendre(trierJournal(lot.slice(0, fin)));
    rendre(trierJournal(await toutInstant));
  }
}

function trierJournal(lignes: Ligne[]): Ligne[] {
  return (lignes as unknown as AuditEntry[]).sort(comparerEntrees) as unknown as Ligne[];
}

/**
 * Hands the whole store for a copy to `lecteur`, read in one transaction
 * (a consistent state) by slices.
 */
export async function parcourirDonneesCopie(lecteur: LecteurCopie): Promise<void> {
  const noms = [...TABLES_MODULES, TABLE_COMPTES, TABLE_JOURNAL, TABLE_FORMATION, TABLE_META, TABLE_PARAMETRES];
  await executer(noms, 'readonly', async (tx) => {
    const structure = (await tx.objectStore(TABLE_PARAMETRES).get(CLE_STRUCTURE)) as { valeur?: unknown } | undefined;
    lecteur.structure(estObjet(structure?.valeur) ? (structure!.valeur as Ligne) : undefined);
    const rendre = (lot: Ligne[]) => lecteur.lignes(lot);
    for (const t of TABLES_MODULES) {
      lecteur.liste(t);
      await parcourirTable(tx, t, rendre);
    }
    lecteur.liste(TABLE_COMPTES);
    await parcourirTable(tx, TABLE_COMPTES, rendre);
    lecteur.liste(TABLE_JOURNAL);
    await parcourirJournal(tx, rendre);
    lecteur.liste(TABLE_FORMATION);
    await parcourirTable(tx, TABLE_FORMATION, rendre);
    lecteur.liste(TABLE_META);
    await parcourirTable(tx, TABLE_META, rendre);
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

/** A JSON object (not an array, not null). */
export function estObjet(v: unknown): v is Ligne {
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
