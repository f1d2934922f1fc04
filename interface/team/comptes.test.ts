import { describe, expect, it } from 'vitest';
import { numeroWhatsApp } from './comptes';

describe('numeroWhatsApp', () => {
  it.each([
    ['+242 06 555 12 12', '+242', '+242 06 555 12 12'],
    ['+242 ', '+242', ''],
    ['+242', '+242', ''],
    ['', '+242', ''],
    ['+221 77 000 00 00', '+242', '+221 77 000 00 00'],
    ['+221', '+242', '+221'],
  ])('%j with the prefix %s → %j', (numero, indicatif, attendu) => expect(numeroWhatsApp(numero, indicatif)).toBe(attendu));
});
