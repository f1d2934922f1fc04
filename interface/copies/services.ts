// Taking, listing and restoring the host's automatic copies: the store
// reads and writes, the bridge commands, and the texts shown.

import { commandesCopies, type CommandesCopies, type EntreeCopie, type ListeCopies } from '../bridge';
import { baseVide, generationDonnees, type ResultatRestaurationCopie } from '../store';
import { texteCopieDuMagasin, type TexteCopie } from './contenu';
import { restaurerTexteCopie } from './lecture';

export interface ServicesCopies {
  /** False without the desktop host (a plain browser): no copies then. */
  disponible(): boolean;
  lister(): Promise<ListeCopies>;
  /** Takes a copy of the whole store now, then lets the host prune the old ones. */
  prendre(nomOrganisme: string): Promise<EntreeCopie>;
  restaurer(
    entree: EntreeCopie,
    utilisateur: string,
    etape?: (texte: string) => void,
  ): Promise<ResultatRestaurationCopie>;
  /** Changes with every committed write to the store. */
  generation(): number;
  /** No account and no record at all. */
  baseVide(): Promise<boolean>;
}

export interface DependancesCopies {
  commandes: CommandesCopies;
  /** The copy's text, read from the store as one consistent state. */
  lireTexte(): Promise<TexteCopie>;
  /** Restores the copy from the pieces of its text. */
  restaurer(morceaux: readonly string[], utilisateur: string, nom: string): Promise<ResultatRestaurationCopie>;
  generation(): number;
  baseVide(): Promise<boolean>;
}

export function creerServicesCopies(d: DependancesCopies): ServicesCopies {
  return {
    disponible: () => d.commandes.hotePresent(),
    lister: () => d.commandes.lister(),
    async prendre(nomOrganisme) {
      // The whole text is read first, in one read transaction kept short,
      // then handed to the host: saves wait for the reading only, never for
      // the host's writing.
      const texte = await d.lireTexte();
      const morceaux = texte.morceaux;
      async function* unParUn() {
        // Each piece is let go once handed over.
        for (let m = morceaux.shift(); m; m = morceaux.shift()) yield m;
      }
      const entree = await d.commandes.ecrire({ nomOrganisme, fiches: texte.fiches }, unParUn());
      try {
        await d.commandes.elaguer();
      } catch (e) {
        // The copy is written; pruning is tried again after the next one.
        console.error(e);
      }
      return entree;
    },
    async restaurer(entree, utilisateur, etape) {
      etape?.('Lecture de la copie…');
      const morceaux = await d.commandes.lire(entree, (fait) =>
        etape?.(
          'Lecture de la copie… ' +
            (entree.tailleContenu > 0 ? Math.min(100, Math.floor((fait * 100) / entree.tailleContenu)) : 100) +
            ' %',
        ),
      );
      etape?.('Restauration de ' + entree.total + ' fiche(s)…');
      return d.restaurer(morceaux, utilisateur || 'proprietaire', entree.nom);
    },
    generation: () => d.generation(),
    baseVide: () => d.baseVide(),
  };
}

export const servicesCopiesLocaux = creerServicesCopies({
  commandes: commandesCopies,
  lireTexte: () => texteCopieDuMagasin(),
  restaurer: restaurerTexteCopie,
  generation: generationDonnees,
  baseVide,
});
