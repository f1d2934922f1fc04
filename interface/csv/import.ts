// CSV rows to new records of a module: column mapping by key or label,
// number reading, computed fields and `auto` values, then the saves, one
// row after the other, each through the caller's write path.

import type { ModuleDescriptor, ValeursFiche } from '../catalogue';
import { decoderCsv, lireTableauCsv, type Encodage } from './lecture';

export const MESSAGE_IMPORT_REFUSE = 'Rôle Lecteur : import CSV refusé.';
export const MESSAGE_CSV_VIDE = 'Le fichier CSV ne contient aucune donnée à importer.';
export const MESSAGE_CSV_ILLISIBLE = "Impossible de lire ce fichier CSV. Vérifiez l'encodage UTF-8 et les colonnes.";
export const TYPES_ACCEPTES_CSV = '.csv,text/csv';

/**
 * For each field key, the column its value is read from: the header cell,
 * in lower case, names the first field whose key or label (lower case)
 * equals it. When two columns name one field, the later one wins.
 */
export function correspondanceColonnes(module: ModuleDescriptor, entetes: readonly string[]): Map<string, number[]> {
  const parCle = new Map<string, number[]>();
  entetes.forEach((entete, colonne) => {
    const nom = entete.toLowerCase();
    const champ = module.champs.find((c) => c.cle.toLowerCase() === nom || c.libelle.toLowerCase() === nom);
    if (!champ) return;
    const colonnes = parCle.get(champ.cle) ?? [];
    colonnes.push(colonne);
    parCle.set(champ.cle, colonnes);
  });
  return parCle;
}

/**
 * A number cell: every white space removed (grouping spaces included), the
 * first "," read as the decimal point; 0 when the rest is not a finite
 * number, and for an empty cell.
 */
export function lireNombreCsv(cellule: string): number {
  const n = Number(cellule.replace(/\s/g, '').replace(',', '.'));
  return Number.isFinite(n) ? n : 0;
}

/**
 * The record of one data row: the mapped cells (numbers for "entier" and
 * "montant" fields, text otherwise), then, field by field in order, each
 * computed field on the record built so far and the `auto` value of any
 * other field left absent or empty. Fields without `auto` stay absent.
 */
export function ficheDepuisLigne(
  module: ModuleDescriptor,
  colonnes: ReadonlyMap<string, readonly number[]>,
  cellules: readonly string[],
): ValeursFiche {
  const fiche: ValeursFiche = { est_exemple: false };
  for (const champ of module.champs) {
    for (const colonne of colonnes.get(champ.cle) ?? []) {
      if (colonne >= cellules.length) continue;
      const cellule = cellules[colonne];
      fiche[champ.cle] = champ.type === 'entier' || champ.type === 'montant' ? lireNombreCsv(cellule) : cellule;
    }
  }
  for (const champ of module.champs) {
    if (champ.type === 'calcule') {
      if (champ.calcule) fiche[champ.cle] = champ.calcule(fiche);
    } else if (champ.auto) {
      const v = fiche[champ.cle];
      if (v === undefined || v === null || v === '') fiche[champ.cle] = champ.auto();
    }
  }
  return fiche;
}

export type PreparationImport =
  | { ok: true; fiches: ValeursFiche[]; encodage: Encodage }
  | { ok: false; message: string };

/**
 * The records a file would create, nothing saved yet. A file that is not
 * text, or whose header names no field of the module, is refused as
 * unreadable; one without a data row as empty.
 */
export function preparerImport(module: ModuleDescriptor, octets: Uint8Array): PreparationImport {
  const decode = decoderCsv(octets);
  if (!decode.ok) return { ok: false, message: MESSAGE_CSV_ILLISIBLE };
  const { entetes, lignes } = lireTableauCsv(decode.texte);
  if (lignes.length === 0) return { ok: false, message: MESSAGE_CSV_VIDE };
  const colonnes = correspondanceColonnes(module, entetes);
  if (colonnes.size === 0) return { ok: false, message: MESSAGE_CSV_ILLISIBLE };
  return { ok: true, fiches: lignes.map((cellules) => ficheDepuisLigne(module, colonnes, cellules)), encodage: decode.encodage };
}

/** "Import CSV : 200 / 10000 lignes…" */
export function ligneProgression(faites: number, total: number): string {
  return 'Import CSV : ' + faites + ' / ' + total + ' lignes…';
}

/** Message after the last row: rows saved, rows refused, and the encoding when it was not UTF-8. */
export function messageImport(importees: number, refusees: number, encodage: Encodage): string {
  let m = importees + ' ligne(s) importée(s) depuis le fichier CSV.';
  if (refusees > 0) m += ' ' + refusees + ' ligne(s) refusée(s).';
  if (encodage === 'windows-1252') m += ' Fichier lu en Windows-1252 (encodage des tableurs en français) : accents conservés.';
  return m;
}

/** One row's save answer: saved, or declined by the write path (the row is skipped). */
export type IssueLigne = 'enregistree' | 'refusee';

export interface EcrivainImport {
  /** Saves one record; throws when the store itself fails (the import stops). */
  uneFiche(fiche: ValeursFiche): Promise<IssueLigne>;
  /**
   * Optional: saves several records together, all or none. A failed batch
   * is saved again row by row, so that a refused row is skipped alone.
   */
  plusieurs?(fiches: readonly ValeursFiche[]): Promise<void>;
}

export interface ResultatImport {
  importees: number;
  refusees: number;
  /** The store failed: rows saved before stay, the rest was not saved. */
  echec: boolean;
}

/** Rows per batch, and between two progress reports. */
export const TAILLE_LOT_IMPORT = 200;

/**
 * Saves the records in order. Progress is reported after each batch, and
 * the event loop is given a turn then, so the interface keeps answering.
 */
export async function importerFiches(
  fiches: readonly ValeursFiche[],
  ecrivain: EcrivainImport,
  progression: (faites: number, total: number) => void = () => {},
  taille: number = TAILLE_LOT_IMPORT,
): Promise<ResultatImport> {
  const r: ResultatImport = { importees: 0, refusees: 0, echec: false };
  for (let debut = 0; debut < fiches.length; debut += taille) {
    const lot = fiches.slice(debut, debut + taille);
    let fait = false;
    if (ecrivain.plusieurs) {
      try {
        await ecrivain.plusieurs(lot);
        r.importees += lot.length;
        fait = true;
      } catch {
        // Row by row below.
      }
    }
    if (!fait) {
      for (const fiche of lot) {
        try {
          if ((await ecrivain.uneFiche(fiche)) === 'enregistree') r.importees++;
          else r.refusees++;
        } catch (e) {
          console.error(e);
          r.echec = true;
          return r;
        }
      }
    }
    progression(Math.min(debut + taille, fiches.length), fiches.length);
    await new Promise((ok) => setTimeout(ok, 0));
  }
  return r;
}
