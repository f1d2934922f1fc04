// The displayed list of a module: loading order, search, status filter,
// stable sort, the records behind the key figures, the heading count and the
// totals row of the phone table. Pure functions over records and descriptors.

import {
  STATUT_ANNULE,
  champParCle,
  champStatut,
  estChampMontant,
  formaterMontant,
  type ColonneMobile,
  type ModuleDescriptor,
  type SensTri,
  type ValeursFiche,
} from '../catalogue';
import { filtrerPeriode, type PeriodeListe } from './periode';

/** Filter value that keeps every status. */
export const FILTRE_TOUS = 'TOUS';

export interface CritereListe {
  recherche: string;
  filtreStatut: string;
  /** Period on the module's main date; every date when absent. */
  periode?: PeriodeListe;
  triColonne: string | null;
  triSens: SensTri;
}

const texte = (v: unknown): string => (v === undefined || v === null ? '' : String(v));

/**
 * Records of a table as the workspace shows them before any sort: those of
 * the current mode (training or not; a record without the flag is not a
 * training record), most recently changed first.
 */
export function fichesDuMode(fiches: readonly ValeursFiche[], formation: boolean): ValeursFiche[] {
  const gardees = fiches.filter((f) => (f.est_formation === true) === formation);
  const cles = new Map<ValeursFiche, string>();
  for (const f of gardees) cles.set(f, texte(f.modifie_le));
  // Text comparison, not collation: ISO timestamps sort by their characters.
  return gardees.sort((a, b) => {
    const x = cles.get(a) as string;
    const y = cles.get(b) as string;
    return x < y ? 1 : x > y ? -1 : 0;
  });
}

/** Canonical decomposition, accents removed, lower case, trimmed. */
export function normaliserRecherche(t: string): string {
  return t
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .toLowerCase()
    .trim();
}

// A record object is never changed in place once loaded, so its searchable
// text can be kept beside it for the life of the object.
const textesRecherche = new WeakMap<object, string>();

/** All values of a record (system fields included) joined by spaces, normalised. */
export function texteRecherche(fiche: ValeursFiche): string {
  let t = textesRecherche.get(fiche);
  if (t === undefined) {
    t = normaliserRecherche(Object.values(fiche).map(texte).join(' '));
    textesRecherche.set(fiche, t);
  }
  return t;
}

const collation = new Intl.Collator('fr');

/** "JJ/MM/AAAA" → "AAAA-MM-JJ"; any other text unchanged. */
export function cleDate(valeur: unknown): string {
  const t = texte(valeur);
  const m = /^(\d{2})\/(\d{2})\/(\d{4})$/.exec(t.trim());
  return m ? m[3] + '-' + m[2] + '-' + m[1] : t;
}

function cleNombre(valeur: unknown): number {
  if (valeur === undefined || valeur === null || valeur === '') return 0;
  const n = Number(valeur);
  return Number.isFinite(n) ? n : 0;
}

/**
 * Sort keys of one column as numbers that order like its values: amounts and
 * counts themselves; for dates and texts, the rank of each distinct value
 * (dates as year-month-day, texts by French collation). Ranking the distinct
 * values keeps the costly collation to one pass over them.
 */
export function clesDeTri(module: ModuleDescriptor, fiches: readonly ValeursFiche[], colonne: string): Float64Array {
  let parColonne = clesEnCache.get(fiches);
  if (!parColonne) clesEnCache.set(fiches, (parColonne = new Map()));
  let cles = parColonne.get(module.id + '/' + colonne);
  if (!cles) parColonne.set(module.id + '/' + colonne, (cles = calculerClesDeTri(module, fiches, colonne)));
  return cles;
}

// The records of a list never change in place: a reload gives a new array,
// so the keys of an array can be kept as long as the array lives.
const clesEnCache = new WeakMap<readonly ValeursFiche[], Map<string, Float64Array>>();

function calculerClesDeTri(module: ModuleDescriptor, fiches: readonly ValeursFiche[], colonne: string): Float64Array {
  const champ = champParCle(module, colonne);
  const cles = new Float64Array(fiches.length);
  if (champ && (estChampMontant(champ) || champ.type === 'entier')) {
    fiches.forEach((f, i) => (cles[i] = cleNombre(f[colonne])));
    return cles;
  }
  const enDate = champ?.type === 'date';
  const textes = fiches.map((f) => (enDate ? cleDate(f[colonne]) : texte(f[colonne])));
  const distincts = [...new Set(textes)];
  if (enDate) distincts.sort((x, y) => (x < y ? -1 : x > y ? 1 : 0));
  else distincts.sort(collation.compare);
  const rangs = new Map<string, number>();
  distincts.forEach((t, r) => {
    // Texts that collate as equal share one rank, so the loading order decides between them.
    rangs.set(
      t,
      r > 0 && !enDate && collation.compare(distincts[r - 1], t) === 0 ? (rangs.get(distincts[r - 1]) as number) : r,
    );
  });
  textes.forEach((t, i) => (cles[i] = rangs.get(t) as number));
  return cles;
}

/** Stable sort: records with equal values keep their order, in both directions. */
export function trierFiches(
  module: ModuleDescriptor,
  fiches: readonly ValeursFiche[],
  colonne: string | null,
  sens: SensTri,
): ValeursFiche[] {
  if (!colonne) return [...fiches];
  const cles = clesDeTri(module, fiches, colonne);
  const signe = sens === 'desc' ? -1 : 1;
  const ordre = Array.from(fiches.keys());
  ordre.sort((a, b) => signe * (cles[a] - cles[b]) || a - b);
  return ordre.map((i) => fiches[i]);
}

/** Search and status filter, in loading order. */
export function filtrerFiches(
  module: ModuleDescriptor,
  fiches: readonly ValeursFiche[],
  recherche: string,
  filtreStatut: string,
): ValeursFiche[] {
  const statut = champStatut(module);
  const cherche = normaliserRecherche(recherche);
  return fiches.filter((f) => {
    if (filtreStatut !== FILTRE_TOUS && !(statut && texte(f[statut.cle]) === filtreStatut)) return false;
    return cherche === '' || texteRecherche(f).includes(cherche);
  });
}

/** A filtered list and what it was filtered from, to narrow on the next keystroke. */
export interface FiltreRetenu {
  source: readonly ValeursFiche[];
  filtreStatut: string;
  /** The normalised search. */
  cherche: string;
  resultat: ValeursFiche[];
}

/**
 * `filtrerFiches` over `source`, starting from the previous result when it
 * came from the same records and status and the new search contains the
 * previous one (every record it keeps was kept then): typing narrows the
 * last list instead of the whole table.
 */
export function filtrerEnAffinant(
  module: ModuleDescriptor,
  source: readonly ValeursFiche[],
  recherche: string,
  filtreStatut: string,
  precedent: FiltreRetenu | null,
): FiltreRetenu {
  const cherche = normaliserRecherche(recherche);
  const affinable =
    precedent !== null &&
    precedent.source === source &&
    precedent.filtreStatut === filtreStatut &&
    cherche.includes(precedent.cherche);
  const resultat = filtrerFiches(module, affinable ? precedent.resultat : source, recherche, filtreStatut);
  return { source, filtreStatut, cherche, resultat };
}

/** The displayed list: filtered, then sorted. */
export function listeAffichee(
  module: ModuleDescriptor,
  fiches: readonly ValeursFiche[],
  critere: CritereListe,
): ValeursFiche[] {
  const gardees = filtrerFiches(
    module,
    filtrerPeriode(module, fiches, critere.periode),
    critere.recherche,
    critere.filtreStatut,
  );
  return trierFiches(module, gardees, critere.triColonne, critere.triSens);
}

/** A heading click: the sorted column toggles its direction, another column sorts ascending. */
export function basculerTri(
  critere: Pick<CritereListe, 'triColonne' | 'triSens'>,
  colonne: string,
): { triColonne: string; triSens: SensTri } {
  if (critere.triColonne === colonne) {
    return { triColonne: colonne, triSens: critere.triSens === 'asc' ? 'desc' : 'asc' };
  }
  return { triColonne: colonne, triSens: 'asc' };
}

/**
 * Records given to the key figures: the displayed records that are not
 * examples, or all of them when none is an ordinary record.
 */
export function fichesPourIndicateurs(affichees: readonly ValeursFiche[]): readonly ValeursFiche[] {
  const ordinaires = affichees.filter((f) => f.est_exemple !== true);
  return ordinaires.length > 0 ? ordinaires : affichees;
}

/** "3 éléments (exemples) · Lecture seule" under the module heading. */
export function libelleCompte(affichees: readonly ValeursFiche[], peutEcrire: boolean): string {
  const n = affichees.length;
  let t = n + (n > 1 ? ' éléments' : ' élément');
  if (n > 0 && affichees.every((f) => f.est_exemple === true)) t += ' (exemples)';
  if (!peutEcrire) t += ' · Lecture seule';
  return t;
}

/**
 * Cells of the totals row of the phone table: "Total (n)" under the first
 * column, the sum of each other money column, and empty cells elsewhere.
 * Null when no column holds money or nothing is displayed.
 */
export function ligneTotaux(
  colonnes: readonly ColonneMobile[],
  affichees: readonly ValeursFiche[],
  devise: string,
  cleStatut?: string,
): string[] | null {
  if (affichees.length === 0 || !colonnes.some((c) => c.estArgent)) return null;
  // Like the key figures: cancelled records are listed but not added.
  const comptees = cleStatut ? affichees.filter((f) => f[cleStatut] !== STATUT_ANNULE) : affichees;
  const annulees = affichees.length - comptees.length;
  return colonnes.map((c, i) => {
    if (i === 0)
      return 'Total (' + affichees.length + ')' + (annulees > 0 ? ' — hors ' + annulees + ' annulée(s)' : '');
    if (!c.estArgent) return '';
    let somme = 0;
    for (const f of comptees) {
      const v = f[c.cle];
      const n = v === '' || v === null || v === undefined ? NaN : Number(v);
      if (Number.isFinite(n)) somme += n;
    }
    return formaterMontant(Math.round(somme * 100) / 100, devise);
  });
}

/** Reference of a record in the sheet title: its first list column, else the first 8 characters of its id. */
export function referenceFiche(module: ModuleDescriptor, fiche: ValeursFiche): string {
  const premiere = module.colonnes[0];
  const v = premiere ? texte(fiche[premiere]).trim() : '';
  return v !== '' ? v : texte(fiche.id).slice(0, 8);
}

/** Text of a cell: money in money format (missing as 0), other values as text. */
export function texteCellule(module: ModuleDescriptor, cle: string, fiche: ValeursFiche, devise: string): string {
  const champ = champParCle(module, cle);
  if (champ && estChampMontant(champ)) return formaterMontant(fiche[cle] ?? 0, devise);
  return texte(fiche[cle]);
}

/** Number of list columns the wide table shows. */
export const COLONNES_LARGES = 6;
