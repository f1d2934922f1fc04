// The join and sign-in steps of a collaborator: the checks in the order the
// page gives its messages, then the hashes computed here (the PIN and the
// passwords never leave the browser) and the requests.

import type { ApiWifi, Reponse } from './wifiApi';
import type { CompteWifi } from './wifiSession';

export const ERREUR_COMMUNICATION = "Erreur de communication avec l'appareil maître sur le Wi-Fi local.";

export interface Invitation {
  identifiant: string;
  nom: string;
  sel: string;
  aMotDePasse: boolean;
  premierAcces: boolean;
  code: string;
}

export type ResultatJoindre = { ok: true; invitation: Invitation; info: string } | { ok: false; erreur: string };

const texte = (v: unknown) => (typeof v === 'string' ? v : '');

export async function validerCode(api: ApiWifi, saisie: string, deviceLabel: string): Promise<ResultatJoindre> {
  const code = saisie.trim();
  if (!/^\d{6}$/.test(code))
    return { ok: false, erreur: "Saisissez le code d'invitation à 6 chiffres fourni par le Propriétaire." };
  let r: Reponse;
  try {
    r = await api.rejoindre(code, deviceLabel);
  } catch {
    return { ok: false, erreur: "Impossible de joindre l'appareil maître sur le réseau Wi-Fi local." };
  }
  const c = r.corps;
  if (c.ok !== true || !texte(c.identifiant) || typeof c.sel_hex !== 'string') {
    return { ok: false, erreur: texte(c.erreur) || "Code d'invitation refusé par l'appareil maître." };
  }
  const invitation: Invitation = {
    identifiant: texte(c.identifiant),
    nom: texte(c.nom_complet) || texte(c.identifiant),
    sel: c.sel_hex,
    aMotDePasse: c.a_mot_de_passe === true,
    premierAcces: c.premier_acces === true,
    code,
  };
  const info = invitation.premierAcces
    ? 'Invitation validée pour ' +
      invitation.nom +
      '. Connectez-vous et personnalisez immédiatement votre mot de passe et votre PIN.'
    : 'Invitation validée pour ' + invitation.nom + '. Saisissez vos identifiants.';
  return { ok: true, invitation, info };
}

export interface SaisieConnexion {
  identifiant: string;
  motDePasse: string;
  pin: string;
  nouveauMotDePasse: string;
  confirmationMotDePasse: string;
  nouveauPin: string;
  confirmationPin: string;
}

/** What the page knows of the account before the sign-in (from the code, or from the salt request). */
export interface ConnaissanceCompte {
  sel: string; // empty: not asked yet
  aMotDePasse: boolean;
  premierAcces: boolean;
  code: string;
}

export interface Hachage {
  deriver(secret: string, selHex: string): Promise<string>;
  nouveauSel(): string;
}

export type ResultatConnexion =
  | { etape: 'ok'; jeton: string; compte: CompteWifi; structure: Record<string, unknown> | null }
  // The salt request found a first access: the page shows the first-access block.
  | { etape: 'premier-acces'; connaissance: ConnaissanceCompte; erreur: string }
  // `revoque`: the main device said the account was revoked (its queued changes are then dropped).
  | { etape: 'erreur'; erreur: string; connaissance?: ConnaissanceCompte; revoque?: boolean };

// The main device refuses a revoked account with 403 and a text saying so.
const estRevoque = (r: Reponse) => r.statut === 403 && /révoqué/.test(texte(r.corps.erreur));

/** The first-access checks, before anything is sent. Null when they pass. */
export function verifierPremierAcces(s: SaisieConnexion, motDePasseAttendu: boolean): string | null {
  if (s.nouveauMotDePasse.length < 6)
    return 'Votre nouveau mot de passe personnel doit contenir au moins 6 caractères.';
  if (s.confirmationMotDePasse !== s.nouveauMotDePasse)
    return 'La confirmation du nouveau mot de passe ne correspond pas.';
  if (motDePasseAttendu && s.nouveauMotDePasse === s.motDePasse)
    return 'Choisissez un mot de passe différent du mot de passe initial.';
  if (!/^\d{6}$/.test(s.nouveauPin)) return 'Votre nouveau PIN personnel doit comporter exactement 6 chiffres.';
  if (s.confirmationPin !== s.nouveauPin) return 'La confirmation du nouveau PIN ne correspond pas.';
  if (s.nouveauPin === s.pin) return 'Choisissez un PIN personnel différent du PIN initial.';
  return null;
}

export async function seConnecter(
  api: ApiWifi,
  hachage: Hachage,
  s: SaisieConnexion,
  connu: ConnaissanceCompte,
  deviceLabel: string,
): Promise<ResultatConnexion> {
  const identifiant = s.identifiant.trim().toLowerCase();
  if (!identifiant) return { etape: 'erreur', erreur: 'Saisissez votre identifiant collaborateur.' };
  if (!/^\d{6}$/.test(s.pin)) return { etape: 'erreur', erreur: 'Saisissez votre code PIN à 6 chiffres.' };
  let connaissance = connu;
  try {
    if (!connaissance.sel) {
      const r = await api.sel(identifiant);
      if (r.corps.ok !== true || typeof r.corps.sel_hex !== 'string') {
        return {
          etape: 'erreur',
          erreur: texte(r.corps.erreur) || "Compte collaborateur introuvable sur l'appareil maître.",
          revoque: estRevoque(r),
        };
      }
      connaissance = {
        ...connaissance,
        sel: r.corps.sel_hex,
        aMotDePasse: r.corps.a_mot_de_passe === true,
        premierAcces: r.corps.premier_acces === true,
      };
      if (connaissance.premierAcces && (!s.nouveauMotDePasse || !s.nouveauPin)) {
        return {
          etape: 'premier-acces',
          connaissance,
          erreur:
            'Premier accès détecté : définissez votre nouveau mot de passe personnel et votre nouveau PIN à 6 chiffres ci-dessous.',
        };
      }
    }
    if (connaissance.aMotDePasse && !s.motDePasse)
      return { etape: 'erreur', erreur: 'Saisissez votre mot de passe.', connaissance };
    if (connaissance.premierAcces) {
      const refus = verifierPremierAcces(s, connaissance.aMotDePasse);
      if (refus) return { etape: 'erreur', erreur: refus, connaissance };
    }
    const corps: Record<string, string> = {
      identifiant,
      pin_hash_hex: await hachage.deriver(s.pin, connaissance.sel),
      mot_de_passe_hash_hex: connaissance.aMotDePasse ? await hachage.deriver(s.motDePasse, connaissance.sel) : '',
      code_invite: connaissance.code,
      nouveau_sel_hex: '',
      nouveau_pin_hash_hex: '',
      nouveau_mdp_hash_hex: '',
      device_label: deviceLabel,
    };
    if (connaissance.premierAcces && /^\d{6}$/.test(s.nouveauPin)) {
      const sel = hachage.nouveauSel();
      corps.nouveau_sel_hex = sel;
      corps.nouveau_pin_hash_hex = await hachage.deriver(s.nouveauPin, sel);
      if (s.nouveauMotDePasse.length >= 6) corps.nouveau_mdp_hash_hex = await hachage.deriver(s.nouveauMotDePasse, sel);
    }
    const r = await api.login(corps);
    const c = r.corps;
    const compte = c.compte && typeof c.compte === 'object' ? (c.compte as CompteWifi) : null;
    if (c.ok !== true || !texte(c.token) || !compte) {
      return {
        etape: 'erreur',
        erreur: texte(c.erreur) || "Connexion refusée par l'appareil maître.",
        connaissance,
        revoque: estRevoque(r),
      };
    }
    return {
      etape: 'ok',
      jeton: texte(c.token),
      compte: {
        ...compte,
        identifiant: texte(compte.identifiant) || identifiant,
        nom_complet: texte(compte.nom_complet) || identifiant,
        role: texte(compte.role) || 'lecteur',
      },
      structure: c.structure && typeof c.structure === 'object' ? (c.structure as Record<string, unknown>) : null,
    };
  } catch {
    return { etape: 'erreur', erreur: ERREUR_COMMUNICATION, connaissance };
  }
}
