import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { CATALOGUE } from '../catalogue';
import { structureParDefaut, type DonneesCopie } from '../store';
import { morceauxCopie } from './contenu';
import { lireContenuCopieParTranches } from './lecture';

// A copy's text as written before the reading in slices, with the strings
// that could fool a cutter (quotes, backslashes, brackets and commas inside
// strings, line separators, emoji).
const FIXTURE = readFileSync(new URL('./fixtures/copie-avant.json', import.meta.url), 'utf8');

/** The store the fixture was written from. */
function donneesDuFixture(): DonneesCopie {
  const bizarres = [
    'Guillemets " et \\" barre \\',
    'Crochets ] [ } { , : virgules',
    '« Prod. by Kadenzo » — Brazzaville · 65 000 FCFA',
    'Ligne\nnouvelle\ttab \u0001 \u2028',
    'Emoji 🎧🥁 et é́',
    '\\\\',
    '"',
    '',
    '}],"meta":[',
  ];
  const tables: DonneesCopie['tables'] = {};
  CATALOGUE.forEach((m, k) => {
    tables[m.table] = Array.from({ length: k === 4 ? 0 : 3 + k }, (_, i) => ({
      id: m.id + '-' + i,
      op_uuid: 'op-' + k + '-' + i,
      version_enregistrement: 1 + i,
      est_formation: i === 2,
      montant_total: 65000 * i,
      reste: i % 2 ? null : -1.5e-7,
      note: bizarres[(i + k) % bizarres.length],
      listes: [[1, [2, { a: ']' }]], [], {}],
    }));
  });
  return {
    structure: { ...structureParDefaut(), nomOrganisme: 'Studio « Élan » \\ "B"' },
    tables,
    comptes: [{ id: 'c1', identifiant: 'Awa', nom_affiche: 'Awa', role: 'proprietaire' }],
    journal: [{ id: 'j1', action: 'CREATION', details: 'a,b]c' }],
    formation: [],
    meta: [
      { cle: 'suppressions', valeur: [{ id: 'x', table: 't' }] },
      { cle: 'invitations_equipe', valeur: [] },
    ],
  } as unknown as DonneesCopie;
}

/** Same values, same key order, own `__proto__` members included. */
const pareil = (a: unknown, b: unknown) => {
  expect(JSON.stringify(a)).toBe(JSON.stringify(b));
  expect(a).toEqual(b);
};

describe('reading a copy back in slices', () => {
  it('the writer still writes the text copies were written with', async () => {
    const octets: number[] = [];
    for await (const m of morceauxCopie(donneesDuFixture(), new Date('2026-12-14T12:00:00.000Z'))) octets.push(...m);
    expect(new TextDecoder().decode(new Uint8Array(octets))).toBe(FIXTURE);
  });

  it('writes and reads back a record larger than a piece', async () => {
    const donnees = donneesDuFixture();
    const logo = 'é'.repeat(200_000) + '🎧'.repeat(60_000) + '"\\';
    (donnees.structure as Record<string, unknown>).logo = logo;
    const decodeur = new TextDecoder();
    const morceaux: string[] = [];
    for await (const m of morceauxCopie(donnees)) morceaux.push(decodeur.decode(m));
    expect(morceaux.length).toBeGreaterThan(0);
    const relu = (await lireContenuCopieParTranches(morceaux)) as { structure: { logo: string } };
    expect(relu.structure.logo).toBe(logo);
    pareil(relu, JSON.parse(morceaux.join('')));
  });

  it('reads a copy written before exactly as a whole parse does, wherever its pieces end', async () => {
    const attendu = JSON.parse(FIXTURE);
    const tous7 = Array.from({ length: Math.floor(FIXTURE.length / 7) }, (_, k) => 7 * (k + 1));
    for (const coupes of [[], [1], [1000, 1001], [17, 600, 2500, FIXTURE.length - 1], tous7]) {
      const morceaux = [0, ...coupes].map((d, k) => FIXTURE.slice(d, coupes[k] ?? FIXTURE.length));
      let appels = 0;
      pareil(await lireContenuCopieParTranches(morceaux, () => appels++), attendu);
      // A clock read per filled array: the text was cut, not parsed whole.
      expect(appels).toBe(8);
    }
    expect((attendu.ventes_licences_beats as unknown[]).length).toBe(3);
  });

  it('reads a large copy in many slices, handing the page back between them', async () => {
    const grand = JSON.parse(FIXTURE);
    const table = Object.keys(grand).find((k) => Array.isArray(grand[k]) && grand[k].length > 0)!;
    grand[table] = Array.from({ length: 3000 }, (_, i) => ({ ...grand[table][i % 3], id: 'f' + i }));
    const texte = JSON.stringify(grand);
    expect(texte.length).toBeGreaterThan(4 * 64 * 1024);
    let appels = 0;
    // Every clock read is 100 ms after the previous one: every run yields.
    const morceaux = texte.match(/[^]{1,100000}/g)!;
    pareil(await lireContenuCopieParTranches(morceaux, () => 100 * appels++), grand);
    expect(appels).toBeGreaterThan(8);
  });

  it.each([
    ['spaces between the parts', JSON.stringify(JSON.parse(FIXTURE), null, 2)],
    ['an empty object', '{}'],
    ['empty and nested arrays', '{"a":[],"b":[[1,[2]],[],{"c":"]"}],"d":"x","e":-0.5e3}'],
    ['a top-level array', '[{"a":1},{"b":2}]'],
    ['a member named __proto__', '{"__proto__":[1],"a":{"__proto__":2}}'],
    ['a trailing space', '{"a":[1,2]} '],
    ['a duplicate member', '{"a":[1],"b":2,"a":[3]}'],
  ])('reads %s as a whole parse does', async (_, texte) => {
    const r = await lireContenuCopieParTranches([texte]);
    pareil(r, JSON.parse(texte));
    expect(Object.getPrototypeOf(r)).toBe(Object.getPrototypeOf(JSON.parse(texte)));
  });

  it.each([
    ['a cut copy', FIXTURE.slice(0, FIXTURE.length - 40)],
    ['a missing comma', '{"a":[{"x":1}{"y":2}]}'],
    ['an empty element', '{"a":[1,,2]}'],
    ['a stray bracket', '{"a":[1]]}'],
    ['an unterminated string', '{"a":["x]}'],
  ])('rejects %s as a whole parse does', async (_, texte) => {
    expect(() => JSON.parse(texte)).toThrow(SyntaxError);
    await expect(lireContenuCopieParTranches([texte])).rejects.toThrow(SyntaxError);
  });
});
