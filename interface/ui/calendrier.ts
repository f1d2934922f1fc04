// Month grid of the date field's calendar panel (weeks begin on Monday).

import { joursDansMois, validerDate } from '../catalogue';

export const NOMS_MOIS = [
  'Janvier',
  'Février',
  'Mars',
  'Avril',
  'Mai',
  'Juin',
  'Juillet',
  'Août',
  'Septembre',
  'Octobre',
  'Novembre',
  'Décembre',
] as const;

export const JOURS_SEMAINE = ['Lu', 'Ma', 'Me', 'Je', 'Ve', 'Sa', 'Di'] as const;

/** First and last years of the year list. */
export const ANNEE_MIN = 1920;
export const ANNEE_MAX = 2050;

/** A shown month: year and month index 0–11. */
export interface VueMois {
  annee: number;
  mois: number;
}

function borner(annee: number): number {
  return Math.min(ANNEE_MAX, Math.max(ANNEE_MIN, annee));
}

/** The month the panel opens on: the field's valid date, else the current month. */
export function vueInitiale(valeur: string, aujourdhui: Date = new Date()): VueMois {
  const r = validerDate(valeur);
  if (r.valide && r.iso) {
    const [a, m] = r.iso.split('-').map(Number);
    return { annee: borner(a), mois: m - 1 };
  }
  return { annee: borner(aujourdhui.getFullYear()), mois: aujourdhui.getMonth() };
}

/** Ten years back ("-10a"), not before the first year of the list. */
export function dixAnsAvant(vue: VueMois): VueMois {
  return { ...vue, annee: borner(vue.annee - 10) };
}

/** Ten years on ("+10a"), not after the last year of the list. */
export function dixAnsApres(vue: VueMois): VueMois {
  return { ...vue, annee: borner(vue.annee + 10) };
}

/** Cells of the month: empty cells up to the weekday of the 1st, then the days. */
export function grilleMois(vue: VueMois): Array<number | null> {
  const decalage = (new Date(vue.annee, vue.mois, 1).getDay() + 6) % 7;
  const cellules: Array<number | null> = Array(decalage).fill(null);
  const nb = joursDansMois(vue.annee, vue.mois + 1);
  for (let jour = 1; jour <= nb; jour++) cellules.push(jour);
  return cellules;
}

/** The day of a valid date when it lies in the shown month, else null. */
export function jourSelectionne(valeur: string, vue: VueMois): number | null {
  const r = validerDate(valeur);
  if (!r.valide || !r.iso) return null;
  const [a, m, j] = r.iso.split('-').map(Number);
  return a === vue.annee && m - 1 === vue.mois ? j : null;
}

/** JJ/MM/AAAA of a day of the shown month. */
export function texteJour(vue: VueMois, jour: number): string {
  return String(jour).padStart(2, '0') + '/' + String(vue.mois + 1).padStart(2, '0') + '/' + String(vue.annee);
}
