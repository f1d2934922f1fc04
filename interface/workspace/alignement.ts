// Alignment mode of the list table: the target (a heading or a cell), its
// label and the scope of a choice.

export type Portee = 'cellule' | 'colonne';

export interface CibleAlignement {
  /** Record id, or the heading row's id for a heading. */
  idFiche: string;
  cle: string;
  entete: boolean;
  /** Label of the column (its full label). */
  libelleColonne: string;
  /** Row number from 1; 0 for a heading. */
  ligne: number;
}

/** Text of the alignment toolbar naming the target. */
export function libelleCible(cible: CibleAlignement | null): string {
  if (!cible) return 'Cliquez sur une cellule du tableau';
  if (cible.entete) return 'En-tête · ' + cible.libelleColonne;
  return 'Ligne ' + cible.ligne + ' · ' + cible.libelleColonne;
}
