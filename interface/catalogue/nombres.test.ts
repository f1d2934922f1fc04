import { describe, expect, it } from 'vitest';
import {
  MESSAGE_NOMBRE_DECIMAL,
  MESSAGE_NOMBRE_TROP_GRAND,
  afficherNombreSaisi,
  analyserNombreSaisi,
  formaterMontant,
  lireNombreSaisi,
} from './nombres';
import { PAYS, libellePays, paysParCode } from './pays';

describe('formaterMontant', () => {
  it.each([
    [1234567, undefined, '1 234 567 FCFA'],
    [0, undefined, '0 FCFA'],
    [999, undefined, '999 FCFA'],
    [1000, undefined, '1 000 FCFA'],
    [-1500, undefined, '-1 500 FCFA'],
    [65000, 'CDF', '65 000 CDF'],
    [2.5, undefined, '3 FCFA'],
    [-2.5, undefined, '-2 FCFA'],
    [-0.4, undefined, '0 FCFA'],
    [1234.49, undefined, '1 234 FCFA'],
    ['65000', undefined, '65 000 FCFA'],
    ['abc', undefined, '0 FCFA'],
    ['1 234', undefined, '0 FCFA'],
    [undefined, undefined, '0 FCFA'],
    [null, undefined, '0 FCFA'],
    [NaN, undefined, '0 FCFA'],
    [Infinity, undefined, '0 FCFA'],
    [1e21, 'FCFA', '1 000 000 000 000 000 000 000 FCFA'],
  ])('%j (%s) → %j', (valeur, devise, attendu) => {
    expect(formaterMontant(valeur, devise)).toBe(attendu);
  });

  it('separates groups with ordinary spaces only', () => {
    expect(formaterMontant(1234567)).not.toMatch(/[\u00A0\u202F]/);
  });
});

describe('afficherNombreSaisi', () => {
  it.each([
    ['', false, ''],
    [undefined, false, ''],
    [null, true, ''],
    [25000, true, '25000'],
    [25000, false, '25 000'],
    ['25000', false, '25 000'],
    ['25 000', true, '25 000'],
    ['1\u00A0234\u202F567', false, '1 234 567'],
    ['1234,56', false, '1 234'],
    [-1500.9, false, '-1 500'],
    [0, false, '0'],
    ['abc', false, 'abc'],
    ['12-3', false, '12-3'],
  ])('%j (focus %s) → %j', (valeur, focus, attendu) => {
    expect(afficherNombreSaisi(valeur, focus)).toBe(attendu);
  });
});

describe('lireNombreSaisi', () => {
  it.each([
    ['25 000', 25000],
    ['25\u00A0000', 25000],
    ['25\u202F000', 25000],
    // A fraction is refused (never 125): see analyserNombreSaisi.
    ['12,5', ''],
    ['12.5', ''],
    ['12,', 12],
    ['12,0', 12],
    ['-5', -5],
    ['007', 7],
    ['a1b2', 12],
    ['-', ''],
    ['', ''],
    ['.', ''],
    [',', ''],
    ['-,', ''],
    ['1-2', ''],
    ['5-', ''],
    ['abc', ''],
  ])('%j → %j', (texte, attendu) => {
    expect(lireNombreSaisi(texte)).toBe(attendu);
  });

  it.each([
    ['12,5', MESSAGE_NOMBRE_DECIMAL],
    ['12.5', MESSAGE_NOMBRE_DECIMAL],
    ['1,5', MESSAGE_NOMBRE_DECIMAL],
    ['0,05', MESSAGE_NOMBRE_DECIMAL],
    ['1.500.000', MESSAGE_NOMBRE_DECIMAL],
    ['9'.repeat(20), MESSAGE_NOMBRE_TROP_GRAND],
    ['1 000 000 000 000', MESSAGE_NOMBRE_TROP_GRAND],
    ['-1000000000000', MESSAGE_NOMBRE_TROP_GRAND],
  ])('refuses %j', (texte, erreur) => {
    expect(analyserNombreSaisi(texte)).toEqual({ erreur });
  });

  it.each([
    ['999 999 999 999', 999999999999],
    ['000000000000000042', 42],
    ['12,00', 12],
    ['1 500,', 1500],
    ['-0', 0],
  ])('accepts %j as %j', (texte, valeur) => {
    expect(analyserNombreSaisi(texte)).toEqual({ valeur });
  });

  it('shows what it stores: raw while focused, grouped afterwards', () => {
    const stocke = lireNombreSaisi('25 000');
    expect(afficherNombreSaisi(stocke, true)).toBe('25000');
    expect(afficherNombreSaisi(stocke, false)).toBe('25 000');
  });
});

describe('countries', () => {
  it('holds the 13 countries in drop-down order', () => {
    expect(PAYS.map((p) => p.code)).toEqual([
      'CM',
      'CF',
      'CG',
      'GA',
      'TD',
      'BJ',
      'BF',
      'CI',
      'ML',
      'NE',
      'SN',
      'TG',
      'CD',
    ]);
    expect(PAYS.filter((p) => p.devise === 'XAF').length).toBe(5);
    expect(PAYS.filter((p) => p.devise === 'XOF').length).toBe(7);
  });

  it.each([
    ['CM', 'Cameroun', '+237', 'XAF', 'FCFA'],
    ['CI', "Côte d'Ivoire", '+225', 'XOF', 'FCFA'],
    ['CD', 'République démocratique du Congo', '+243', 'CDF', 'CDF'],
    ['CG', 'République du Congo', '+242', 'XAF', 'FCFA'],
    ['XX', 'République du Congo', '+242', 'XAF', 'FCFA'],
    ['', 'République du Congo', '+242', 'XAF', 'FCFA'],
  ])('paysParCode(%j)', (code, nom, indicatif, devise, deviseAffichee) => {
    expect(paysParCode(code)).toMatchObject({ nom, indicatif, devise, deviseAffichee });
  });

  it('labels a drop-down entry with the prefix and the shown currency', () => {
    expect(libellePays(paysParCode('SN'))).toBe('Sénégal (+221 — FCFA)');
    expect(libellePays(paysParCode('CD'))).toBe('République démocratique du Congo (+243 — CDF)');
  });
});
