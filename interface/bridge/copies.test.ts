import { describe, expect, it } from 'vitest';
import { base64EnOctets } from './base64';
import { creerCommandesCopies, longueurUtf8, MESSAGE_SANS_HOTE_COPIES } from './copies';
import { creerEnvironnementEssai } from './essai';

const ENTREE = {
  nom: 'copie-1797249600000-0123abcd.json',
  instant: 'x',
  instant_ms: 1,
  nomOrganisme: 'Élan',
  fiches: { module1: 2 },
  total: 2,
  taille: 99,
};

async function* morceaux(...textes: string[]) {
  for (const t of textes) yield new TextEncoder().encode(t);
}

describe('the automatic-copy commands of the host', () => {
  it('send a copy as a first piece with its summary, the pieces in order, and a last piece', async () => {
    const env = creerEnvironnementEssai({
      bureau: { ecrire_copie_auto: (a) => (a.morceau === 'dernier' ? JSON.stringify(ENTREE) : null) },
    });
    const c = creerCommandesCopies(env, () => 'id/../1');
    const entree = await c.ecrire({ nomOrganisme: 'Élan', fiches: { module1: 2 } }, morceaux('{"a":', '"é"}'));
    expect(entree).toMatchObject({ nom: ENTREE.nom, instantMs: 1, total: 2, fiches: { module1: 2 } });
    expect(
      env.appelsBureau.map((a) => [
        a.args.envoi,
        a.args.morceau,
        new TextDecoder().decode(base64EnOctets(String(a.args.contenuBase64))),
      ]),
    ).toEqual([
      ['id1', 'premier', ''],
      ['id1', 'suivant', '{"a":'],
      ['id1', 'suivant', '"é"}'],
      ['id1', 'dernier', ''],
    ]);
    expect(env.appelsBureau[0].args).toMatchObject({ nomOrganisme: 'Élan', fiches: { module1: 2 } });
  });

  it('read a copy back piece after piece, counting positions in bytes', async () => {
    const texte = '{"note":"Café à 10 000 FCFA"}';
    const octets = new TextEncoder().encode(texte);
    const env = creerEnvironnementEssai({
      bureau: {
        // Pieces of at most 8 bytes, cut on character boundaries as the host does.
        lire_copie_auto: (a) => {
          let fin = Math.min(octets.length, Number(a.position) + 8);
          while (fin < octets.length && (octets[fin] & 0xc0) === 0x80) fin--;
          return new TextDecoder().decode(octets.subarray(Number(a.position), fin));
        },
      },
    });
    const c = creerCommandesCopies(env, () => 'x');
    const lus = await c.lire({
      nom: 'n',
      instant: '',
      instantMs: 0,
      nomOrganisme: '',
      fiches: {},
      total: 0,
      taille: 0,
      tailleContenu: octets.length,
    });
    expect(lus.join('')).toBe(texte);
  });

  it('refuse without the desktop host', async () => {
    const c = creerCommandesCopies(creerEnvironnementEssai(), () => 'x');
    expect(c.hotePresent()).toBe(false);
    await expect(c.lister()).rejects.toThrow(MESSAGE_SANS_HOTE_COPIES);
  });
});

describe('longueurUtf8', () => {
  it.each(['', 'abc', 'é€', '🎧 et 🥁', 'Studio « Élan » — 65 000 FCFA', '\uffff\u07ff\u0080\u007f'])(
    'counts %j as TextEncoder does',
    (t) => expect(longueurUtf8(t)).toBe(new TextEncoder().encode(t).length),
  );
});
