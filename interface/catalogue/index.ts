// Module catalogue: the five module descriptors, the value formats and the
// layout rules derived from descriptors. Pure data and functions: no DOM and
// no store access.

export type {
  DocumentDescriptor,
  FieldDescriptor,
  IndicatorDescriptor,
  ModuleDescriptor,
  SensTri,
  TypeChamp,
  ValeursFiche,
} from './types';

// The catalogue.
export {
  CATALOGUE,
  TABLES_MODULES,
  module1,
  module2,
  module3,
  module4,
  module5,
  moduleParId,
  moduleParTable,
} from './modules';

// Descriptor rules: money fields, defaults, computed fields, record numbers, key figures.
export {
  STATUT_ANNULE,
  autoAujourdhui,
  autoNumero,
  champCalcule,
  champNumero,
  champParCle,
  distributeurNumeros,
  champStatut,
  completerValeursParDefaut,
  estChampMontant,
  evaluerChampsCalcules,
  evaluerIndicateurs,
  idExemple,
  indicateurNombre,
  indicateurNombreStatut,
  indicateurSomme,
  numeroFiche,
  prochainNumeroLibre,
  valeurParDefaut,
  valeursParDefaut,
} from './modele';
export type { ValeurIndicateur } from './modele';
export { champsDeFormule, compilerFormule, nombreFormule } from './formules';

// Dates.
export {
  MESSAGE_ANNEE,
  MESSAGE_DATE_OBLIGATOIRE,
  MESSAGE_FORMAT_DATE,
  MESSAGE_JOUR,
  MESSAGE_MOIS,
  NOMS_MOIS,
  dateDuJour,
  dateVersFr,
  estBissextile,
  isoVersFr,
  joursDansMois,
  masquerDate,
  messageDateInexistante,
  segmentDate,
  validerDate,
  validerDateEnCours,
} from './dates';
export type { ResultatDate } from './dates';

// Amounts and numeric inputs.
export {
  DEVISE_PAR_DEFAUT,
  MESSAGE_NOMBRE_DECIMAL,
  MESSAGE_NOMBRE_TROP_GRAND,
  NOMBRE_SAISI_MAX,
  afficherNombreSaisi,
  analyserNombreSaisi,
  formaterMontant,
  grouperChiffres,
  lireNombreSaisi,
} from './nombres';
export type { LectureNombre } from './nombres';

// Countries and currencies.
export { CODE_PAYS_PAR_DEFAUT, PAYS, libellePays, paysParCode } from './pays';
export type { Pays } from './pays';

// Telephone numbering plans.
export { PLANS_NUMEROTATION, numeroInternational, planNumerotation } from './numerotation';
export type { PlanNumerotation } from './numerotation';

// Field presentation.
export {
  EXEMPLE_TELEPHONE,
  estCleTelephone,
  largeurEmTexte,
  libelleColonneCourt,
  presentationChamp,
} from './presentation';
export type { PresentationChamp } from './presentation';

// Form layout.
export { agencementFormulaire, colonnesDemiPleines, profilLargeur, repartirPourcentages } from './agencement';
export type { ColonneTelephone, LargeurChamp, PlacementChamp, PlacementTelephone, ProfilLargeur } from './agencement';

// List presentation.
export { alignementParDefaut, cleAffichage, colonnesMobiles, couleurBadge } from './liste';
export type { Alignement, ColonneMobile, CouleurBadge } from './liste';
