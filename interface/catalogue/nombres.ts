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

/** Largest whole number a numeric input accepts (a trillion less one). */
export const NOMBRE_SAISI_MAX = 999_999_999_999;

export const MESSAGE_NOMBRE_DECIMAL = 'Saisissez un nombre entier (sans virgule).';
export const MESSAGE_NOMBRE_TROP_GRAND = 'Valeur trop élevée : 999 999 999 999 au maximum.';

export type LectureNombre = { valeur: number | ''; erreur?: undefined } | { valeur?: undefined; erreur: string };

/**
 * Reading of what the user typed in an "entier" or "montant" input. Group
 * spaces are ignored and letters dropped; the first "," or "." starts a
 * decimal part, which may only hold zeros ("12," and "12,0" read as 12): a
 * real fraction is refused, never rounded nor glued to the whole part. A
 * value beyond `NOMBRE_SAISI_MAX` is refused too, before a number would lose
 * digits. An empty entry, "-" or "1-2" reads as the empty text.
 */
export function analyserNombreSaisi(texte: string): LectureNombre {
  const sansEspaces = String(texte ?? '')
    .replace(ESPACES, '')
    .replace(',', '.');
  const point = sansEspaces.indexOf('.');
  const entiere = point < 0 ? sansEspaces : sansEspaces.slice(0, point);
  if (point >= 0 && /[1-9]/.test(sansEspaces.slice(point + 1).replace(/[^0-9]/g, ''))) {
    return { erreur: MESSAGE_NOMBRE_DECIMAL };
  }
  const garde = entiere.replace(/[^0-9-]/g, '');
  if (garde === '' || garde === '-') return { valeur: '' };
  if (!/^-?\d+$/.test(garde)) return { valeur: '' };
  if (garde.replace(/^-?0*/, '').length > 12) return { erreur: MESSAGE_NOMBRE_TROP_GRAND };
  const n = Number(garde);
  return Math.abs(n) > NOMBRE_SAISI_MAX ? { erreur: MESSAGE_NOMBRE_TROP_GRAND } : { valeur: n === 0 ? 0 : n };
}

/**
 * Value stored when the user types in a numeric input: a number, or the
 * empty text (also for an entry `analyserNombreSaisi` refuses, so a fraction
 * never becomes a larger whole number).
 */
export function lireNombreSaisi(texte: string): number | '' {
  const lu = analyserNombreSaisi(texte);
  return lu.erreur === undefined ? lu.valeur : '';
}
