// Invitations of collaborators: the record, its validity check, the list kept
// on the device and the WhatsApp text. Pure: the clock and the random source
// are handed in.

export type StatutInvitation = 'active' | 'reservee' | 'consommee' | 'expiree' | 'annulee';

export interface Invitation {
  code: string;
  collaborateur_id: string;
  identifiant: string;
  nom_complet: string;
  telephone_whatsapp: string;
  lien_local: string;
  cree_le: string;
  expire_le: string;
  expire_le_ms: number;
  statut: StatutInvitation | string;
}

/** How long an invitation stays valid. */
export const DUREE_INVITATION_MS = 900_000;
/** Invitations kept in the device's list (newest first). */
export const INVITATIONS_MAX = 30;
export const CHEMIN_REJOINDRE = '/rejoindre-equipe?invite=';

export const MESSAGE_ANNULEE = 'Cette invitation a été annulée.';
export const MESSAGE_DEJA_UTILISEE = 'Cette invitation a déjà été utilisée.';
export const MESSAGE_EXPIREE = 'Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire.';
export const MESSAGE_CODE_INCORRECT = "Code d'invitation incorrect.";

/** A random unsigned 32-bit integer from the secure generator. */
export function entierAleatoire32(): number {
  const c = globalThis.crypto;
  if (!c || typeof c.getRandomValues !== 'function') {
    throw new Error('Générateur aléatoire sécurisé indisponible sur ce navigateur.');
  }
  return c.getRandomValues(new Uint32Array(1))[0];
}

/** Six digits from a 32-bit integer: modulo 1,000,000, left-padded with zeros. */
export const codeDepuisEntier = (n: number) => String((n >>> 0) % 1_000_000).padStart(6, '0');

/** The join address: the base without trailing slashes, the join path and the code. */
export const lienInvitation = (base: string, code: string) => base.replace(/\/+$/, '') + CHEMIN_REJOINDRE + code;

/**
 * Whether a join link can work now: `actif` while sharing runs on an address
 * phones reach; `arrete` while sharing is off (the link already names the
 * address and port it will use); `sans-reseau` when this device has no
 * address but its own loopback one.
 */
export type EtatLien = 'actif' | 'arrete' | 'sans-reseau';

export const MESSAGE_LIEN_ARRETE =
  "Activez d'abord le partage Wi-Fi : tant qu'il est arrêté, le lien d'invitation ne s'ouvre sur aucun téléphone.";
export const MESSAGE_LIEN_SANS_RESEAU =
  "Aucun réseau Wi-Fi détecté : le lien d'invitation ne peut pas fonctionner. Connectez cet appareil au Wi-Fi du studio, puis activez le partage.";

/** An address other devices can reach: dotted IPv4, not loopback, not 0.0.0.0, not link-local. */
export function adresseReseau(ip: string): boolean {
  const m = /^(\d{1,3})\.(\d{1,3})\.(\d{1,3})\.(\d{1,3})$/.exec(ip);
  if (!m || m.slice(1).some((o) => Number(o) > 255)) return false;
  const [a, b] = [Number(m[1]), Number(m[2])];
  return a !== 127 && a !== 0 && !(a === 169 && b === 254);
}

/**
 * The base address of join links and whether it works now, from the
 * sharing state: the running server's address, else the local network
 * address and the port sharing will use.
 */
export function adresseJoignable(e: { actif: boolean; ip: string; port: number; url_base: string }): {
  base: string;
  etat: EtatLien;
} {
  if (!adresseReseau(e.ip))
    return { base: e.actif && e.url_base ? e.url_base : 'http://127.0.0.1:' + e.port, etat: 'sans-reseau' };
  if (e.actif && e.url_base) return { base: e.url_base, etat: 'actif' };
  return { base: 'http://' + e.ip + ':' + e.port, etat: 'arrete' };
}

export interface DemandeInvitation {
  collaborateurId: string;
  identifiant: string;
  nomComplet: string;
  telephone: string;
  adresseBase: string;
}

/** A new invitation, "active", valid 15 minutes from `maintenant`. */
export function creerInvitation(
  d: DemandeInvitation,
  maintenant: number = Date.now(),
  aleatoire: () => number = entierAleatoire32,
): Invitation {
  const code = codeDepuisEntier(aleatoire());
  const expire = maintenant + DUREE_INVITATION_MS;
  return {
    code,
    collaborateur_id: d.collaborateurId,
    identifiant: d.identifiant,
    nom_complet: d.nomComplet,
    telephone_whatsapp: d.telephone,
    lien_local: lienInvitation(d.adresseBase, code),
    cree_le: new Date(maintenant).toISOString(),
    expire_le: new Date(expire).toISOString(),
    expire_le_ms: expire,
    statut: 'active',
  };
}

export type ResultatValidite = { valide: true } | { valide: false; raison: string };

/** Cancelled, used, expired (still valid at the very instant), then the code. */
export function verifierInvitation(
  inv: Invitation,
  codeSaisi: string,
  maintenant: number = Date.now(),
): ResultatValidite {
  if (inv.statut === 'annulee') return { valide: false, raison: MESSAGE_ANNULEE };
  if (inv.statut === 'consommee') return { valide: false, raison: MESSAGE_DEJA_UTILISEE };
  const expire = Date.parse(inv.expire_le);
  if (!(maintenant <= expire)) return { valide: false, raison: MESSAGE_EXPIREE };
  if (inv.code !== String(codeSaisi).trim()) return { valide: false, raison: MESSAGE_CODE_INCORRECT };
  return { valide: true };
}

/** The list with `inv` first, at most 30 kept. */
export const ajouterInvitation = (liste: readonly Invitation[], inv: Invitation): Invitation[] =>
  [inv, ...liste].slice(0, INVITATIONS_MAX);

/** The stored value as a list of invitations; anything else gives an empty list. */
export function listeInvitations(valeur: unknown): Invitation[] {
  if (!Array.isArray(valeur)) return [];
  return valeur.filter(
    (v): v is Invitation => !!v && typeof v === 'object' && typeof (v as Invitation).code === 'string',
  );
}

export const MESSAGE_CODE_6_CHIFFRES = "Saisissez le code d'invitation à 6 chiffres.";
export const MESSAGE_AUCUN_CODE = "Aucun code d'invitation correspondant trouvé sur cet appareil maître.";

export type ResultatControle =
  { ok: false; message: string } | { ok: true; invitation: Invitation; liste: Invitation[]; message: string };

/**
 * The owner's manual check of a code: the newest invitation with that code is
 * judged; when it passes, every invitation with that code is marked used.
 */
export function controlerCode(
  liste: readonly Invitation[],
  saisie: string,
  maintenant: number = Date.now(),
): ResultatControle {
  const code = saisie.trim();
  if (!/^\d{6}$/.test(code)) return { ok: false, message: MESSAGE_CODE_6_CHIFFRES };
  const invitation = liste.find((i) => i.code === code);
  if (!invitation) return { ok: false, message: MESSAGE_AUCUN_CODE };
  const validite = verifierInvitation(invitation, code, maintenant);
  if (!validite.valide) return { ok: false, message: validite.raison || 'Code refusé.' };
  return {
    ok: true,
    invitation,
    liste: liste.map((i) => (i.code === code ? { ...i, statut: 'consommee' } : i)),
    message:
      `Invitation ${code} vérifiée et validée pour ${invitation.nom_complet} (${invitation.identifiant}). ` +
      'Ce collaborateur peut se connecter.',
  };
}

/** Local time as hh:mm. */
export function heureLocale(iso: string): string {
  const d = new Date(iso);
  return String(d.getHours()).padStart(2, '0') + ':' + String(d.getMinutes()).padStart(2, '0');
}

/** The WhatsApp text of an invitation: eighteen lines, asterisks for bold. */
export function messageInvitation(
  nomApplication: string,
  inv: Invitation,
  nomWifi: string,
  nomProprietaire: string,
): string {
  return [
    "*VORELA | Invitation à rejoindre l'équipe*",
    '',
    `Bonjour *${inv.nom_complet}*,`,
    '',
    `Votre accès collaborateur à *${nomApplication}* est prêt.`,
    '',
    "*1. Rejoignez le Wi-Fi de l'équipe*",
    `Connectez votre appareil à ${nomWifi.trim() || "le réseau Wi-Fi de l'équipe"}. L'appareil maître doit être allumé et le partage local actif.`,
    '',
    '*2. Ouvrez votre invitation*',
    inv.lien_local,
    `Code d'invitation : *${inv.code}*`,
    `Valable jusqu'à *${heureLocale(inv.expire_le)}*, soit 15 minutes après sa génération.`,
    '',
    '*3. Connectez-vous à votre compte*',
    `Sur « Rejoindre l'équipe », saisissez le code d'invitation. Sur « Connexion collaborateur », utilisez votre identifiant *${inv.identifiant}*, votre mot de passe et votre PIN personnel à six chiffres.`,
    '',
    `Si votre invitation a expiré, demandez-en une nouvelle à ${nomProprietaire}.`,
  ].join('\n');
}
