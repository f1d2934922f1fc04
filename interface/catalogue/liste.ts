// Presentation rules of the module list: phone columns, status badge colours,
// default column alignment and the display key of a record.

import { champParCle } from './modele';
import { libelleColonneCourt } from './presentation';
import type { FieldDescriptor, ModuleDescriptor, ValeursFiche } from './types';

export type Alignement = 'left' | 'center' | 'right';

export type CouleurBadge = 'vert' | 'orange' | 'rouge' | 'gris';

/** Colour class of a status badge, from words in the status text; null when none applies. */
export function couleurBadge(statut: unknown): CouleurBadge | null {
  const t = String(statut ?? '').toLowerCase();
  const contient = (mots: readonly string[]) => mots.some((m) => t.includes(m));
  if (contient(['pay', 'valid', 'term', 'actif', 'service', 'confirm'])) return 'vert';
  if (contient(['attent', 'cours', 'bas', 'planif', 'garage', 'suivi'])) return 'orange';
  if (contient(['annul', 'rejet', 'retard', 'suspend'])) return 'rouge';
  if (contient(['archiv'])) return 'gris';
  return null;
}

const MOTS_DROITE_CALCULE = [
  'total',
  'reste',
  'valeur',
  'montant',
  'cout',
  'recette',
  'solde',
  'net',
  'brut',
  'prix',
  'part',
  'ecart',
  'arriere',
  'avance',
  'moyenne',
  'note',
  'taux',
  'qte',
  'quantite',
  'nb',
  'nombre',
];
const MOTS_DROITE_AUTRES = [
  'montant',
  'prix',
  'total',
  'reste',
  'solde',
  'tarif',
  'cout',
  'recette',
  'salaire',
  'frais',
  'ecolage',
  'acompte',
  'versement',
  'qte',
  'quantite',
  'moyenne',
];
const DEBUT_CENTRE = /^(code|ref|reference|numero|num|matricule|immatriculation|prefixe|identifiant)|^id(?![a-z0-9_])/i;

/** Default horizontal alignment of a list column, from its key and type. */
export function alignementParDefaut(cle: string, type: string | undefined): Alignement {
  const k = String(cle ?? '').toLowerCase();
  const t = String(type ?? '').toLowerCase();
  const contient = (mots: readonly string[]) => mots.some((m) => k.includes(m));
  if (t === 'montant' || t === 'entier') return 'right';
  if (t === 'calcule' ? contient(MOTS_DROITE_CALCULE) : contient(MOTS_DROITE_AUTRES)) return 'right';
  if (t === 'date' || t === 'statut' || DEBUT_CENTRE.test(k) || /date|statut|etat/.test(k)) return 'center';
  return 'left';
}

/** Money column of the phone list: "montant", or a "calcule" field whose key names money. */
function estColonneArgent(champ: FieldDescriptor | undefined): boolean {
  if (!champ) return false;
  if (champ.type === 'montant') return true;
  if (champ.type !== 'calcule') return false;
  const k = champ.cle.toLowerCase();
  return /montant|solde|total|verse|attendu|arriere|avance|cout|prix|part_/.test(k) && !/moyenne|pct/.test(k);
}

export interface ColonneMobile {
  cle: string;
  champ: FieldDescriptor | undefined;
  /** Heading (`libelleColonneCourt`). */
  libelle: string;
  alignement: Alignement;
  /** A money column: its cells are summed in the totals row. */
  estArgent: boolean;
}

/**
 * The three columns of the phone list, derived from the list columns: the
 * first column, then ordinary columns while there is room, the money column
 * (replacing the last ordinary one when room is short) and the status column last.
 */
export function colonnesMobiles(module: ModuleDescriptor): ColonneMobile[] {
  const colonnes = module.colonnes;
  if (colonnes.length === 0) return [];
  const type = (cle: string) => champParCle(module, cle)?.type;
  const premiere = colonnes[0];
  const s = colonnes.find((c) => type(c) === 'statut');
  const a = colonnes.slice(1).find((c) => estColonneArgent(champParCle(module, c)));
  // Room 2 keeps the last place for the status column; a status column that
  // is already the first column needs no place of its own.
  const place = s !== undefined && s !== premiere ? 2 : 3;

  const prises: string[] = [premiere];
  for (const c of colonnes.slice(1)) {
    if (prises.length >= place) break;
    if (c === s || c === a) continue;
    prises.push(c);
  }
  if (a !== undefined && !prises.includes(a)) {
    if (prises.length < place || prises.length < 2) prises.push(a);
    else prises[prises.length - 1] = a;
  }
  if (s !== undefined && !prises.includes(s)) prises.push(s);

  return prises.map((cle) => {
    const champ = champParCle(module, cle);
    const estArgent = estColonneArgent(champ);
    let alignement: Alignement = 'left';
    if (estArgent || champ?.type === 'entier') alignement = 'right';
    else if (champ?.type === 'statut' || champ?.type === 'date') alignement = 'center';
    return { cle, champ, libelle: champ ? libelleColonneCourt(champ) : cle, alignement, estArgent };
  });
}

function texteNonVide(valeur: unknown): string {
  return valeur === undefined || valeur === null ? '' : String(valeur).trim();
}

/**
 * Display key of a record: `numero_contrat` when not blank; else the first
 * field (in field order) whose key begins with numero, reference or code and
 * whose value is not blank; else the record id.
 */
export function cleAffichage(module: ModuleDescriptor, fiche: ValeursFiche): string {
  const contrat = texteNonVide(fiche.numero_contrat);
  if (contrat !== '') return contrat;
  for (const champ of module.champs) {
    if (!/^(numero|reference|code)/.test(champ.cle)) continue;
    const v = texteNonVide(fiche[champ.cle]);
    if (v !== '') return v;
  }
  return texteNonVide(fiche.id);
}
