import { describe, expect, it } from 'vitest';
import { appliquerAjustement, decouperPages, pageBornee, TAILLE_FEUILLE, zoomAjuste, zoomPas } from './apercu';

describe('viewer rules', () => {
  it.each([
    ['portrait', 35, [16, 16, 3]],
    ['landscape', 35, [10, 10, 10, 5]],
    ['portrait', 16, [16]],
    ['portrait', 0, [0]],
  ] as const)('%s with %i rows gives pages of %o rows', (orientation, n, tailles) => {
    expect(
      decouperPages(
        Array.from({ length: n }, (_, i) => i),
        orientation,
      ).map((p) => p.length),
    ).toEqual(tailles);
  });

  it('keeps the page within the count', () => {
    expect([pageBornee(3, 2), pageBornee(-1, 2), pageBornee(1, 4)]).toEqual([1, 0, 1]);
  });

  it('"+" nine times from 100 % stops at 200 %, "−" stops at 20 %', () => {
    let z = 1;
    const suite: number[] = [];
    for (let i = 0; i < 9; i++) suite.push((z = zoomPas(z, 1)));
    expect(suite).toEqual([1.12, 1.24, 1.36, 1.48, 1.6, 1.72, 1.84, 1.96, 2]);
    for (let i = 0; i < 20; i++) z = zoomPas(z, -1);
    expect(z).toBe(0.2);
  });

  it.each([
    ['width', 1000, 900, 'portrait', 1],
    ['width', 500, 900, 'portrait', 0.6045],
    ['width', 100, 100, 'portrait', 0.3023],
    ['page', 1000, 600, 'portrait', 0.5165],
    ['page', 1400, 1000, 'landscape', 1],
    ['width', 10000, 100, 'landscape', 1],
  ] as const)('%s fit on a %i × %i stage for %s: %f', (mode, l, h, orientation, attendu) => {
    expect(zoomAjuste(mode, { largeur: l, hauteur: h }, TAILLE_FEUILLE[orientation])).toBe(attendu);
  });

  it('leaves manual zoom and near-equal fits alone', () => {
    expect(zoomAjuste('manual', { largeur: 500, hauteur: 500 }, TAILLE_FEUILLE.portrait)).toBeNull();
    expect(appliquerAjustement(0.6, 0.603)).toBe(0.6);
    expect(appliquerAjustement(0.6, 0.605)).toBe(0.605);
    expect(appliquerAjustement(0.6, null)).toBe(0.6);
  });
});
