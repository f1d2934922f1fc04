// The team screen's actions: create a collaborator with an invitation, invite
// again, check a code by hand, revoke or re-activate. Each gives the message
// to show and what changed; refusals store nothing.

import type { Compte } from '../store';
import { compteCollaborateur, refusCreation, type SaisieCollaborateur } from './comptes';
import { ajouterInvitation, controlerCode, creerInvitation, type Invitation } from './invitations';
import type { ServicesEquipe } from './services';

export type Resultat<T = {}> = ({ ok: true } & T & { message: string }) | { ok: false; message: string };

/** Actor of the audit entries: the signed-in account, else "proprietaire". */
const acteur = (courant: Compte | null | undefined) => courant?.identifiant || 'proprietaire';

async function nouvelleInvitation(s: ServicesEquipe, compte: Compte): Promise<Invitation[]> {
  const invitation = creerInvitation(
    {
      collaborateurId: compte.id,
      identifiant: compte.identifiant,
      nomComplet: compte.nom_complet,
      telephone: compte.telephone_whatsapp ?? '',
      adresseBase: s.adresseBase(),
    },
    s.maintenant(),
  );
  const liste = ajouterInvitation(await s.lireInvitations(), invitation);
  await s.enregistrerInvitations(liste);
  return liste;
}

export async function creerCollaborateur(
  s: ServicesEquipe,
  saisie: SaisieCollaborateur,
  courant: Compte | null,
): Promise<Resultat<{ compte: Compte; invitation: Invitation; invitations: Invitation[] }>> {
  const refus = refusCreation(saisie, await s.lireComptes());
  if (refus) return { ok: false, message: refus };
  const sel = s.genererSelHex();
  const [pinHash, motDePasseHash] = await Promise.all([
    s.deriverEmpreinte(saisie.pin, sel),
    s.deriverEmpreinte(saisie.motDePasse, sel),
  ]);
  // The hashes take a while: a second creation of the same identifier may
  // have landed meanwhile.
  const encore = refusCreation(saisie, await s.lireComptes());
  if (encore) return { ok: false, message: encore };
  const compte = compteCollaborateur(saisie, {
    id: s.nouvelUuid(),
    sel,
    pinHash,
    motDePasseHash,
    creeLe: new Date(s.maintenant()).toISOString(),
  });
  await s.enregistrerCompte(compte);
  const invitations = await nouvelleInvitation(s, compte);
  await s.ajouterJournal(acteur(courant), 'AJOUT_COLLABORATEUR', compte.identifiant, compte.role);
  s.signalerChangement({ cycleImmediat: false });
  const invitation = invitations[0];
  return {
    ok: true,
    compte,
    invitation,
    invitations,
    message: `Collaborateur créé (premier accès protégé). Invitation ${invitation.code} valable 15 minutes prête.`,
  };
}

export async function inviterDeNouveau(
  s: ServicesEquipe,
  compte: Compte,
): Promise<Resultat<{ invitation: Invitation; invitations: Invitation[] }>> {
  if (compte.role === 'proprietaire' || !compte.actif) return { ok: false, message: '' };
  const invitations = await nouvelleInvitation(s, compte);
  s.signalerChangement({ cycleImmediat: false });
  const invitation = invitations[0];
  return {
    ok: true,
    invitation,
    invitations,
    message: `Nouvelle invitation 15 minutes générée pour ${compte.nom_complet} : code ${invitation.code}.`,
  };
}

export async function validerCodeManuel(
  s: ServicesEquipe,
  saisie: string,
): Promise<Resultat<{ invitations: Invitation[] }>> {
  const controle = controlerCode(await s.lireInvitations(), saisie, s.maintenant());
  if (!controle.ok) return controle;
  await s.enregistrerInvitations(controle.liste);
  await s.ajouterJournal(controle.invitation.identifiant, 'INVITATION_VALIDEE', controle.invitation.code, '15min_ok');
  return { ok: true, invitations: controle.liste, message: controle.message };
}

/** Revokes an active collaborator or re-activates a revoked one; the owner is never touched. */
export async function basculerAcces(s: ServicesEquipe, cible: Compte, courant: Compte | null): Promise<Resultat> {
  if (cible.role === 'proprietaire') return { ok: false, message: '' };
  // The stored account may be newer than the row shown (a first access
  // recorded meanwhile): flip that one.
  const stocke = (await s.lireComptes()).find((c) => c.id === cible.id) ?? cible;
  if (stocke.role === 'proprietaire') return { ok: false, message: '' };
  const actif = !cible.actif;
  await s.enregistrerCompte({ ...stocke, actif });
  await s.ajouterJournal(
    acteur(courant),
    actif ? 'REACTIVATION_COLLAB' : 'REVOCATION_COLLAB',
    cible.identifiant,
    cible.role,
  );
  s.signalerChangement({ cycleImmediat: true });
  return {
    ok: true,
    message: actif ? `Compte ${cible.identifiant} réactivé.` : `Accès de ${cible.identifiant} révoqué immédiatement.`,
  };
}
