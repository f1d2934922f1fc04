// Calendar dates in the French day/month/year form "JJ/MM/AAAA".
// Records always hold that form; ISO (AAAA-MM-JJ) is only a validation
// result and the exchange format of the system date picker.

export interface ResultatDate {
  valide: boolean;
  erreur?: string;
  /** AAAA-MM-JJ, with the digits as typed; only when valid. */
  iso?: string;
}

/** The months' names, January first, as French text writes them. */
export const NOMS_MOIS: readonly string[] = [
  'janvier',
  'février',
  'mars',
  'avril',
  'mai',
  'juin',
  'juillet',
  'août',
  'septembre',
  'octobre',
  'novembre',
  'décembre',
];

export const MESSAGE_FORMAT_DATE = 'Format attendu : JJ/MM/AAAA (ex. 20/11/2026).';
export const MESSAGE_MOIS = 'Le mois doit être compris entre 01 et 12.';
export const MESSAGE_ANNEE = "L'année doit être comprise entre 1900 et 2100.";
export const MESSAGE_JOUR = 'Le jour doit être compris entre 01 et 31.';
export const MESSAGE_DATE_OBLIGATOIRE = 'La date est obligatoire (format JJ/MM/AAAA).';

/** "La date 31/04/2026 n'existe pas dans le calendrier." */
export function messageDateInexistante(texte: string): string {
  return 'La date ' + texte + " n'existe pas dans le calendrier.";
}

const FORME_FR = /^(\d{2})\/(\d{2})\/(\d{4})$/;
const DEBUT_ISO = /^(\d{4})-(\d{2})-(\d{2})/;

/** Gregorian leap-year rule. */
export function estBissextile(annee: number): boolean {
  return (annee % 4 === 0 && annee % 100 !== 0) || annee % 400 === 0;
}

/** Number of days of a month (1–12) of a year. */
export function joursDansMois(annee: number, mois: number): number {
  if (mois === 2) return estBissextile(annee) ? 29 : 28;
  return [4, 6, 9, 11].includes(mois) ? 30 : 31;
}

/** Strict validation of a complete date. */
export function validerDate(texte: string): ResultatDate {
  const t = String(texte ?? '').trim();
  const m = FORME_FR.exec(t);
  if (!m) return { valide: false, erreur: MESSAGE_FORMAT_DATE };
  const [, jj, mm, aaaa] = m;
  const jour = Number(jj);
  const mois = Number(mm);
  const annee = Number(aaaa);
  if (mois < 1 || mois > 12) return { valide: false, erreur: MESSAGE_MOIS };
  if (annee < 1900 || annee > 2100) return { valide: false, erreur: MESSAGE_ANNEE };
  if (jour < 1 || jour > joursDansMois(annee, mois)) {
    return { valide: false, erreur: messageDateInexistante(t) };
  }
  return { valide: true, iso: aaaa + '-' + mm + '-' + jj };
}

/** Validation while the user types: checks the day and month as soon as they are typed. */
export function validerDateEnCours(texte: string, obligatoire: boolean): { valide: boolean; erreur?: string } {
  const t = String(texte ?? '').trim();
  if (t === '') {
    return obligatoire ? { valide: false, erreur: MESSAGE_DATE_OBLIGATOIRE } : { valide: true };
  }
  const chiffres = t.replace(/\D/g, '');
  if (chiffres.length >= 2) {
    const jour = Number(chiffres.slice(0, 2));
    if (jour < 1 || jour > 31) return { valide: false, erreur: MESSAGE_JOUR };
  }
  if (chiffres.length >= 4) {
    const mois = Number(chiffres.slice(2, 4));
    if (mois < 1 || mois > 12) return { valide: false, erreur: MESSAGE_MOIS };
  }
  if (t.length === 10) {
    const r = validerDate(t);
    return r.valide ? { valide: true } : { valide: false, erreur: r.erreur };
  }
  return { valide: true };
}

/**
 * Typing mask: an ISO date (pasted or from the system picker) becomes
 * JJ/MM/AAAA; otherwise the first eight digits are kept and the slashes are
 * inserted as the third and fifth digits arrive (29 stays 29, 291 gives 29/1).
 */
export function masquerDate(texte: string): string {
  const brut = String(texte ?? '');
  if (DEBUT_ISO.test(brut.trim())) return isoVersFr(brut);
  const c = brut.replace(/\D/g, '').slice(0, 8);
  if (c.length <= 2) return c;
  if (c.length <= 4) return c.slice(0, 2) + '/' + c.slice(2);
  return c.slice(0, 2) + '/' + c.slice(2, 4) + '/' + c.slice(4);
}

/** Character range [start, end) of the day, month or year under the caret. */
export function segmentDate(position: number): [number, number] {
  if (position <= 2) return [0, 2];
  if (position <= 5) return [3, 5];
  return [6, 10];
}

/** ISO date (anything after it, such as a time, is dropped) to JJ/MM/AAAA; other texts unchanged. */
export function isoVersFr(texte: string): string {
  const m = DEBUT_ISO.exec(String(texte ?? '').trim());
  if (!m) return texte;
  return m[3] + '/' + m[2] + '/' + m[1];
}

function deuxChiffres(n: number): string {
  return String(n).padStart(2, '0');
}

/** Writes a local calendar date as JJ/MM/AAAA. */
export function dateVersFr(date: Date): string {
  return (
    deuxChiffres(date.getDate()) +
    '/' +
    deuxChiffres(date.getMonth() + 1) +
    '/' +
    String(date.getFullYear()).padStart(4, '0')
  );
}

/** Today's local date as JJ/MM/AAAA. */
export function dateDuJour(): string {
  return dateVersFr(new Date());
}
