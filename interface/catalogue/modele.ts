// Rules shared by every module: money fields, defaults of a new record,
// computed fields, record numbers and the shapes of key figures.

import { dateDuJour } from './dates';
import { compilerFormule, nombreFormule } from './formules';
import type { FieldDescriptor, IndicatorDescriptor, ModuleDescriptor, ValeursFiche } from './types';

/** Status value that amount key figures leave out. */
export const STATUT_ANNULE = 'Annulée';

/**
 * A money field: type "montant", or "calcule" with a key containing total,
 * reste, valeur, montant, cout or recette. Money fields are formatted,
 * sorted numerically and summed.
 */
export function estChampMontant(champ: Pick<FieldDescriptor, 'cle' | 'type'>): boolean {
  if (champ.type === 'montant') return true;
  return champ.type === 'calcule' && /total|reste|valeur|montant|cout|recette/.test(champ.cle);
}

/** The module's status field: its first field of type "statut". */
export function champStatut(module: ModuleDescriptor): FieldDescriptor | undefined {
  return module.champs.find((c) => c.type === 'statut');
}

/** The field of a module with that key. */
export function champParCle(module: ModuleDescriptor, cle: string): FieldDescriptor | undefined {
  return module.champs.find((c) => c.cle === cle);
}

/**
 * Record number: prefix, "-", the four-digit year, "-" and the last four
 * decimal digits of the time in milliseconds (VEN-2026-4821). The numbers
 * repeat every 10 seconds; no uniqueness check is made.
 */
export function numeroFiche(prefixe: string, maintenantMs: number = Date.now()): string {
  const annee = String(new Date(maintenantMs).getFullYear()).padStart(4, '0');
  const quatre = String(Math.trunc(Math.abs(maintenantMs)))
    .padStart(4, '0')
    .slice(-4);
  return prefixe + '-' + annee + '-' + quatre;
}

/** `auto` rule giving a record number with this prefix; the rule carries its prefix. */
export function autoNumero(prefixe: string): (() => string) & { readonly prefixeNumero: string } {
  return Object.assign(() => numeroFiche(prefixe), { prefixeNumero: prefixe });
}

/** The module's record-number field (its first field numbered by `autoNumero`) and its prefix. */
export function champNumero(module: ModuleDescriptor): { champ: FieldDescriptor; prefixe: string } | undefined {
  for (const champ of module.champs) {
    const prefixe = (champ.auto as { prefixeNumero?: unknown } | undefined)?.prefixeNumero;
    if (typeof prefixe === 'string') return { champ, prefixe };
  }
  return undefined;
}

/**
 * The next free record number of a year: one more than the highest
 * "PREFIXE-AAAA-n" among the given numbers (other shapes are ignored), at
 * least four digits (VEN-2026-0001 in an empty year).
 */
export function prochainNumeroLibre(prefixe: string, annee: number, existants: Iterable<unknown>): string {
  const debut = prefixe + '-' + String(annee).padStart(4, '0') + '-';
  let plusHaut = 0;
  for (const v of existants) {
    if (typeof v !== 'string' || !v.startsWith(debut)) continue;
    const reste = v.slice(debut.length);
    if (/^\d{1,9}$/.test(reste)) plusHaut = Math.max(plusHaut, Number(reste));
  }
  return debut + String(plusHaut + 1).padStart(4, '0');
}

/**
 * A source of successive free numbers for one module and year: each call
 * gives the next number not yet given nor among the existing ones.
 */
export function distributeurNumeros(prefixe: string, annee: number, existants: Iterable<unknown>): () => string {
  const pris: unknown[] = [...existants];
  return () => {
    const n = prochainNumeroLibre(prefixe, annee, pris);
    pris.length = 0;
    pris.push(n);
    return n;
  };
}

/** `auto` rule giving today's date. */
export const autoAujourdhui: () => string = () => dateDuJour();

/**
 * Default value of one field in a new record: its `auto` value; else today
 * for a date; else the first option of a select or status field; else "".
 */
export function valeurParDefaut(champ: FieldDescriptor): unknown {
  if (champ.auto) return champ.auto();
  if (champ.type === 'date') return dateDuJour();
  if ((champ.type === 'select' || champ.type === 'statut') && champ.options && champ.options.length > 0) {
    return champ.options[0];
  }
  return '';
}

/** Default values of a new record, field by field in order. */
export function valeursParDefaut(module: ModuleDescriptor): ValeursFiche {
  const valeurs: ValeursFiche = {};
  for (const champ of module.champs) valeurs[champ.cle] = valeurParDefaut(champ);
  return valeurs;
}

/**
 * Gives its default to every field whose value is absent or the empty text
 * (a draft reopened in the create form); other values are kept.
 */
export function completerValeursParDefaut(module: ModuleDescriptor, valeurs: ValeursFiche): ValeursFiche {
  const resultat: ValeursFiche = { ...valeurs };
  for (const champ of module.champs) {
    const v = resultat[champ.cle];
    if (v === undefined || v === null || v === '') resultat[champ.cle] = valeurParDefaut(champ);
  }
  return resultat;
}

/**
 * Evaluates the computed fields in field order on a copy of the values; each
 * result is written before the next formula runs, so a formula may use a
 * computed value that comes earlier.
 */
export function evaluerChampsCalcules(module: ModuleDescriptor, valeurs: ValeursFiche): ValeursFiche {
  const resultat: ValeursFiche = { ...valeurs };
  for (const champ of module.champs) {
    if (champ.type === 'calcule' && champ.calcule) resultat[champ.cle] = champ.calcule(resultat);
  }
  return resultat;
}

/** A "calcule" field whose operation is compiled from its formula text. */
export function champCalcule(
  champ: Omit<FieldDescriptor, 'type' | 'calcule' | 'formule'>,
  formule: string,
): FieldDescriptor {
  return { ...champ, type: 'calcule', formule, calcule: compilerFormule(formule) };
}

function valeurStatut(fiche: ValeursFiche, cleStatut: string): string {
  const v = fiche[cleStatut];
  return v === undefined || v === null ? '' : String(v);
}

/** Key figure: the number of records. */
export function indicateurNombre(libelle: string): IndicatorDescriptor {
  return { libelle, estMontant: false, formule: (fiches) => fiches.length };
}

/** Key figure: the number of records whose status equals one option. */
export function indicateurNombreStatut(libelle: string, option: string, cleStatut = 'statut'): IndicatorDescriptor {
  return {
    libelle,
    estMontant: false,
    formule: (fiches) => fiches.filter((f) => valeurStatut(f, cleStatut) === option).length,
  };
}

/**
 * Key figure: the sum of one numeric field (missing or non-numeric as 0)
 * over the records whose status is not "Annulée".
 */
export function indicateurSomme(libelle: string, cle: string, cleStatut = 'statut'): IndicatorDescriptor {
  return {
    libelle,
    estMontant: true,
    formule: (fiches) =>
      fiches.reduce(
        (somme, f) => (valeurStatut(f, cleStatut) === STATUT_ANNULE ? somme : somme + nombreFormule(f[cle])),
        0,
      ),
  };
}

export interface ValeurIndicateur {
  libelle: string;
  estMontant: boolean;
  valeur: number;
}

/** Evaluates the key figures of a module on the given records. */
export function evaluerIndicateurs(module: ModuleDescriptor, fiches: readonly ValeursFiche[]): ValeurIndicateur[] {
  return module.indicateurs.map((ind) => ({
    libelle: ind.libelle,
    estMontant: ind.estMontant === true,
    valeur: ind.formule(fiches),
  }));
}

/** Id of an example record: "ex-" + module id + "-" + ordinal from 1 (ex-module2-3). */
export function idExemple(module: Pick<ModuleDescriptor, 'id'>, ordinal: number): string {
  return 'ex-' + module.id + '-' + ordinal;
}
