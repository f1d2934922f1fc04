// Small shared components.

// The phone rule (window size and pointer).
export { LARGEUR_TELEPHONE_MAX, estModeTelephone, fenetreCourante, type Fenetre } from './telephone';

// Monochrome icon of the icons folder.
export { Icone } from './Icone';

// Date input of the forms, with its calendar panel.
export { ChampDate } from './ChampDate';
export { EVENEMENT_RETOUR_CALENDRIER, calendrierDateOuvert } from './calendrierOuvert';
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

// Screens fetched on first use, each a chunk of its own.
export { MESSAGE_ECRAN_INDISPONIBLE, paresseux } from './paresseux';
export type { Paresseux } from './paresseux';
