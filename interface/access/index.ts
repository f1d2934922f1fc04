// Access control: the credential helpers (re-exported for callers) and the
// role permissions.

export {
  ITERATIONS_EMPREINTE,
  OCTETS_SEL,
  deriverEmpreinte,
  genererSelHex,
  nouvelUuid,
  sha256Hex,
} from '../crypto';
export { ROLES, libelleRole, permissionsDuRole } from './roles';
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
