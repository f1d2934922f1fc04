import { describe, expect, it } from 'vitest';
import { HauteursLignes, calculerFenetre, decalagesLignes, fenetreCouvre, ligneALaPosition } from './fenetre';

const uniformes = (n: number, h: number) => decalagesLignes(new Array(n).fill(h));

describe('calculerFenetre', () => {
  // 40 px rows; the window shows 400 px; 80 px of margin each side.
  const cas: [string, number, number, number, number, { debut: number; fin: number; avant: number; apres: number }][] =
    [
      ['empty list', 0, 0, 400, 1, { debut: 0, fin: 0, avant: 0, apres: 0 }],
      ['top of the list', 1000, 0, 400, 1, { debut: 0, fin: 13, avant: 0, apres: 987 * 40 }],
      ['list starting 300 px down the window', 1000, -300, 400, 1, { debut: 0, fin: 5, avant: 0, apres: 995 * 40 }],
      ['middle, one row per step', 1000, 20_000, 400, 1, { debut: 498, fin: 513, avant: 498 * 40, apres: 487 * 40 }],
      [
        'middle, rounded out to steps of 8',
        1000,
        20_000,
        400,
        8,
        { debut: 496, fin: 520, avant: 496 * 40, apres: 480 * 40 },
      ],
      ['last partial page', 1000, 39_800, 400, 8, { debut: 992, fin: 1000, avant: 992 * 40, apres: 0 }],
      ['fewer rows than the window holds', 3, 0, 400, 8, { debut: 0, fin: 3, avant: 0, apres: 0 }],
      ['list far below the window', 1000, -5000, 400, 1, { debut: 0, fin: 0, avant: 0, apres: 40_000 }],
      ['scrolled past the list', 1000, 50_000, 400, 1, { debut: 1000, fin: 1000, avant: 40_000, apres: 0 }],
      [
        'taller window after a resize',
        1000,
        20_000,
        1200,
        1,
        { debut: 498, fin: 533, avant: 498 * 40, apres: 467 * 40 },
      ],
    ];
  it.each(cas)('%s', (_nom, n, haut, vue, pas, attendu) => {
    const d = uniformes(n, 40);
    const f = calculerFenetre(d, haut, vue, 80, pas);
    expect(f).toEqual(attendu);
    // The rows drawn and the room around them always add up to the whole list.
    expect(f.avant + (d[f.fin] - d[f.debut]) + f.apres).toBeCloseTo(d[n]);
  });

  it('covers the whole window with rows of unequal heights', () => {
    const hauteurs = Array.from({ length: 500 }, (_, i) => (i % 7 === 0 ? 88 : 41.5));
    const d = decalagesLignes(hauteurs);
    for (const haut of [0, 123.4, 5000, d[500] - 400]) {
      const f = calculerFenetre(d, haut, 400, 0, 4);
      expect(d[f.debut]).toBeLessThanOrEqual(haut);
      expect(d[f.fin]).toBeGreaterThanOrEqual(Math.min(d[500], haut + 400));
    }
  });
});

describe('fenetreCouvre', () => {
  // 1000 rows of 40 px; the window shows 400 px; 300 px needed beyond each edge.
  const d = uniformes(1000, 40);
  it.each([
    ['rows drawn around the window', 480, 530, 20_000, true],
    ['a pixel back and forth at the edge of a step', 480, 530, 19_500, true],
    ['too few rows left above', 495, 530, 20_000, false],
    ['too few rows left below', 480, 515, 20_000, false],
    ['the first rows, at the top of the list', 0, 20, 0, true],
    ['the last rows, at the end of the list', 980, 1000, 39_600, true],
    ['the list was shortened below the rows drawn', 980, 1200, 39_600, false],
    ['list far below the window', 0, 0, -5_000, true],
  ])('%s', (_nom, debut, fin, haut, attendu) => expect(fenetreCouvre(d, debut, fin, haut, 400, 300)).toBe(attendu));

  it('keeps a window it has just computed', () => {
    for (const haut of [-300, 0, 777, 20_000, 39_600]) {
      const f = calculerFenetre(d, haut, 400, 600, 8);
      expect(fenetreCouvre(d, f.debut, f.fin, haut, 400, 300)).toBe(true);
      // A pixel either way (the page kept still while rows are measured) keeps it too.
      expect(fenetreCouvre(d, f.debut, f.fin, haut + 1, 400, 300)).toBe(true);
      expect(fenetreCouvre(d, f.debut, f.fin, haut - 1, 400, 300)).toBe(true);
    }
  });
});

describe('ligneALaPosition', () => {
  it.each([
    [-10, 0],
    [0, 0],
    [39.9, 0],
    [40, 1],
    [3999, 99],
    [1e9, 99],
  ])('y = %d is row %d', (y, ligne) => expect(ligneALaPosition(uniformes(100, 40), y)).toBe(ligne));

  it('answers 0 for an empty list', () => expect(ligneALaPosition(uniformes(0, 40), 100)).toBe(0));
});

describe('HauteursLignes', () => {
  it('estimates undrawn rows from the first measures, then keeps the estimate', () => {
    const h = new HauteursLignes(44);
    const ids = ['a', 'x', 'd', 'c'];
    expect(h.decalages(ids)[4]).toBe(176);
    expect(
      h.noter(ids, [
        [0, 37],
        [1, 37],
        [3, 60],
      ]),
    ).toBe(true);
    expect(h.estimation).toBe(37);
    expect(Array.from(h.decalages(ids))).toEqual([0, 37, 74, 111, 171]);
    // A later batch of taller rows changes those rows only, in place.
    const avant = h.decalages(ids);
    expect(h.noter(ids, [[2, 90]])).toBe(true);
    expect(h.estimation).toBe(37);
    expect(h.decalages(ids)).toBe(avant);
    expect(Array.from(avant)).toEqual([0, 37, 74, 164, 224]);
    // Same heights again: nothing changed.
    expect(
      h.noter(ids, [
        [0, 37.2],
        [2, 90],
      ]),
    ).toBe(false);
    // Another order of the same records keeps their heights.
    expect(Array.from(h.decalages(['d', 'c', 'a', 'z']))).toEqual([0, 90, 150, 187, 224]);
  });

  it('ignores rows that were not laid out, and forgets on a new signature', () => {
    const h = new HauteursLignes(44, 'large:1280');
    const ids = ['a', 'b'];
    expect(
      h.noter(ids, [
        [0, 0],
        [1, NaN],
        [5, 30],
      ]),
    ).toBe(false);
    expect(h.estimation).toBe(44);
    h.noter(ids, [[0, 50]]);
    h.oublier('large:900');
    expect(h.signature).toBe('large:900');
    expect(h.nombreMesurees).toBe(0);
    expect(h.hauteur('a')).toBe(50); // the estimate stays until new rows are measured
    expect(h.noter(ids, [[1, 62]])).toBe(true);
    expect(Array.from(h.decalages(ids))).toEqual([0, 62, 124]);
  });
});
