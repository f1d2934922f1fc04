// Team: collaborator accounts, invitations with their QR code, and the team
// screen "Équipe & Wi-Fi" of the main device.

import { paresseux } from '../ui';

// The team screen and the sharing card are chunks of their own, fetched when first shown.
export const EcranEquipe = paresseux(() => import('./EcranEquipe').then((m) => m.EcranEquipe));
export type { EmplacementEquipe, MessageEquipe, ProprietesEcranEquipe } from './EcranEquipe';
export { encoderQrSvg, symboleQr, OCTETS_QR_MAX } from './qr';
export type { SymboleQr } from './qr';
export {
  CHEMIN_REJOINDRE,
  DUREE_INVITATION_MS,
  INVITATIONS_MAX,
  ajouterInvitation,
  controlerCode,
  creerInvitation,
  lienInvitation,
  listeInvitations,
  messageInvitation,
  verifierInvitation,
} from './invitations';
export type { Invitation, ResultatValidite, StatutInvitation } from './invitations';
export { ROLES_COLLABORATEUR, compteCollaborateur, refusCreation } from './comptes';
export { basculerAcces, creerCollaborateur, inviterDeNouveau, validerCodeManuel } from './operations';
export {
  adresseBaseInvitations,
  definirAdresseBaseEquipe,
  definirSignalEquipe,
  servicesEquipeLocaux,
  signalerChangementEquipe,
} from './services';
export type { ChangementEquipe, ServicesEquipe } from './services';

// Wi-Fi sharing of the main device.
export {
  CLE_MUTATIONS_EN_ATTENTE,
  MESSAGE_ARRET,
  MESSAGE_SANS_HOTE,
  PERIODE_CYCLE_PARTAGE_MS,
  Partage,
} from './partage';
export type { DependancesPartage, EnAttente, Evenements, ResultatBascule } from './partage';
export { VERSION_APPLICATION, creerConstructeurSnapshot, invitationsPourServeur } from './snapshot';
export { construireSnapshot, cyclePartage, partage } from './partagePage';
export const CartePartage = paresseux(() => import('./CartePartage').then((m) => m.CartePartage));
