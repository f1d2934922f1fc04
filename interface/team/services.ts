// What the team screen takes from the store, the access helpers and the
// bridge, as one object (tests hand it a fake), plus the two hooks the
// local sharing fills in: the base address of join links and the call made
// after every team change.

import { deriverEmpreinte, genererSelHex, nouvelUuid } from '../access';
import { ouvrirWhatsApp } from '../bridge';
import {
  CLE_INVITATIONS,
  ajouterJournal,
  ecrireMeta,
  enregistrerCompte,
  lireComptes,
  lireMeta,
  type Compte,
} from '../store';
import { listeInvitations, type Invitation } from './invitations';

export interface ServicesEquipe {
  lireComptes(): Promise<Compte[]>;
  enregistrerCompte(compte: Compte): Promise<void>;
  lireInvitations(): Promise<Invitation[]>;
  enregistrerInvitations(liste: readonly Invitation[]): Promise<void>;
  ajouterJournal(utilisateur: string, action: string, cible: string, details: string): Promise<unknown>;
  deriverEmpreinte(secret: string, selHex: string): Promise<string>;
  genererSelHex(): string;
  nouvelUuid(): string;
  maintenant(): number;
  ouvrirWhatsApp(message: string, numero: string): Promise<unknown>;
  /** Puts a text on the clipboard; a failure is not reported. */
  copier(texte: string): Promise<void>;
  /** Base address of join links. */
  adresseBase(): string;
  /** Called after every change of accounts or invitations. */
  signalerChangement(changement: ChangementEquipe): void;
}

/**
 * What changed in the team. A revocation or re-activation asks the sharing to
 * run one cycle at once, so that the server ends the account's sessions.
 */
export interface ChangementEquipe {
  cycleImmediat: boolean;
}

let signal: (changement: ChangementEquipe) => void = () => {};
let base: (() => string | undefined) | null = null;

/**
 * After every team change: pushes a new snapshot when local sharing is on.
 * Does nothing until the sharing installs its handler with `definirSignalEquipe`.
 */
export function signalerChangementEquipe(changement: ChangementEquipe = { cycleImmediat: false }): void {
  try {
    signal(changement);
  } catch (e) {
    console.error(e);
  }
}

export function definirSignalEquipe(gestionnaire: (changement: ChangementEquipe) => void): void {
  signal = gestionnaire;
}

/**
 * Base address of join links: the sharing's address when it gives one (see
 * `definirAdresseBaseEquipe`), otherwise the interface's own origin.
 */
export function adresseBaseInvitations(): string {
  const partage = base?.();
  if (partage) return partage;
  return globalThis.location?.origin ?? '';
}

export function definirAdresseBaseEquipe(source: (() => string | undefined) | null): void {
  base = source;
}

async function copierPressePapiers(texte: string): Promise<void> {
  try {
    await navigator.clipboard.writeText(texte);
  } catch {
    // Not reported: the text is on the screen.
  }
}

export const servicesEquipeLocaux: ServicesEquipe = {
  lireComptes,
  enregistrerCompte,
  lireInvitations: async () => listeInvitations(await lireMeta(CLE_INVITATIONS)),
  enregistrerInvitations: (liste) => ecrireMeta(CLE_INVITATIONS, liste),
  ajouterJournal,
  deriverEmpreinte: (secret, sel) => deriverEmpreinte(secret, sel),
  genererSelHex: () => genererSelHex(16),
  nouvelUuid,
  maintenant: () => Date.now(),
  ouvrirWhatsApp: (message, numero) => ouvrirWhatsApp(message, numero),
  copier: copierPressePapiers,
  adresseBase: adresseBaseInvitations,
  signalerChangement: signalerChangementEquipe,
};
