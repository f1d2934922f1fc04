import { beforeEach, describe, expect, it } from 'vitest';
import { deriverEmpreinte } from '../access';
import { CLE_INVITATIONS, lireComptes, lireJournal, lireMeta } from '../store';
import { actions, baseNeuve, ecrireBrut } from '../store/outils-test';
import { MESSAGE_IDENTIFIANT_EXISTANT, MESSAGE_SAISIE_INCOMPLETE, type SaisieCollaborateur } from './comptes';
import { basculerAcces, creerCollaborateur, inviterDeNouveau, validerCodeManuel } from './operations';
import { servicesEquipeLocaux, type ServicesEquipe } from './services';
import type { Compte } from '../store';

const PROPRIETAIRE: Compte = {
  id: 'p1',
  identifiant: 'Boss',
  nom_affiche: 'Boss',
  nom_complet: 'Kofi Boateng',
  role: 'proprietaire',
  sel_hex: '00'.repeat(16),
  pin_hash_hex: '0'.repeat(64),
  actif: true,
  cree_le: '2026-12-01T10:00:00.000Z',
};

const SAISIE: SaisieCollaborateur = {
  nomComplet: '  Awa Mbemba ',
  identifiant: ' Awa.Beats ',
  motDePasse: 'studio1',
  pin: '246810',
  role: 'gestionnaire',
  telephone: ' +242 06 555 12 12 ',
};

let horloge = Date.parse('2026-12-13T13:20:00.000Z');
let signaux: boolean[] = [];
// The local store and bridge, with a quick hash (10 iterations) and a fixed clock.
const services: ServicesEquipe = {
  ...servicesEquipeLocaux,
  deriverEmpreinte: (secret, sel) => deriverEmpreinte(secret, sel, 10),
  maintenant: () => horloge,
  adresseBase: () => 'http://192.168.1.20:47820',
  signalerChangement: (c) => void signaux.push(c.cycleImmediat),
};

beforeEach(async () => {
  await baseNeuve();
  await ecrireBrut('comptes', PROPRIETAIRE);
  horloge = Date.parse('2026-12-13T13:20:00.000Z');
  signaux = [];
});

describe('creating a collaborator', () => {
  it('stores the account (lower-case identifier, both hashes under one salt) and its invitation, audited', async () => {
    const r = await creerCollaborateur(services, SAISIE, PROPRIETAIRE);
    if (!r.ok) throw new Error(r.message);
    expect(r.message).toBe(
      `Collaborateur créé (premier accès protégé). Invitation ${r.invitation.code} valable 15 minutes prête.`,
    );
    const awa = (await lireComptes()).find((c) => c.id !== 'p1')!;
    expect(awa).toMatchObject({
      identifiant: 'awa.beats',
      nom_affiche: 'awa.beats',
      nom_complet: 'Awa Mbemba',
      role: 'gestionnaire',
      actif: true,
      premier_acces: true,
      telephone_whatsapp: '+242 06 555 12 12',
    });
    expect(awa.sel_hex).toMatch(/^[0-9a-f]{32}$/);
    expect(awa.pin_hash_hex).toBe(await deriverEmpreinte('246810', awa.sel_hex, 10));
    expect(awa.mot_de_passe_hash_hex).toBe(await deriverEmpreinte('studio1', awa.sel_hex, 10));
    expect(await lireMeta(CLE_INVITATIONS)).toEqual([r.invitation]);
    expect(r.invitation).toMatchObject({
      collaborateur_id: awa.id,
      identifiant: 'awa.beats',
      lien_local: 'http://192.168.1.20:47820/rejoindre-equipe?invite=' + r.invitation.code,
      expire_le: '2026-12-13T13:35:00.000Z',
    });
    expect(await actions()).toEqual([['AJOUT_COLLABORATEUR', 'awa.beats', 'gestionnaire']]);
    expect(signaux).toEqual([false]);
  });

  it.each([
    ['a 5-character password', { motDePasse: 'abcde' }, MESSAGE_SAISIE_INCOMPLETE],
    ['a 5-digit PIN', { pin: '12345' }, MESSAGE_SAISIE_INCOMPLETE],
    ['a blank full name', { nomComplet: '   ' }, MESSAGE_SAISIE_INCOMPLETE],
    ['a blank identifier', { identifiant: ' ' }, MESSAGE_SAISIE_INCOMPLETE],
    ['the same identifier in another mix of cases', { identifiant: 'AWA.beats' }, MESSAGE_IDENTIFIANT_EXISTANT],
    ["the owner's identifier in lower case", { identifiant: 'boss' }, MESSAGE_IDENTIFIANT_EXISTANT],
  ])('refuses %s and stores nothing', async (_, changement, message) => {
    await creerCollaborateur(services, SAISIE, PROPRIETAIRE);
    const avant = [await lireComptes(), await lireMeta(CLE_INVITATIONS), await actions()];
    expect(await creerCollaborateur(services, { ...SAISIE, ...changement }, PROPRIETAIRE)).toEqual({
      ok: false,
      message,
    });
    expect([await lireComptes(), await lireMeta(CLE_INVITATIONS), await actions()]).toEqual(avant);
  });
});

describe('invitations, checks and access', () => {
  it('invites again, validates a code once, and refuses it afterwards', async () => {
    const r = await creerCollaborateur(services, SAISIE, PROPRIETAIRE);
    if (!r.ok) throw new Error(r.message);
    horloge += 60_000;
    const encore = await inviterDeNouveau(services, r.compte);
    if (!encore.ok) throw new Error(encore.message);
    expect(encore.message).toBe(
      `Nouvelle invitation 15 minutes générée pour Awa Mbemba : code ${encore.invitation.code}.`,
    );
    expect(encore.invitations.map((i) => i.code)).toEqual([encore.invitation.code, r.invitation.code]);

    horloge = encore.invitation.expire_le_ms;
    const ok = await validerCodeManuel(services, ` ${encore.invitation.code}`);
    expect(ok).toMatchObject({
      ok: true,
      message: `Invitation ${encore.invitation.code} vérifiée et validée pour Awa Mbemba (awa.beats). Ce collaborateur peut se connecter.`,
    });
    expect(await validerCodeManuel(services, encore.invitation.code)).toEqual({
      ok: false,
      message: 'Cette invitation a déjà été utilisée.',
    });
    // The first invitation expired one minute ago.
    expect(await validerCodeManuel(services, r.invitation.code)).toEqual({
      ok: false,
      message: 'Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire.',
    });
    expect((await actions()).slice(1)).toEqual([['INVITATION_VALIDEE', encore.invitation.code, '15min_ok']]);
    expect((await lireJournal()).at(-1)!.utilisateur).toBe('awa.beats');
  });

  it('revokes and re-activates a collaborator, never the owner', async () => {
    const r = await creerCollaborateur(services, SAISIE, PROPRIETAIRE);
    if (!r.ok) throw new Error(r.message);
    expect(await basculerAcces(services, r.compte, PROPRIETAIRE)).toEqual({
      ok: true,
      message: 'Accès de awa.beats révoqué immédiatement.',
    });
    const revoque = (await lireComptes()).find((c) => c.id === r.compte.id)!;
    expect(revoque.actif).toBe(false);
    expect(await basculerAcces(services, revoque, PROPRIETAIRE)).toEqual({
      ok: true,
      message: 'Compte awa.beats réactivé.',
    });
    expect((await lireComptes()).find((c) => c.id === r.compte.id)!.actif).toBe(true);
    expect(await basculerAcces(services, PROPRIETAIRE, PROPRIETAIRE)).toMatchObject({ ok: false });
    expect((await lireComptes()).find((c) => c.id === 'p1')!.actif).toBe(true);
    expect((await actions()).slice(1)).toEqual([
      ['REVOCATION_COLLAB', 'awa.beats', 'gestionnaire'],
      ['REACTIVATION_COLLAB', 'awa.beats', 'gestionnaire'],
    ]);
    expect(signaux).toEqual([false, true, true]);
  });
});
