// Taking, listing and restoring the host's automatic copies: the store
// reads and writes, the bridge commands, and the texts shown.

import { commandesCopies, type CommandesCopies, type EntreeCopie, type ListeCopies } from '../bridge';
import {
  baseVide,
  generationDonnees,
  lireDonneesCopie,
  restaurerCopie,
  type DonneesCopie,
  type ResultatRestaurationCopie,
} from '../store';
import { fichesParModule, morceauxCopie } from './contenu';
import { lireContenuCopieParTranches } from './lecture';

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
  lireDonnees(): Promise<DonneesCopie>;
  restaurer(payload: unknown, utilisateur: string, nom: string): Promise<ResultatRestaurationCopie>;
  generation(): number;
  baseVide(): Promise<boolean>;
}

export function creerServicesCopies(d: DependancesCopies): ServicesCopies {
  return {
    disponible: () => d.commandes.hotePresent(),
    lister: () => d.commandes.lister(),
    async prendre(nomOrganisme) {
      const donnees = await d.lireDonnees();
      const entree = await d.commandes.ecrire(
        { nomOrganisme, fiches: fichesParModule(donnees) },
        morceauxCopie(donnees),
      );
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
      const payload = await lireContenuCopieParTranches(morceaux);
      etape?.('Restauration de ' + entree.total + ' fiche(s)…');
      return d.restaurer(payload, utilisateur || 'proprietaire', entree.nom);
    },
    generation: () => d.generation(),
    baseVide: () => d.baseVide(),
  };
}

export const servicesCopiesLocaux = creerServicesCopies({
  commandes: commandesCopies,
  lireDonnees: lireDonneesCopie,
  restaurer: restaurerCopie,
  generation: generationDonnees,
  baseVide,
});
