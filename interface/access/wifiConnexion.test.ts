import { describe, expect, it } from 'vitest';
import type { ApiWifi, Reponse } from './wifiApi';
import { seConnecter, validerCode, type SaisieConnexion } from './wifiConnexion';

const rep = (statut: number, corps: Record<string, unknown>): Reponse => ({
  statut,
  corps,
  typeContenu: 'application/json',
});

function api(sel: Record<string, unknown>) {
  const envoyes: Record<string, unknown>[] = [];
  const a = {
    rejoindre: async (code: string) =>
      code === '123456'
        ? rep(200, {
            ok: true,
            identifiant: 'awa',
            nom_complet: 'Awa M.',
            sel_hex: 'aa',
            premier_acces: true,
            a_mot_de_passe: true,
          })
        : rep(404, { ok: false, erreur: "Code d'invitation introuvable sur l'appareil maître." }),
    sel: async () => rep(200, sel),
    login: async (corps: Record<string, string>) => {
      envoyes.push(corps);
      return rep(200, { ok: true, token: 't', compte: { identifiant: 'awa', nom_complet: 'Awa', role: 'lecteur' } });
    },
  } as unknown as ApiWifi;
  return { a, envoyes };
}

const hachage = { deriver: async (s: string, sel: string) => 'h(' + s + '|' + sel + ')', nouveauSel: () => 'nv' };
const saisie = (x: Partial<SaisieConnexion>): SaisieConnexion => ({
  identifiant: ' Awa ',
  motDePasse: 'initial1',
  pin: '111111',
  nouveauMotDePasse: 'personnel',
  confirmationMotDePasse: 'personnel',
  nouveauPin: '222222',
  confirmationPin: '222222',
  ...x,
});
const premier = { sel: 'aa', aMotDePasse: true, premierAcces: true, code: '123456' };

describe('sign-in of a collaborator', () => {
  it.each([
    [{ identifiant: '  ' }, 'Saisissez votre identifiant collaborateur.'],
    [{ pin: '12345' }, 'Saisissez votre code PIN à 6 chiffres.'],
    [{ motDePasse: '' }, 'Saisissez votre mot de passe.'],
    [
      { nouveauMotDePasse: 'court', confirmationMotDePasse: 'court' },
      'Votre nouveau mot de passe personnel doit contenir au moins 6 caractères.',
    ],
    [{ confirmationMotDePasse: 'autre!' }, 'La confirmation du nouveau mot de passe ne correspond pas.'],
    [
      { nouveauMotDePasse: 'initial1', confirmationMotDePasse: 'initial1' },
      'Choisissez un mot de passe différent du mot de passe initial.',
    ],
    [
      { nouveauPin: '22222', confirmationPin: '22222' },
      'Votre nouveau PIN personnel doit comporter exactement 6 chiffres.',
    ],
    [{ confirmationPin: '333333' }, 'La confirmation du nouveau PIN ne correspond pas.'],
    [{ nouveauPin: '111111', confirmationPin: '111111' }, 'Choisissez un PIN personnel différent du PIN initial.'],
  ])('refuses %o before anything is sent', async (x, message) => {
    const { a, envoyes } = api({});
    const r = await seConnecter(a, hachage, saisie(x), premier, 'Navigateur collaborateur');
    expect(r).toMatchObject({ etape: 'erreur', erreur: message });
    expect(envoyes).toEqual([]);
  });

  it('sends hashes only, new ones under a fresh salt, with the validated code', async () => {
    const { a, envoyes } = api({});
    const r = await seConnecter(a, hachage, saisie({}), premier, 'iPhone / iPad');
    expect(r).toMatchObject({ etape: 'ok', jeton: 't' });
    expect(envoyes).toEqual([
      {
        identifiant: 'awa',
        pin_hash_hex: 'h(111111|aa)',
        mot_de_passe_hash_hex: 'h(initial1|aa)',
        code_invite: '123456',
        nouveau_sel_hex: 'nv',
        nouveau_pin_hash_hex: 'h(222222|nv)',
        nouveau_mdp_hash_hex: 'h(personnel|nv)',
        device_label: 'iPhone / iPad',
      },
    ]);
  });

  it('asks for the salt on a direct sign-in; an account without password sends an empty password hash', async () => {
    const { a, envoyes } = api({ ok: true, sel_hex: 'bb', a_mot_de_passe: false, premier_acces: false });
    const inconnu = { sel: '', aMotDePasse: true, premierAcces: false, code: '' };
    await seConnecter(a, hachage, saisie({ motDePasse: '' }), inconnu, 'x');
    expect(envoyes[0]).toMatchObject({
      pin_hash_hex: 'h(111111|bb)',
      mot_de_passe_hash_hex: '',
      code_invite: '',
      nouveau_sel_hex: '',
    });
  });

  it('stops at the salt when a first access is found and the new credentials are empty', async () => {
    const { a, envoyes } = api({ ok: true, sel_hex: 'bb', a_mot_de_passe: true, premier_acces: true });
    const r = await seConnecter(
      a,
      hachage,
      saisie({ nouveauMotDePasse: '', nouveauPin: '' }),
      { sel: '', aMotDePasse: true, premierAcces: false, code: '' },
      'x',
    );
    expect(r).toMatchObject({ etape: 'premier-acces', connaissance: { sel: 'bb', premierAcces: true } });
    expect(envoyes).toEqual([]);
  });

  it('validates an invitation code and reports the server refusal', async () => {
    const { a } = api({});
    expect(await validerCode(a, '12a', 'x')).toEqual({
      ok: false,
      erreur: "Saisissez le code d'invitation à 6 chiffres fourni par le Propriétaire.",
    });
    expect(await validerCode(a, '654321', 'x')).toEqual({
      ok: false,
      erreur: "Code d'invitation introuvable sur l'appareil maître.",
    });
    expect(await validerCode(a, ' 123456 ', 'x')).toMatchObject({
      ok: true,
      invitation: { identifiant: 'awa', premierAcces: true, code: '123456' },
      info: 'Invitation validée pour Awa M.. Connectez-vous et personnalisez immédiatement votre mot de passe et votre PIN.',
    });
  });
});
