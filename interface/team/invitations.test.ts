import { describe, expect, it } from 'vitest';
import {
  INVITATIONS_MAX,
  adresseJoignable,
  MESSAGE_AUCUN_CODE,
  MESSAGE_CODE_6_CHIFFRES,
  ajouterInvitation,
  codeDepuisEntier,
  controlerCode,
  creerInvitation,
  messageInvitation,
  verifierInvitation,
  type Invitation,
} from './invitations';

const CREE = Date.parse('2026-12-13T13:20:00.000Z');
const EXPIRE = CREE + 900_000;

function invitation(code: string, statut = 'active', nom = 'Awa Mbemba'): Invitation {
  const demande = {
    collaborateurId: 'c-' + code,
    identifiant: 'awa',
    nomComplet: nom,
    telephone: '+242 06 555',
    adresseBase: 'http://192.168.1.20:47820//',
  };
  return { ...creerInvitation(demande, CREE, () => Number(code)), statut };
}

describe('creerInvitation', () => {
  it('builds the record: code, exact link, 15 minutes of validity', () => {
    expect(invitation('042517')).toEqual({
      code: '042517',
      collaborateur_id: 'c-042517',
      identifiant: 'awa',
      nom_complet: 'Awa Mbemba',
      telephone_whatsapp: '+242 06 555',
      lien_local: 'http://192.168.1.20:47820/rejoindre-equipe?invite=042517',
      cree_le: '2026-12-13T13:20:00.000Z',
      expire_le: '2026-12-13T13:35:00.000Z',
      expire_le_ms: EXPIRE,
      statut: 'active',
    });
  });

  it.each([
    [0, '000000'],
    [7, '000007'],
    [999_999, '999999'],
    [1_000_000, '000000'],
    [4_294_967_295, '967295'],
  ])('a random integer %i gives the code %s', (n, code) => expect(codeDepuisEntier(n)).toBe(code));

  it('draws its code from the secure generator', () => {
    const codes = new Set(
      Array.from(
        { length: 50 },
        () =>
          creerInvitation({ collaborateurId: 'x', identifiant: 'x', nomComplet: 'x', telephone: '', adresseBase: '' })
            .code,
      ),
    );
    for (const c of codes) expect(c).toMatch(/^\d{6}$/);
    expect(codes.size).toBeGreaterThan(40);
  });
});

describe('verifierInvitation', () => {
  it.each([
    ['valid at the exact expiry instant', 'active', '123456', EXPIRE, null],
    [
      'expired one millisecond later',
      'active',
      '123456',
      EXPIRE + 1,
      'Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire.',
    ],
    ['a code typed with blanks', 'active', '  123456 ', CREE, null],
    ['a wrong code', 'active', '123457', CREE, "Code d'invitation incorrect."],
    ['used, within the 15 minutes', 'consommee', '123456', CREE, 'Cette invitation a déjà été utilisée.'],
    ['cancelled, before the used check', 'annulee', '123456', CREE, 'Cette invitation a été annulée.'],
    ['used wins over expired', 'consommee', '123456', EXPIRE + 1, 'Cette invitation a déjà été utilisée.'],
    [
      'expired wins over a wrong code',
      'active',
      '000000',
      EXPIRE + 1,
      'Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire.',
    ],
    ['reserved by a join is still checked by time and code', 'reservee', '123456', CREE, null],
  ])('%s', (_, statut, saisie, maintenant, raison) => {
    const r = verifierInvitation(invitation('123456', statut), saisie, maintenant);
    expect(r).toEqual(raison === null ? { valide: true } : { valide: false, raison });
  });
});

describe('the invitation list and the manual check', () => {
  it('keeps the 30 newest when a 31st is added', () => {
    let liste: Invitation[] = [];
    for (let i = 1; i <= 31; i++) liste = ajouterInvitation(liste, invitation(String(i).padStart(6, '0')));
    expect(liste).toHaveLength(INVITATIONS_MAX);
    expect(liste[0].code).toBe('000031');
    expect(liste[29].code).toBe('000002');
  });

  it('judges the newest of two invitations with one code and marks both used', () => {
    const ancienne = invitation('555555', 'active', 'Ancien');
    const autre = invitation('111111');
    const recente = invitation('555555', 'active', 'Récent');
    const r = controlerCode([recente, autre, ancienne], ' 555555 ', CREE + 1000);
    expect(r).toMatchObject({
      ok: true,
      message: 'Invitation 555555 vérifiée et validée pour Récent (awa). Ce collaborateur peut se connecter.',
    });
    if (!r.ok) return;
    expect(r.liste.map((i) => i.statut)).toEqual(['consommee', 'active', 'consommee']);
    // The newest is judged: used, it refuses even though an older one would pass.
    expect(controlerCode([{ ...recente, statut: 'consommee' }, ancienne], '555555', CREE)).toEqual({
      ok: false,
      message: 'Cette invitation a déjà été utilisée.',
    });
  });

  it.each([
    ['12345', MESSAGE_CODE_6_CHIFFRES],
    ['12a456', MESSAGE_CODE_6_CHIFFRES],
    ['', MESSAGE_CODE_6_CHIFFRES],
    ['654321', MESSAGE_AUCUN_CODE],
  ])('refuses %j', (saisie, message) => {
    expect(controlerCode([invitation('123456')], saisie, CREE)).toEqual({ ok: false, message });
  });
});

describe('messageInvitation', () => {
  it('writes the eighteen lines, expiry in local time', () => {
    // Expiry 13:35 UTC: 14:35 in Brazzaville (UTC+1), 08:35 in Montréal.
    const inv = invitation('042517');
    const zone = process.env.TZ;
    let lignes: string[];
    let ailleurs: string;
    try {
      process.env.TZ = 'Africa/Brazzaville';
      lignes = messageInvitation('VORELA Kadenzo', inv, '', 'Kofi Boateng').split('\n');
      process.env.TZ = 'America/Montreal';
      ailleurs = messageInvitation('VORELA Kadenzo', inv, '', 'Kofi Boateng').split('\n')[12];
    } finally {
      if (zone === undefined) delete process.env.TZ;
      else process.env.TZ = zone;
    }
    expect(ailleurs).toBe("Valable jusqu'à *08:35*, soit 15 minutes après sa génération.");
    expect(lignes).toEqual([
      "*VORELA | Invitation à rejoindre l'équipe*",
      '',
      'Bonjour *Awa Mbemba*,',
      '',
      'Votre accès collaborateur à *VORELA Kadenzo* est prêt.',
      '',
      "*1. Rejoignez le Wi-Fi de l'équipe*",
      "Connectez votre appareil à le réseau Wi-Fi de l'équipe. L'appareil maître doit être allumé et le partage local actif.",
      '',
      '*2. Ouvrez votre invitation*',
      'http://192.168.1.20:47820/rejoindre-equipe?invite=042517',
      "Code d'invitation : *042517*",
      "Valable jusqu'à *14:35*, soit 15 minutes après sa génération.",
      '',
      '*3. Connectez-vous à votre compte*',
      "Sur « Rejoindre l'équipe », saisissez le code d'invitation. Sur « Connexion collaborateur », utilisez votre identifiant *awa*, votre mot de passe et votre PIN personnel à six chiffres.",
      '',
      'Si votre invitation a expiré, demandez-en une nouvelle à Kofi Boateng.',
    ]);
    expect(messageInvitation('VORELA Kadenzo', inv, 'Studio 5G', 'K').split('\n')[7]).toBe(
      "Connectez votre appareil à Studio 5G. L'appareil maître doit être allumé et le partage local actif.",
    );
  });
});

describe('join link address', () => {
  it.each([
    [
      { actif: true, ip: '192.168.1.20', port: 47821, url_base: 'http://192.168.1.20:47821' },
      'http://192.168.1.20:47821',
      'actif',
    ],
    // Made before sharing starts: already the network address and the sharing port, marked as not working yet.
    [{ actif: false, ip: '192.168.1.20', port: 47820, url_base: '' }, 'http://192.168.1.20:47820', 'arrete'],
    [{ actif: false, ip: '127.0.0.1', port: 47820, url_base: '' }, 'http://127.0.0.1:47820', 'sans-reseau'],
    [
      { actif: true, ip: '127.0.0.1', port: 47820, url_base: 'http://127.0.0.1:47820' },
      'http://127.0.0.1:47820',
      'sans-reseau',
    ],
    [{ actif: false, ip: '169.254.3.4', port: 47820, url_base: '' }, 'http://127.0.0.1:47820', 'sans-reseau'],
    [{ actif: false, ip: '', port: 47820, url_base: '' }, 'http://127.0.0.1:47820', 'sans-reseau'],
  ])('%j → %s (%s)', (etat, base, lien) => {
    expect(adresseJoignable(etat)).toEqual({ base, etat: lien });
  });
});
