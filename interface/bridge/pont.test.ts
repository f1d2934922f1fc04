import { describe, expect, it } from 'vitest';
import { creerEnvironnementEssai } from './essai';
import { creerPont } from './pont';

const PDF = Buffer.from('%PDF-1.7\n%âãÏÓ\n').toString('base64');

describe('hotePresent', () => {
  it('is true with the desktop host or a mobile host only', () => {
    expect(creerPont(creerEnvironnementEssai({ bureau: {} })).hotePresent()).toBe(true);
    expect(creerPont(creerEnvironnementEssai({ mobile: {} })).hotePresent()).toBe(true);
    expect(creerPont(creerEnvironnementEssai()).hotePresent()).toBe(false);
  });
});

describe('enregistrerFichier', () => {
  it('asks the desktop host and answers its full path', async () => {
    const chemin = '/home/awa/Documents/VORELA Kadenzo/fiche.pdf';
    const env = creerEnvironnementEssai({ bureau: { enregistrer_fichier_local: chemin }, mobile: {} });
    const resultat = await creerPont(env).enregistrerFichier('fiche.pdf', 'application/pdf', PDF, true);
    expect(resultat).toEqual({ ok: true, chemin, message: 'Fichier enregistré dans : ' + chemin });
    expect(env.appelsBureau).toEqual([
      {
        nom: 'enregistrer_fichier_local',
        args: { dossierApp: 'VORELA Kadenzo', nomFichier: 'fiche.pdf', contenuBase64: PDF, ouvrirApres: true },
      },
    ]);
  });

  it('reports a desktop refusal without trying the other ways', async () => {
    let mobileEssaye = false;
    const env = creerEnvironnementEssai({
      bureau: {
        enregistrer_fichier_local: () => {
          throw new Error('Caractère base64 invalide');
        },
      },
      mobile: {
        enregistrerFichier: async () => {
          mobileEssaye = true;
          return { chemin: 'x' };
        },
      },
    });
    const resultat = await creerPont(env).enregistrerFichier('a.pdf', 'application/pdf', 'Q-Q=');
    expect(resultat).toEqual({ ok: false, message: "Échec d'enregistrement Windows : Caractère base64 invalide" });
    expect(env.appelsBureau[0].args.ouvrirApres).toBe(false);
    expect(mobileEssaye).toBe(false);
    expect(env.telechargements).toEqual([]);
  });

  it('uses the mobile host when there is no desktop host', async () => {
    const demandes: unknown[] = [];
    const ok = creerEnvironnementEssai({
      mobile: {
        enregistrerFichier: async (demande) => {
          demandes.push(demande);
          return { chemin: '/storage/emulated/0/Documents/VORELA Kadenzo/a.csv' };
        },
      },
    });
    expect(await creerPont(ok).enregistrerFichier('a.csv', 'text/csv', 'QQ==')).toEqual({
      ok: true,
      chemin: '/storage/emulated/0/Documents/VORELA Kadenzo/a.csv',
      message: 'Fichier enregistré dans : /storage/emulated/0/Documents/VORELA Kadenzo/a.csv',
    });
    expect(demandes).toEqual([
      {
        nomFichier: 'a.csv',
        typeMime: 'text/csv',
        contenuBase64: 'QQ==',
        dossier: 'VORELA Kadenzo',
        ouvrirApres: false,
      },
    ]);

    const refus = creerEnvironnementEssai({
      mobile: {
        enregistrerFichier: async () => {
          throw new Error('stockage plein');
        },
      },
    });
    expect(await creerPont(refus).enregistrerFichier('a.csv', 'text/csv', 'QQ==')).toEqual({
      ok: false,
      message: "Échec d'enregistrement Android : stockage plein",
    });
    expect(refus.telechargements).toEqual([]);
  });

  it('downloads the exact bytes in a plain browser', async () => {
    const env = creerEnvironnementEssai();
    const resultat = await creerPont(env).enregistrerFichier('rapport ventes.pdf', 'application/pdf', PDF, true);
    expect(resultat).toEqual({
      ok: true,
      chemin: 'rapport ventes.pdf',
      message: 'Fichier « rapport ventes.pdf » téléchargé.',
    });
    expect(env.telechargements).toHaveLength(1);
    expect(env.telechargements[0].nomFichier).toBe('rapport ventes.pdf');
    expect(env.telechargements[0].typeMime).toBe('application/pdf');
    expect(Buffer.from(env.telechargements[0].octets).toString('base64')).toBe(PDF);

    const casse = await creerPont(env).enregistrerFichier('x.pdf', 'application/pdf', 'pas*du*base64');
    expect(casse.ok).toBe(false);
    expect(casse.message).toMatch(/^Échec du téléchargement : ./);
    expect(env.telechargements).toHaveLength(1);
  });
});

describe('ouvrirWhatsApp', () => {
  const MESSAGE = "WhatsApp s'est ouvert avec votre message : appuyez sur Envoyer dans WhatsApp.";

  it('keeps the digits of the number and percent-encodes the message', async () => {
    const cas: [string | undefined, string][] = [
      ['+242 06 123 45 67', 'https://wa.me/242061234567?text='],
      ['', 'https://wa.me/?text='],
      ['pas de numéro', 'https://wa.me/?text='],
      [undefined, 'https://wa.me/?text='],
    ];
    for (const [numero, debut] of cas) {
      const env = creerEnvironnementEssai();
      const texte = 'Vente n°12 : 25 000 FCFA & frais #2\nMerci à vous\r\n?=+';
      const resultat = await creerPont(env).ouvrirWhatsApp(texte, numero);
      const attendue =
        debut + 'Vente%20n%C2%B012%20%3A%2025%20000%20FCFA%20%26%20frais%20%232%0AMerci%20%C3%A0%20vous%0D%0A%3F%3D%2B';
      expect(resultat).toEqual({ ok: true, url: attendue, message: MESSAGE });
      expect(env.fenetres).toEqual([attendue]);
      expect(new URL(attendue).searchParams.get('text')).toBe(texte);
    }
  });

  it('asks the desktop host first and falls back to a window when it refuses', async () => {
    const ok = creerEnvironnementEssai({ bureau: { ouvrir_url_externe: null } });
    const resultat = await creerPont(ok).ouvrirWhatsApp('Salut', '242 05');
    expect(ok.appelsBureau).toEqual([{ nom: 'ouvrir_url_externe', args: { url: 'https://wa.me/24205?text=Salut' } }]);
    expect(ok.fenetres).toEqual([]);
    expect(resultat.ok).toBe(true);

    const refus = creerEnvironnementEssai({
      bureau: {
        ouvrir_url_externe: () => {
          throw new Error('Ouverture externe impossible : No such file or directory');
        },
      },
    });
    expect((await creerPont(refus).ouvrirWhatsApp('Salut', '242 05')).message).toBe(MESSAGE);
    expect(refus.fenetres).toEqual(['https://wa.me/24205?text=Salut']);
  });

  it('uses the mobile host, then a window when it fails', async () => {
    const urls: string[] = [];
    const mobile = creerEnvironnementEssai({ mobile: { ouvrirWhatsApp: async ({ url }) => urls.push(url) } });
    await creerPont(mobile).ouvrirWhatsApp('A', '1');
    expect(urls).toEqual(['https://wa.me/1?text=A']);
    expect(mobile.fenetres).toEqual([]);

    const panne = creerEnvironnementEssai({
      mobile: {
        ouvrirWhatsApp: async () => {
          throw new Error('absent');
        },
      },
    });
    await creerPont(panne).ouvrirWhatsApp('A', '1');
    expect(panne.fenetres).toEqual(['https://wa.me/1?text=A']);
  });
});

describe('identifiantAppareil', () => {
  it("answers the machine's identifier, trimmed", async () => {
    const env = creerEnvironnementEssai({ bureau: { lire_source_appareil: '  3d1219c7c4c5404aaa1f6d2a48adfda4\n' } });
    expect(await creerPont(env).identifiantAppareil()).toBe('3d1219c7c4c5404aaa1f6d2a48adfda4');
    expect(env.stockage.size).toBe(0);
  });

  it('falls back to a browser identifier created once, then stable', async () => {
    const hotes = [
      creerEnvironnementEssai({ bureau: { lire_source_appareil: 'POSTE-LOCAL-FALLBACK' } }),
      creerEnvironnementEssai({ bureau: { lire_source_appareil: '   ' } }),
      creerEnvironnementEssai({ bureau: {} }), // the command fails
      creerEnvironnementEssai({ mobile: { identifiantAppareil: async () => ({ identifiant: 'ANDROID-FALLBACK' }) } }),
      creerEnvironnementEssai(),
    ];
    for (const env of hotes) {
      const pont = creerPont(env);
      const premier = await pont.identifiantAppareil();
      expect(premier).toBe('APP-00000000-0000-4000-8000-000000000001');
      expect(env.stockage.get('vorela-device-id')).toBe(premier);
      expect(await pont.identifiantAppareil()).toBe(premier);
    }
  });

  it("answers the mobile host's identifier", async () => {
    const env = creerEnvironnementEssai({ mobile: { identifiantAppareil: async () => ({ identifiant: 'a1b2c3' }) } });
    expect(await creerPont(env).identifiantAppareil()).toBe('a1b2c3');
  });

  it('keeps a stored identifier and survives a storage that refuses writes', async () => {
    const garde = creerEnvironnementEssai({ stockage: { 'vorela-device-id': 'APP-ancien' } });
    expect(await creerPont(garde).identifiantAppareil()).toBe('APP-ancien');

    const env = creerEnvironnementEssai();
    env.navigateur.ecrireStockage = () => {
      throw new Error('QuotaExceededError');
    };
    expect(await creerPont(env).identifiantAppareil()).toMatch(/^APP-/);
  });
});

describe('enregistrerFichierEnMorceaux', () => {
  const morceaux = (...textes: string[]) => textes.map((t) => new TextEncoder().encode(t));

  it('sends several pieces in order under one upload id, and one piece as a plain save', async () => {
    const env = creerEnvironnementEssai({
      bureau: {
        enregistrer_fichier_local: (a) =>
          a.morceau === 'dernier' || !a.morceau ? '/D/VORELA Kadenzo/' + a.nomFichier : null,
      },
    });
    const progression: number[] = [];
    const r = await creerPont(env).enregistrerFichierEnMorceaux(
      'gros.json',
      'application/json',
      morceaux('ab', 'cde', 'f'),
      false,
      (n) => progression.push(n),
    );
    expect(r).toEqual({
      ok: true,
      chemin: '/D/VORELA Kadenzo/gros.json',
      message: 'Fichier enregistré dans : /D/VORELA Kadenzo/gros.json',
    });
    const appels = env.appelsBureau.map((a) => [a.args.morceau, atob(a.args.contenuBase64 as string), a.args.envoi]);
    const envoi = appels[0][2];
    expect(envoi).toMatch(/^[A-Za-z0-9-]+$/);
    expect(appels).toEqual([
      ['premier', 'ab', envoi],
      ['suivant', 'cde', envoi],
      ['dernier', 'f', envoi],
    ]);
    expect(progression).toEqual([2, 5, 6]);

    const seul = creerEnvironnementEssai({ bureau: { enregistrer_fichier_local: '/D/x.json' } });
    await creerPont(seul).enregistrerFichierEnMorceaux('x.json', 'application/json', morceaux('abc'));
    expect(seul.appelsBureau[0].args).toEqual({
      dossierApp: expect.any(String),
      nomFichier: 'x.json',
      contenuBase64: 'YWJj',
      ouvrirApres: false,
    });
  });

  it('hands the pieces over raw where the bridge takes bytes, with the same arguments', async () => {
    const env = creerEnvironnementEssai({
      bureau: { enregistrer_fichier_local: (a) => (a.morceau === 'dernier' ? '/D/g.json' : null) },
    });
    const bruts: [string, Record<string, unknown>, string, string][] = [];
    const bureau = env.hoteBureau()!;
    bureau.invokeOctets = (nom, args, cle, octets) => {
      const texte = new TextDecoder().decode(octets as Uint8Array);
      bruts.push([nom, args, cle, texte]);
      return bureau.invoke(nom, { ...args, [cle]: btoa(texte) });
    };
    const r = await creerPont(env).enregistrerFichierEnMorceaux(
      'g.json',
      'application/json',
      morceaux('ab', 'cd'),
      true,
    );
    expect(r).toMatchObject({ ok: true, chemin: '/D/g.json' });
    expect(
      bruts.map(([nom, args, cle, texte]) => [
        nom,
        args.morceau,
        args.ouvrirApres,
        'contenuBase64' in args,
        cle,
        texte,
      ]),
    ).toEqual([
      ['enregistrer_fichier_local', 'premier', true, false, 'contenuBase64', 'ab'],
      ['enregistrer_fichier_local', 'dernier', true, false, 'contenuBase64', 'cd'],
    ]);
  });

  it('stops at a refused piece with the host message, and downloads in one piece without a host', async () => {
    const env = creerEnvironnementEssai({
      bureau: {
        enregistrer_fichier_local: (a) => {
          if (a.morceau === 'suivant') throw new Error('Écriture fichier impossible : disque plein');
          return null;
        },
      },
    });
    const r = await creerPont(env).enregistrerFichierEnMorceaux(
      'g.json',
      'application/json',
      morceaux('a', 'b', 'c', 'd'),
    );
    expect(r).toEqual({
      ok: false,
      message: "Échec d'enregistrement Windows : Écriture fichier impossible : disque plein",
    });
    expect(env.appelsBureau.map((a) => a.args.morceau)).toEqual(['premier', 'suivant']);

    const navigateur = creerEnvironnementEssai();
    await creerPont(navigateur).enregistrerFichierEnMorceaux('n.json', 'application/json', morceaux('ab', 'c'));
    expect(new TextDecoder().decode(navigateur.telechargements[0].octets)).toBe('abc');
  });
});
