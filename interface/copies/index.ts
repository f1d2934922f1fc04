// Automatic copies of the whole store, kept by the host in its own data
// folder: when they are taken, what they hold, their restore, and the
// screens that offer them.

import { paresseux } from '../ui';

export {
  cederLaMain,
  EcrivainCopie,
  lireContenuCopie,
  morceauxCopie,
  TAILLE_MORCEAU_COPIE,
  texteCopieDuMagasin,
  TRANCHE_MS,
} from './contenu';
export type { TexteCopie } from './contenu';
export { AnalyseurCopie, lireContenuCopieParTranches, restaurerTexteCopie } from './lecture';
export { DELAI_CALME_MS, INTERVALLE_COPIES_MS, PlanCopies } from './planification';
export type { DependancesPlan } from './planification';
export { creerServicesCopies, servicesCopiesLocaux } from './services';
export type { DependancesCopies, ServicesCopies } from './services';
export { sansCopiePendant } from './travaux';
export { MESSAGE_ECHEC_COPIE, useCopiesAuto } from './useCopiesAuto';
export { demanderStockagePersistant, lireEtatStockage } from './stockage';
export type { EtatStockage } from './stockage';
export { MESSAGE_COPIE_RESTAUREE, TITRE_OFFRE_COPIE, contenuParModule, dateCopie } from './textes';
// The offer and the settings card are chunks of their own, fetched when first shown.
export const OffreCopie = paresseux(() => import('./OffreCopie').then((m) => m.OffreCopie));
export const CarteCopies = paresseux(() => import('./CarteCopies').then((m) => m.CarteCopies));
