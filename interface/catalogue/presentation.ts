// Short label, placeholder, hint and width estimate of a field, derived from
// its full label. Word boundaries are JavaScript's \b: only A–Z, a–z, 0–9 and
// "_" are word characters, so an accented letter ends a word.

import { DEVISE_PAR_DEFAUT } from './nombres';
import type { FieldDescriptor } from './types';

export interface PresentationChamp {
  /** Label shown by the form and the record sheet (money fields end with "(devise)"). */
  label: string;
  /** The full label. */
  labelComplet: string;
  placeholder: string;
  hint: string;
  /** Full label, " — " and the hint. */
  tooltip: string;
  /** Estimated width in em of the label (with " *" when required). */
  largeurEmEstimee: number;
  /** The field may take half of a phone-width row. */
  compatibleDemiColonne: boolean;
}

/** Example telephone number shown as the placeholder of telephone boxes. */
export const EXEMPLE_TELEPHONE = '+242 06 000 00 00';

/** The key names a telephone number (telephone, tel or whatsapp, any case). */
export function estCleTelephone(cle: string): boolean {
  return /telephone|tel|whatsapp/i.test(cle);
}

const CODES_DEVISE = String.raw`(?:FCFA|XAF|XOF|CDF|USD|EUR|F\s*CFA)`;
const MOT_DEVISE_AFRIQUE = /\b(?:FCFA|XAF|XOF|CDF|F\s*CFA)\b/i;
const DEVISE_ENTRE_PARENTHESES = new RegExp(String.raw`\(\s*` + CODES_DEVISE + String.raw`\s*\)`, 'gi');
const PARENTHESES_AVEC_DEVISE = /\([^)]*(?:FCFA|XAF|XOF|CDF)[^)]*\)/gi;

/** Rewrite rules applied in order to the label (every match replaced). */
const REECRITURES: ReadonlyArray<readonly [RegExp, string]> = [
  [/\s*\([^)]*(?:FCFA|XAF|XOF|CDF|USD|EUR|F\s*CFA)[^)]*\)/gi, ''],
  [/\s*\([^)]*\)/g, ''],
  [/\bNum[ée]ro\s+d['’]/gi, 'N° '],
  [/\bNum[ée]ro\s+de\s+la\s+/gi, 'N° '],
  [/\bNum[ée]ro\s+du\s+/gi, 'N° '],
  [/\bNum[ée]ro\s+de\s+/gi, 'N° '],
  [/\bNum[ée]ro\s+/gi, 'N° '],
  [/\bDate\s+d['’]expiration\s+(?:de\s+l['’]|de\s+la\s+|du\s+)?/gi, 'Fin '],
  [/\bDate\s+de\s+mise\s+en\s+/gi, 'Date '],
  [/\bDate\s+pr[ée]vue\s+de\s+/gi, 'Date '],
  [/\bMontant\s+total\s+/gi, 'Total '],
  [/\bMontant\s+restant\s+[àa]\s+/gi, 'Reste à '],
  [/\bMontant\s+du\s+/gi, ''],
  [/\bMontant\s+de\s+la\s+/gi, ''],
  [/\bMontant\s+des\s+/gi, ''],
  [/\bQuantit[ée]\s+totale\s+/gi, 'Qté '],
  [/\bNombre\s+total\s+de\s+/gi, 'Nb '],
  [/\bNombre\s+de\s+/gi, 'Nb '],
  [/\bR[ée]f[ée]rence\s+(?:du\s+|de\s+la\s+|d['’])?/gi, 'Réf. '],
  [/\br[ée]capitulative\s+/gi, ''],
  [/\bd[ée]ductibles\s+admises\b/gi, 'déductibles'],
  [/\br[ée]elle\s+du\s+/gi, ''],
  [/\bcalcul[ée]e?\b/gi, ''],
  [/\bactuellement\s+/gi, ''],
  [/\bconcern[ée]e?s?\b/gi, ''],
  [/\bofficielle?\b/gi, ''],
  [/\bconstat[ée]e?s?\b/gi, ''],
  [/\benregistr[ée]e?s?\b/gi, ''],
  [/\s{2,}/g, ' '],
];

/** A final short word dropped after the word cut, with the space before it. */
const MOT_FINAL_VIDE = /\s(?:de|du|des|la|le|les|d'|l'|et|ou|en|à|pour)$/i;

function majusculeInitiale(texte: string): string {
  return texte.charAt(0).toUpperCase() + texte.slice(1);
}

function echapper(texte: string): string {
  return texte.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

/** Cut of a long label at its first ",", ";" or ":", then at a word limit. */
function raccourcir(texte: string): string {
  let t = texte;
  if (t.length > 24) t = t.replace(/\s*[,;:][\s\S]*$/, '');
  t = majusculeInitiale(t.trim());
  if (t.length > 22) {
    const mots = t.split(/\s+/).filter((m) => m !== '');
    let pris = '';
    for (const mot of mots) {
      const suivant = pris === '' ? mot : pris + ' ' + mot;
      if (suivant.length > 22 && pris.length >= 6) break;
      pris = suivant;
    }
    if (pris.length >= 5) t = pris.replace(MOT_FINAL_VIDE, '');
  }
  return t;
}

/** The short label S: the rewritten, cut label, or the label without currency codes when that is empty. */
function libelleCourt(complet: string): string {
  const e = complet.replace(DEVISE_ENTRE_PARENTHESES, '').trim();
  let t = e;
  for (const [motif, remplacement] of REECRITURES) t = t.replace(motif, remplacement);
  const s = raccourcir(t);
  return s === '' ? e : s;
}

/** Money field for the label: "montant", or a "calcule" field that names money. */
function estMontantPourLibelle(champ: FieldDescriptor, mentionDevise: boolean): boolean {
  if (champ.type === 'montant') return true;
  if (champ.type !== 'calcule') return false;
  const cle = champ.cle.toLowerCase();
  if (/moyenne|pct|pourcent/.test(cle)) return false;
  return mentionDevise || /montant|solde|total|part_|reste|arriere|avance|cout|prix/.test(cle);
}

const LARGEUR_092 = new Set(['M', 'W', '@', '#', '%']);
const LARGEUR_078 = new Set(['m', 'w']);
const LARGEUR_032 = new Set([..."il1!.,;:'’|()[] "]);
const LARGEUR_042 = new Set([...'frtj-/']);
const MAJUSCULES_ACCENTUEES = new Set([...'ÀÂÄÇÉÈÊËÎÏÔÖÙÛÜ']);

/** Estimated width in em of a text, rounded to two decimals. */
export function largeurEmTexte(texte: string): number {
  let somme = 0;
  for (const c of texte) {
    if (LARGEUR_092.has(c)) somme += 0.92;
    else if ((c >= 'A' && c <= 'Z') || MAJUSCULES_ACCENTUEES.has(c)) somme += 0.68;
    else if (LARGEUR_078.has(c)) somme += 0.78;
    else if (LARGEUR_032.has(c)) somme += 0.32;
    else if (LARGEUR_042.has(c)) somme += 0.42;
    else somme += 0.56;
  }
  return Math.round(somme * 100) / 100;
}

const TYPES_DEMI_COLONNE = new Set(['date', 'montant', 'entier', 'calcule', 'statut']);

/** Label, hint, placeholder, tooltip and width of a field, for the given currency. */
export function presentationChamp(champ: FieldDescriptor, devise: string = DEVISE_PAR_DEFAUT): PresentationChamp {
  const complet = String(champ.libelle || champ.cle || '').trim();
  const parenthese = /\(([^)]*)\)/.exec(complet);
  const p = parenthese ? parenthese[1].trim() : '';
  const mentionDevise = MOT_DEVISE_AFRIQUE.test(complet);

  const s = libelleCourt(complet);
  const argent = estMontantPourLibelle(champ, mentionDevise);
  let label = s
    .replace(new RegExp(String.raw`\(\s*` + echapper(devise.trim()) + String.raw`\s*\)`, 'gi'), '')
    .replace(DEVISE_ENTRE_PARENTHESES, '')
    .replace(PARENTHESES_AVEC_DEVISE, '')
    .replace(/\s{2,}/g, ' ')
    .trim();
  if (argent) label += ' (' + devise + ')';

  const largeurEmEstimee = largeurEmTexte(champ.obligatoire ? label + ' *' : label);
  const options = champ.options ?? [];
  const typeAdmis =
    TYPES_DEMI_COLONNE.has(champ.type) ||
    (champ.type === 'select' && options.every((o) => o.length <= 20)) ||
    (champ.type === 'texte' && champ.court === true);
  const compatibleDemiColonne = typeAdmis && champ.type !== 'textarea' && largeurEmEstimee <= 8.6;

  let placeholder: string;
  if (champ.type === 'montant') placeholder = 'Ex. 25 000';
  else if (champ.type === 'entier') placeholder = 'Ex. 1';
  else if (estCleTelephone(champ.cle)) placeholder = EXEMPLE_TELEPHONE;
  else if (champ.type === 'textarea') placeholder = 'Précisions ou notes (facultatif)';
  else placeholder = 'Saisir ' + s.toLowerCase();

  let hint: string;
  if (p !== '' && !['fcfa', 'xaf', 'xof', 'cdf', 'auto'].includes(p.toLowerCase())) {
    hint = majusculeInitiale(p);
  } else if (champ.type === 'montant') hint = 'Chiffres uniquement (espaces auto)';
  else if (champ.type === 'calcule') hint = 'Calcul automatique en temps réel';
  else if (champ.type === 'select' || champ.type === 'statut') hint = 'Choisir une option';
  else if (champ.type === 'textarea') hint = 'Notes facultatives';
  else hint = 'Renseigner : ' + s.toLowerCase();

  return {
    label,
    labelComplet: complet,
    placeholder,
    hint,
    tooltip: complet + ' — ' + hint,
    largeurEmEstimee,
    compatibleDemiColonne,
  };
}

/** Heading of a phone-layout list column ("Réf.", "Date", "Montant", …). */
export function libelleColonneCourt(champ: FieldDescriptor): string {
  const t = String(champ.libelle || champ.cle || '')
    .replace(/\([^)]*\)/g, '')
    .trim();
  const bas = t.toLowerCase();
  if (bas.startsWith('numéro') || bas.startsWith('numero') || bas.includes('n°')) return 'Réf.';
  if (bas.startsWith('statut')) return 'Statut';
  if (bas.startsWith('date')) return 'Date';
  if (bas.startsWith('montant')) return 'Montant';
  if (bas.startsWith('prix')) return 'Prix';
  if (t.length <= 13) return t;
  const premier = t.split(/\s+/)[0];
  if (premier.length >= 4 && premier.length <= 13) return premier;
  return t.slice(0, 12);
}
