import { describe, expect, it } from 'vitest';
import { PLANS_NUMEROTATION, numeroInternational } from './numerotation';
import { PAYS } from './pays';

describe('numeroInternational', () => {
  it('has a plan for every country, with its calling code', () => {
    for (const p of PAYS) expect(PLANS_NUMEROTATION[p.code]?.indicatif, p.code).toBe(p.indicatif.replace('+', ''));
    expect(Object.keys(PLANS_NUMEROTATION).sort()).toEqual(PAYS.map((p) => p.code).sort());
  });

  // One typical local number per country, and what WhatsApp receives.
  it.each([
    ['CM', '6 77 12 34 56', '237677123456'],
    ['CF', '75 12 34 56', '23675123456'],
    ['CG', '06 555 44 33', '242065554433'],
    ['GA', '077 12 34 56', '241077123456'],
    ['TD', '66 12 34 56', '23566123456'],
    ['BJ', '01 97 12 34 56', '2290197123456'],
    ['BF', '70 12 34 56', '22670123456'],
    ['CI', '07 07 12 34 56', '2250707123456'],
    ['ML', '76 12 34 56', '22376123456'],
    ['NE', '96 12 34 56', '22796123456'],
    ['SN', '77 123 45 67', '221771234567'],
    ['TG', '90 12 34 56', '22890123456'],
    ['CD', '081 234 5678', '243812345678'],
  ])('%s: %j → %s', (pays, saisi, attendu) => {
    expect(numeroInternational(saisi, pays)).toBe(attendu);
  });

  it.each([
    ['CG', '+242 06 555 44 33', '242065554433'],
    ['CG', '00242 06 555 44 33', '242065554433'],
    ['CG', '242 06 555 44 33', '242065554433'],
    ['CD', '+243 81 234 5678', '243812345678'],
    ['CD', '0812345678', '243812345678'],
    ['CD', '243 812 345 678', '243812345678'],
    ['CG', '+221 77 123 45 67', '221771234567'],
    ['SN', '0033 6 12 34 56 78', '33612345678'],
    ['CI', '(07) 07-12.34.56', '2250707123456'],
    ['CG', '+242', ''],
    ['CG', '+242 ', ''],
    ['CG', '', ''],
    ['CG', 'pas de numéro', ''],
    ['XX', '06 555 44 33', '242065554433'],
  ])('%s: %j → %j', (pays, saisi, attendu) => {
    expect(numeroInternational(saisi, pays)).toBe(attendu);
  });
});
