// Collaborator accounts: the creation form's checks and the account record.

import type { Compte } from '../store';
import { numeroInternational } from '../catalogue';

export type RoleCollaborateur = 'gestionnaire' | 'operateur' | 'lecteur';

/** The roles the owner can give, in the selector's order. The owner role is never offered. */
export const ROLES_COLLABORATEUR: readonly { role: RoleCollaborateur; libelle: string }[] = [
  { role: 'gestionnaire', libelle: 'Gestionnaire (écriture + suppression + audit)' },
  { role: 'operateur', libelle: 'Opérateur (saisie, sans suppression)' },
  { role: 'lecteur', libelle: 'Lecteur (consultation seule)' },
];

export const ROLE_PAR_DEFAUT: RoleCollaborateur = 'operateur';
export const NOM_WIFI_PAR_DEFAUT = 'Wi-Fi Équipe';
export const MOT_DE_PASSE_MIN = 6;

export const MESSAGE_SAISIE_INCOMPLETE =
  "Saisissez le nom complet, l'identifiant, un mot de passe initial (6 caractères min.) et un PIN initial à 6 chiffres.";
export const MESSAGE_IDENTIFIANT_EXISTANT = 'Cet identifiant existe déjà sur cet appareil.';

export interface SaisieCollaborateur {
  nomComplet: string;
  identifiant: string;
  motDePasse: string;
  pin: string;
  role: string;
  telephone: string;
}

const estRoleCollaborateur = (r: string): r is RoleCollaborateur => ROLES_COLLABORATEUR.some((x) => x.role === r);

/** The refusal message of a creation, or null when it may go ahead. */
export function refusCreation(s: SaisieCollaborateur, comptes: readonly Compte[]): string | null {
  if (
    !s.nomComplet.trim() ||
    !s.identifiant.trim() ||
    s.motDePasse.length < MOT_DE_PASSE_MIN ||
    !/^\d{6}$/.test(s.pin)
  ) {
    return MESSAGE_SAISIE_INCOMPLETE;
  }
  const identifiant = s.identifiant.trim().toLowerCase();
  if (comptes.some((c) => String(c.identifiant).trim().toLowerCase() === identifiant))
    return MESSAGE_IDENTIFIANT_EXISTANT;
  return null;
}

export interface Empreintes {
  id: string;
  sel: string;
  pinHash: string;
  motDePasseHash: string;
  creeLe: string;
}

/** The new account: identifier trimmed and lower-cased, both hashes under one salt, first access pending. */
export function compteCollaborateur(s: SaisieCollaborateur, e: Empreintes): Compte {
  const identifiant = s.identifiant.trim().toLowerCase();
  return {
    id: e.id,
    identifiant,
    nom_affiche: identifiant,
    nom_complet: s.nomComplet.trim(),
    // Only the three collaborator roles can be given; anything else reads.
    role: estRoleCollaborateur(s.role) ? s.role : 'lecteur',
    sel_hex: e.sel,
    pin_hash_hex: e.pinHash,
    mot_de_passe_hash_hex: e.motDePasseHash,
    actif: true,
    premier_acces: true,
    telephone_whatsapp: s.telephone.trim(),
    cree_le: e.creeLe,
  };
}

/** Digits only, at most six: what a PIN or code field keeps of the typing. */
export const sixChiffres = (saisie: string) => saisie.replace(/\D/g, '').slice(0, 6);

/**
 * The number an invitation is sent to on WhatsApp: the typed number in its
 * international form by the numbering plan of the organisation's country
 * (stored as typed). A number left at the prefilled dialling code alone is
 * no number: it gives the empty text, and WhatsApp then lets the user choose
 * the contact.
 */
export function numeroWhatsApp(numero: string, codePays: string): string {
  return numeroInternational(numero, codePays);
}
