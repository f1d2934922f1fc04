// Bridge helpers: how the interface reaches whatever hosts it (the desktop
// program, a mobile native host, or a plain browser). Every save of a file and
// every WhatsApp message goes through here.

import { creerPont } from './pont';
import { environnementPage, uuidAleatoire } from './environnement';
import { creerCommandesPartage } from './wifi';
import { creerCommandesCopies } from './copies';

export type {
  EnvironnementPont,
  Navigateur,
  PontBureau,
  PontMobile,
  ResultatEnregistrement,
  ResultatWhatsApp,
} from './contrat';
export { HOTE_WHATSAPP, IDENTIFIANT_PAQUET, NOM_APPLICATION, NUMERO_CONTACT_DEFAUT } from './configuration';
export { base64EnOctets, octetsEnBase64, texteEnBase64 } from './base64';
export { identifiantCourtAppareil, nomDossierApp } from './noms';
export { MESSAGE_WHATSAPP_OUVERT, adresseWhatsApp, creerPont, type Pont } from './pont';
export { environnementPage, uuidAleatoire } from './environnement';
export { creerEnvironnementEssai, type AppelEssai, type EnvironnementEssai, type OptionsEssai } from './essai';

const pontPage = creerPont(environnementPage);

/** True when the desktop host or a mobile host is present (looked up at every call). */
export const hotePresent = pontPage.hotePresent;
/** Saves a file: desktop host, else mobile host, else a browser download. Never raises. */
export const enregistrerFichier = pontPage.enregistrerFichier;
/** Saves a file given as pieces of bytes (large backups); same answers as `enregistrerFichier`. */
export const enregistrerFichierEnMorceaux = pontPage.enregistrerFichierEnMorceaux;
/** Opens a WhatsApp conversation with the message. Never raises. */
export const ouvrirWhatsApp = pontPage.ouvrirWhatsApp;
/** The device identifier: the machine's, else the mobile's, else this browser's own. */
export const identifiantAppareil = pontPage.identifiantAppareil;

export { PORT_WIFI, creerCommandesPartage, etatPartageInitial, lireEtatPartage } from './wifi';
export type { CommandesPartage, EtatPartage, MutationTiree, ResultatTirage, SessionPartage } from './wifi';

/** The host's Wi-Fi sharing commands (the six of the main device). */
export const commandesPartage = creerCommandesPartage(environnementPage, () => window.location.origin);

export { MESSAGE_SANS_HOTE_COPIES, creerCommandesCopies, lireEntreeCopie } from './copies';
export type { CommandesCopies, EntreeCopie, ListeCopies, ResumeCopie } from './copies';

/** The host's automatic copies of the store. */
export const commandesCopies = creerCommandesCopies(environnementPage, uuidAleatoire);
