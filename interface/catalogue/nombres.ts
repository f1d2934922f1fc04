// Whole amounts with a currency, and the text of "entier" / "montant" inputs.

/** Currency shown when the organisation has set none. */
export const DEVISE_PAR_DEFAUT = 'FCFA';

/** Spaces that users and other programs put between digit groups. */
const ESPACES = /[ \u00A0\u202F]/g;

/** Digits of a non-negative whole number grouped by three with ordinary spaces. */
export function grouperChiffres(entier: number): string {
  const chiffres = entier < 1e21 ? String(entier) : BigInt(entier).toString();
  return chiffres.replace(/\B(?=(\d{3})+(?!\d))/g, ' ');
}

/**
 * 1234567 → "1 234 567 FCFA". The value is rounded to the nearest integer,
 * halves upwards (2.5 → 3, −2.5 → −2); anything that is not a finite number
 * counts as 0.
 */
export function formaterMontant(valeur: unknown, devise: string = DEVISE_PAR_DEFAUT): string {
  let n = Number(valeur);
  if (!Number.isFinite(n)) n = 0;
  const arrondi = Math.round(n);
  const signe = arrondi < 0 ? '-' : '';
  return signe + grouperChiffres(Math.abs(arrondi)) + ' ' + devise;
}

/**
 * Text shown in an "entier" or "montant" input: raw while it has the focus,
 * the integer part grouped by three (no currency) otherwise.
 */
export function afficherNombreSaisi(valeur: unknown, focus: boolean): string {
  if (valeur === undefined || valeur === null || valeur === '') return '';
  const texte = String(valeur);
  if (focus) return texte;
  const nettoye = texte.replace(ESPACES, '').replace(',', '.');
  const n = nettoye === '' ? NaN : Number(nettoye);
  if (!Number.isFinite(n)) return texte;
  return (n < 0 ? '-' : '') + grouperChiffres(Math.trunc(Math.abs(n)));
}

/**
 * Value stored when the user types in a numeric input: a number, or the
 * empty text. Only digits and "-" are kept, so "12,5" gives 125 and "1-2"
 * gives the empty text.
 */
export function lireNombreSaisi(texte: string): number | '' {
  const garde = String(texte ?? '')
    .replace(ESPACES, '')
    .replace(',', '.')
    .replace(/[^0-9-]/g, '');
  if (garde === '' || garde === '-' || garde === '.' || garde === '-.') return '';
  const n = Number(garde);
  return Number.isFinite(n) ? n : '';
}
