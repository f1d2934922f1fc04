import { describe, expect, it } from 'vitest';
import { numeroWhatsApp } from './comptes';

describe('numeroWhatsApp', () => {
  it.each([
    ['+242 06 555 12 12', 'CG', '242065551212'],
    ['06 555 44 33', 'CG', '242065554433'],
    ['081 234 5678', 'CD', '243812345678'],
    ['+242 ', 'CG', ''],
    ['+242', 'CG', ''],
    ['', 'CG', ''],
    ['+221 77 000 00 00', 'CG', '221770000000'],
  ])('%j in %s → %j', (numero, pays, attendu) => expect(numeroWhatsApp(numero, pays)).toBe(attendu));
});
