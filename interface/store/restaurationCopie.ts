// Restoring a copy as its text is cut: each run of records is written as soon
// as it is parsed, inside the one transaction of the restore, so the page
// never holds the whole copy as objects (their collection, not the writes,
// held the page longest). Everything the in-memory restore checks is checked
// here too; a failure at any point aborts the transaction: nothing changes.

import { CATALOGUE, TABLES_MODULES } from '../catalogue';
import { executer, requeteFinie, transactionBrute, type Transaction } from './base';
import { comparerEntrees, hashEntree, HASH_INITIAL } from './chaine';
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
import { structureSurDefauts } from './parametres';
import type { AuditEntry, Compte } from './types';
import { estObjet, type ResultatRestaurationCopie } from './copies';

type Ligne = { [cle: string]: unknown };

/** One member of a copy's text: a value, or a run of a list's elements (the first run says so). */
export type MembreCopie = { cle: string; valeur: unknown } | { cle: string; lot: unknown[]; premier: boolean };

/** The copy's members in their order, a bounded amount of work per call; null at the end. */
export interface SourceCopie {
  suivant(): MembreCopie | null;
}

/** Longest stretch of parsing and queued writes before the page gets its turn back, in ms. */
const TRANCHE_MS = 8;

/** The field each list's rows must carry, as a non-empty text. */
const CHAMP_CLE: { [cle: string]: string } = {
  ...Object.fromEntries(TABLES_MODULES.map((t) => [t, 'id'])),
  [TABLE_COMPTES]: 'id',
  [TABLE_FORMATION]: 'id',
  [TABLE_META]: 'cle',
  [TABLE_JOURNAL]: 'id',
};

function illisible(cle: string, champ: string): Error {
  return TABLES_MODULES.includes(cle)
    ? new Error('Sauvegarde illisible : la table « ' + cle + ' » contient un enregistrement sans identifiant.')
    : new Error('Copie illisible : « ' + cle + ' » contient une ligne sans « ' + champ + ' ».');
}

/**
 * Brings the device back to the copy read from `source`, as `restaurerCopie`
 * does with a payload in memory: module tables, accounts, training results,
 * meta rows and settings replaced, the journal the copy's unless the
 * device's own continues it, one "RESTAURATION_COPIE_AUTO" entry.
 */
export async function restaurerCopieEnFlux(
  source: SourceCopie,
  utilisateur: string,
  nomCopie: string,
): Promise<ResultatRestaurationCopie> {
  const noms = [...TABLES_MODULES, TABLE_COMPTES, TABLE_JOURNAL, TABLE_FORMATION, TABLE_META, TABLE_PARAMETRES];
  const vues = new Set<string>();
  const lignes = new Map<string, number>();
  const comptes: Compte[] = [];
  let journal: AuditEntry[] = [];
  let structure: Ligne | undefined;
  let application: unknown;
  let version: unknown;
  let total = 0;
  await executer(noms, 'readwrite', async (tx: Transaction) => {
    const brute = transactionBrute(tx);
    let derniere: IDBRequest | null = null;
    let debut = performance.now();
    // Between slices the page gets its turn while the last slice's writes
    // complete; the next slice is parsed from their answer, which keeps the
    // transaction open.
    // `derniere` is always a request made since the last turn (still pending).
    const ceder = async () => {
      if (performance.now() - debut < TRANCHE_MS) return;
      // Parsing with no write queued (the journal's entries) waits on a read.
      await requeteFinie(derniere ?? brute.objectStore(TABLE_META).count());
      derniere = null;
      debut = performance.now();
    };
    for (let m = source.suivant(); m; m = source.suivant()) {
      if ('valeur' in m) {
        if (m.cle === 'application') {
          application = m.valeur;
          if (application !== IDENTIFIANT_PAQUET) break;
        } else if (m.cle === 'structure') structure = estObjet(m.valeur) ? m.valeur : undefined;
        else if (m.cle === 'version_base') version = m.valeur;
        else if (CHAMP_CLE[m.cle]) throw new Error('Copie illisible : « ' + m.cle + ' » manque.');
        continue;
      }
      const champ = CHAMP_CLE[m.cle];
      if (!champ) continue;
      if (m.premier) {
        vues.add(m.cle);
        lignes.set(m.cle, 0);
        if (m.cle === TABLE_JOURNAL) journal = [];
        else {
          if (m.cle === TABLE_COMPTES) comptes.length = 0;
          derniere = brute.objectStore(m.cle).clear();
        }
      }
      for (const l of m.lot) {
        if (!estObjet(l) || typeof l[champ] !== 'string' || l[champ] === '') throw illisible(m.cle, champ);
      }
      lignes.set(m.cle, lignes.get(m.cle)! + m.lot.length);
      if (m.cle === TABLE_JOURNAL) {
        for (const l of m.lot) journal.push(l as unknown as AuditEntry);
      } else {
        const magasin = brute.objectStore(m.cle);
        for (const l of m.lot) derniere = magasin.put(l);
        if (m.cle === TABLE_COMPTES) for (const l of m.lot) comptes.push(l as unknown as Compte);
      }
      await ceder();
    }

    if (application !== IDENTIFIANT_PAQUET) {
      throw new Error('Copie illisible : ce n’est pas une copie de VORELA Kadenzo.');
    }
    if (!(Number(version ?? VERSION_BASE) <= VERSION_BASE)) {
      throw new Error('Copie faite par une version plus récente de VORELA Kadenzo.');
    }
    if (TABLES_MODULES.some((t) => !vues.has(t))) throw new Error('Copie illisible : une table de module manque.');
    for (const cle of [TABLE_COMPTES, TABLE_JOURNAL, TABLE_FORMATION, TABLE_META]) {
      if (!vues.has(cle)) throw new Error('Copie illisible : « ' + cle + ' » manque.');
    }
    // The chain is checked in slices too, the page handed back between them.
    journal.sort(comparerEntrees);
    let attendu = HASH_INITIAL;
    const journalBrut = brute.objectStore(TABLE_JOURNAL);
    for (const e of journal) {
      if (e.hash_precedent !== attendu || hashEntree(e) !== e.hash_courant) {
        throw new Error('Copie illisible : la chaîne de son journal est rompue.');
      }
      attendu = e.hash_courant;
      await ceder();
    }
    for (const t of TABLES_MODULES) total += lignes.get(t)!;

    const parametres = brute.objectStore(TABLE_PARAMETRES);
    parametres.clear();
    if (structure) parametres.put({ cle: CLE_STRUCTURE, valeur: structure });
    derniere = null;
    // The device's journal is kept when it already holds the copy's last
    // entry (it continues the copy's chain); otherwise the copy's comes back.
    const dernier = journal[journal.length - 1];
    const continue_ = dernier !== undefined && (await tx.objectStore(TABLE_JOURNAL).get(dernier.id)) !== undefined;
    if (!continue_) {
      derniere = journalBrut.clear();
      for (const e of journal) {
        derniere = journalBrut.put(e);
        await ceder();
      }
    }
    await ajouterJournalDans(
      tx,
      utilisateur,
      'RESTAURATION_COPIE_AUTO',
      nomCopie,
      'tables=' + CATALOGUE.length + ';lignes=' + total,
    );
  });
  return {
    tablesRestaurees: CATALOGUE.length,
    lignesRestaurees: total,
    comptes,
    structure: structure ? (structureSurDefauts(structure) as unknown as Ligne) : undefined,
  };
}
