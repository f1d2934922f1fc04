// Owner session on the main device: the session marker, the set-up draft,
// the start-up choice and the unlock checks. The storage keys live with the
// others in the store's names.

import { CLE_BROUILLON_ASSISTANT, CLE_DERNIER_COMPTE, CLE_MARQUEUR_SESSION } from '../store';

export { CLE_BROUILLON_ASSISTANT, CLE_DERNIER_COMPTE, CLE_MARQUEUR_SESSION };

export const INACTIVITE_MAX_MS = 900_000;
export const INACTIVITE_MAX_SECONDAIRE_MS = 300_000;
export const PERIODE_CONTROLE_MS = 15_000;

export const RAISON_DEMARRAGE = 'Saisissez votre code PIN à 6 chiffres pour accéder à vos données locales.';
export const RAISON_MANUELLE = 'Session verrouillée manuellement.';
export const RAISON_INACTIVITE = "Verrouillage automatique après 15 minutes d'inactivité.";
export const RAISON_ARRIERE_PLAN = 'Verrouillage automatique après 15 minutes en arrière-plan.';
export const SOUS_TITRE_VERROU = 'Session verrouillée — Déverrouillage local par PIN';

import type { Compte } from '../store';
export type { Compte };

export function lireMarqueurSession(): string | null {
  try {
    return sessionStorage.getItem(CLE_MARQUEUR_SESSION);
  } catch {
    return null;
  }
}

export function ecrireMarqueurSession(id: string) {
  try {
    sessionStorage.setItem(CLE_MARQUEUR_SESSION, id);
  } catch {
    /* the session then ends with the page */
  }
}

export function effacerMarqueurSession() {
  try {
    sessionStorage.removeItem(CLE_MARQUEUR_SESSION);
  } catch {
    /* nothing to remove */
  }
}

export interface ChoixDemarrage {
  compte: Compte | null;
  verrouille: boolean;
  raison: string;
}

// Which account is current when the program starts: the one named by the
// window's session marker when it is active, else the first one, locked.
export function choisirCompteAuDemarrage(comptes: readonly Compte[], marqueur: string | null): ChoixDemarrage {
  if (comptes.length === 0) return { compte: null, verrouille: false, raison: '' };
  const marque = marqueur ? comptes.find((c) => c.id === marqueur && c.actif) : undefined;
  if (marque) return { compte: marque, verrouille: false, raison: '' };
  const premier = [...comptes].sort((a, b) => (a.id < b.id ? -1 : a.id > b.id ? 1 : 0))[0];
  return { compte: premier, verrouille: true, raison: RAISON_DEMARRAGE };
}

// The PIN as typed: digits only, at most six.
export const nettoyerPin = (saisie: string) => saisie.replace(/\D/g, '').slice(0, 6);

export function etatPin(pin: string, verification: boolean): string {
  if (verification) return 'Vérification sécurisée…';
  if (pin.length === 0) return 'Saisissez vos 6 chiffres';
  if (pin.length < 6) return `${pin.length}/ 6 chiffres saisis`;
  return 'PIN complet — prêt à déverrouiller';
}

// The checks before any hash is computed. Gives the account to verify or the
// message to show.
export function preparerDeverrouillage(
  comptes: readonly Compte[],
  identifiantSaisi: string,
  pin: string,
): { compte: Compte } | { erreur: string } {
  const identifiant = identifiantSaisi.trim().toLowerCase();
  if (!identifiant) return { erreur: 'Sélectionnez ou saisissez votre identifiant.' };
  if (!/^\d{6}$/.test(pin)) return { erreur: 'Saisissez votre code PIN personnel à 6 chiffres.' };
  const compte = comptes.find((c) => c.identifiant.toLowerCase() === identifiant);
  if (!compte) return { erreur: 'Identifiant introuvable sur cet appareil.' };
  if (!compte.actif) return { erreur: 'Ce compte a été révoqué par le Propriétaire.' };
  return { compte };
}

// The lock screen's account field: a list of the active accounts when there
// are several, a text box otherwise.
export type GenreChampCompte = 'liste' | 'texte';

export function genreChampCompte(comptes: readonly Compte[]): GenreChampCompte {
  return comptes.filter((c) => c.actif).length > 1 ? 'liste' : 'texte';
}

// Device preference: the id of the last account that unlocked this device
// (under CLE_DERNIER_COMPTE).

export function lireDernierCompte(): string | null {
  try {
    const v = JSON.parse(localStorage.getItem(CLE_DERNIER_COMPTE) ?? 'null');
    return typeof v === 'string' ? v : null;
  } catch {
    return null;
  }
}

export function ecrireDernierCompte(id: string) {
  try {
    localStorage.setItem(CLE_DERNIER_COMPTE, JSON.stringify(id));
  } catch {
    /* the owner is proposed next time */
  }
}

// The account field's first value: the last account that unlocked this
// device when it is still active, else the active owner, else the first
// active account, else the first one.
export function identifiantInitial(comptes: readonly Compte[], dernier: string | null = null): string {
  const actifs = comptes.filter((c) => c.actif);
  const choisi =
    (dernier ? actifs.find((c) => c.id === dernier) : undefined) ??
    actifs.find((c) => c.role === 'proprietaire') ??
    actifs[0] ??
    comptes[0];
  return choisi?.identifiant ?? '';
}

export const MESSAGE_PIN_INCORRECT = 'Code PIN incorrect. Veuillez réessayer.';

// --- Set-up draft ---------------------------------------------------------

export interface BrouillonAssistant {
  etape: number;
  identifiant: string;
  nomOrganisme: string;
  paysCode: string;
  villeSignature: string;
  signataireNom: string;
  signataireFonction: string;
}

export const BROUILLON_INITIAL: BrouillonAssistant = {
  etape: 1,
  identifiant: 'proprietaire',
  nomOrganisme: '',
  paysCode: 'CG',
  villeSignature: 'Brazzaville',
  signataireNom: '',
  signataireFonction: 'Le Directeur',
};

// Stored fields of the right type replace the initial values; anything else
// is ignored. The PIN is never part of the draft.
export function lireBrouillon(): BrouillonAssistant {
  const brouillon = { ...BROUILLON_INITIAL };
  try {
    const brut = localStorage.getItem(CLE_BROUILLON_ASSISTANT);
    const stocke = brut ? JSON.parse(brut) : null;
    if (!stocke || typeof stocke !== 'object') return brouillon;
    if (typeof stocke.etape === 'number' && (stocke.etape === 1 || stocke.etape === 2)) brouillon.etape = stocke.etape;
    for (const cle of [
      'identifiant',
      'nomOrganisme',
      'paysCode',
      'villeSignature',
      'signataireNom',
      'signataireFonction',
    ] as const) {
      if (typeof stocke[cle] === 'string') brouillon[cle] = stocke[cle];
    }
  } catch {
    /* unreadable draft: start afresh */
  }
  return brouillon;
}

export function ecrireBrouillon(brouillon: BrouillonAssistant) {
  try {
    localStorage.setItem(CLE_BROUILLON_ASSISTANT, JSON.stringify(brouillon));
  } catch {
    /* ignored */
  }
}

export function effacerBrouillon() {
  try {
    localStorage.removeItem(CLE_BROUILLON_ASSISTANT);
  } catch {
    /* ignored */
  }
}

export const MESSAGE_PINS_DIFFERENTS = 'Les deux codes PIN ne correspondent pas.';

/** Checks of the set-up assistant; the PIN is typed twice so that one typo cannot lock the owner out. */
export function verifierAssistant(identifiant: string, pin: string, confirmation: string): string | null {
  if (!identifiant.trim()) return "L'identifiant Propriétaire est obligatoire.";
  if (!/^\d{6}$/.test(pin)) return 'Le code PIN doit comporter exactement 6 chiffres.';
  if (confirmation !== pin) return MESSAGE_PINS_DIFFERENTS;
  return null;
}
