// Small shared components.

// The phone rule (window size and pointer).
export { LARGEUR_TELEPHONE_MAX, estModeTelephone, fenetreCourante, type Fenetre } from './telephone';

// Monochrome icon of the icons folder.
export { Icone } from './Icone';

// Date input of the forms, with its calendar panel.
export { ChampDate, EVENEMENT_RETOUR_CALENDRIER, calendrierDateOuvert } from './ChampDate';
export type { ChampDateProps } from './ChampDate';
export {
  ANNEE_MAX,
  ANNEE_MIN,
  JOURS_SEMAINE,
  NOMS_MOIS,
  dixAnsApres,
  dixAnsAvant,
  grilleMois,
  jourSelectionne,
  texteJour,
  vueInitiale,
} from './calendrier';
export type { VueMois } from './calendrier';

// Focus of modal layers (taken, kept inside, given back).
export { useModale } from './useModale';

// A screen loaded on first display (its own chunk).
export { Differe } from './Differe';
