import { describe, expect, it } from 'vitest';
import { champsDeFormule, compilerFormule, nombreFormule } from './formules';

describe('nombreFormule', () => {
  it.each([
    [5, 5],
    [-2.5, -2.5],
    ['12', 12],
    [' 7 ', 7],
    ['', 0],
    ['abc', 0],
    ['1 234', 0],
    [undefined, 0],
    [null, 0],
    [true, 0],
    [NaN, 0],
    [Infinity, 0],
    [{ valueOf: () => 9 }, 0],
  ])('%j → %j', (valeur, attendu) => {
    expect(nombreFormule(valeur)).toBe(attendu);
  });
});

describe('compilerFormule', () => {
  const reste = compilerFormule('max(0, max(0, quantite * prix_unitaire) - montant_verse)');

  it.each([
    ['max(0, quantite * prix_unitaire)', { quantite: 2, prix_unitaire: 65000 }, 130000],
    ['max(0, quantite * prix_unitaire)', { quantite: -2, prix_unitaire: 65000 }, 0],
    ['max(0, quantite * prix_unitaire)', { quantite: '3', prix_unitaire: 'x' }, 0],
    ['max(0, quantite * prix_unitaire)', {}, 0],
    ['1 + 2 * 3', {}, 7],
    ['(1 + 2) * 3', {}, 9],
    ['10 - 4 - 3', {}, 3],
    ['-a + 1', { a: 4 }, -3],
    ['min(a, b, 3)', { a: 5, b: 4 }, 3],
    ['a / b', { a: 10, b: 4 }, 2.5],
    ['a / b', { a: 10, b: 0 }, 0],
    ['total * 0.5', { total: 9 }, 4.5],
  ])('%s over %j = %j', (texte, valeurs, attendu) => {
    expect(compilerFormule(texte)(valeurs)).toBe(attendu);
  });

  it('never lets the remainder go below 0', () => {
    expect(reste({ quantite: 2, prix_unitaire: 65000, montant_verse: 0 })).toBe(130000);
    expect(reste({ quantite: 2, prix_unitaire: 65000, montant_verse: 150000 })).toBe(0);
  });

  it('reads values as data only: code-like values count as 0', () => {
    const piege = { quantite: 'globalThis.process.exit(1)', prix_unitaire: '1e3', montant_verse: '2+2' };
    expect(reste(piege)).toBe(0);
    expect(reste({ constructor: 5, quantite: 1, prix_unitaire: 10, montant_verse: 0 })).toBe(10);
  });

  it('does not read inherited properties of the value map', () => {
    expect(compilerFormule('constructor + __proto__')({})).toBe(0);
  });

  it.each(['max(0,', 'quantite *', 'eval(x)', 'a; b', 'a ** b', '1 2', "a + 'b'", ''])(
    'rejects the malformed formula %j',
    (texte) => {
      expect(() => compilerFormule(texte)).toThrow(/Formule/);
    },
  );

  it('lists the keys a formula reads', () => {
    expect(champsDeFormule('max(0, max(0, quantite * prix_unitaire) - montant_verse)')).toEqual([
      'quantite',
      'prix_unitaire',
      'montant_verse',
    ]);
  });
});
