// Access control: the credential helpers (re-exported for callers) and the
// role permissions.

export { ITERATIONS_EMPREINTE, OCTETS_SEL, deriverEmpreinte, genererSelHex, nouvelUuid, sha256Hex } from '../crypto';
export { libelleRole, permissionsDuRole } from './roles';
export type { PermissionSet, Role } from './roles';

// Owner session on the main device: set-up assistant, lock screen and its watch.
export { Assistant, structureDepuisAssistant } from './Assistant';
export type { DonneesAssistant } from './Assistant';
export { EcranVerrou } from './EcranVerrou';
export { useVeilleVerrouillage } from './veille';
export type { MotifVerrou } from './veille';
export {
  BROUILLON_INITIAL,
  CLE_BROUILLON_ASSISTANT,
  CLE_MARQUEUR_SESSION,
  INACTIVITE_MAX_MS,
  INACTIVITE_MAX_SECONDAIRE_MS,
  PERIODE_CONTROLE_MS,
  RAISON_ARRIERE_PLAN,
  RAISON_DEMARRAGE,
  RAISON_INACTIVITE,
  RAISON_MANUELLE,
  choisirCompteAuDemarrage,
  ecrireMarqueurSession,
  effacerBrouillon,
  effacerMarqueurSession,
  etatPin,
  lireBrouillon,
  lireMarqueurSession,
  nettoyerPin,
  preparerDeverrouillage,
  verifierAssistant,
  MESSAGE_PINS_DIFFERENTS,
} from './session';
export type { BrouillonAssistant, ChoixDemarrage, Compte } from './session';

// A collaborator's browser on the main device's Wi-Fi: the probe, the join
// page, the session with its offline queue, the banner.
export { creerApiWifi, detecterModeSecondaire, indicesDeLaPage, libelleAppareil } from './wifiApi';
export type { ApiWifi, IndicesPage, InfoMaitre, Requete } from './wifiApi';
export { CLE_FILE_HORS_LIGNE, CLE_JETON_WIFI, appliquerMutations, compterTables, lireFile } from './wifiFile';
export type { MutationWifi, TablesWifi } from './wifiFile';
export {
  MESSAGE_ARRIERE_PLAN_WIFI,
  MESSAGE_CONFLIT_WIFI,
  MESSAGE_DECONNEXION,
  MESSAGE_HORS_LIGNE,
  MESSAGE_INACTIVITE_WIFI,
  SessionWifi,
} from './wifiSession';
export type { CompteWifi, ConflitWifi, DemandeMutation, EtatSessionWifi, ResultatMutation } from './wifiSession';
export { PageRejoindre } from './PageRejoindre';
export { BanniereWifi } from './BanniereWifi';
