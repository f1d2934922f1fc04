import { afterEach, describe, expect, it, vi } from 'vitest';
import { dateDuJour, isoVersFr, masquerDate, segmentDate, validerDate, validerDateEnCours } from './dates';

const FORMAT = 'Format attendu : JJ/MM/AAAA (ex. 20/11/2026).';
const MOIS = 'Le mois doit être compris entre 01 et 12.';
const ANNEE = "L'année doit être comprise entre 1900 et 2100.";
const JOUR = 'Le jour doit être compris entre 01 et 31.';
const OBLIGATOIRE = 'La date est obligatoire (format JJ/MM/AAAA).';
const inexistante = (t: string) => 'La date ' + t + " n'existe pas dans le calendrier.";

describe('validerDate', () => {
  it.each([
    ['20/11/2026', { valide: true, iso: '2026-11-20' }],
    ['  15/06/2026  ', { valide: true, iso: '2026-06-15' }],
    ['29/02/2028', { valide: true, iso: '2028-02-29' }],
    ['29/02/2000', { valide: true, iso: '2000-02-29' }],
    ['01/01/1900', { valide: true, iso: '1900-01-01' }],
    ['31/12/2100', { valide: true, iso: '2100-12-31' }],
    ['31/04/2026', { valide: false, erreur: inexistante('31/04/2026') }],
    ['29/02/2027', { valide: false, erreur: inexistante('29/02/2027') }],
    ['29/02/1900', { valide: false, erreur: inexistante('29/02/1900') }],
    ['00/05/2026', { valide: false, erreur: inexistante('00/05/2026') }],
    [' 32/01/2026 ', { valide: false, erreur: inexistante('32/01/2026') }],
    ['1/2/2026', { valide: false, erreur: FORMAT }],
    ['2026-06-15', { valide: false, erreur: FORMAT }],
    ['15/06/26', { valide: false, erreur: FORMAT }],
    ['15-06-2026', { valide: false, erreur: FORMAT }],
    ['', { valide: false, erreur: FORMAT }],
    ['15/13/2026', { valide: false, erreur: MOIS }],
    ['15/00/2026', { valide: false, erreur: MOIS }],
    ['15/06/1899', { valide: false, erreur: ANNEE }],
    ['15/06/2101', { valide: false, erreur: ANNEE }],
    // The month is checked before the year, the year before the day.
    ['31/13/1800', { valide: false, erreur: MOIS }],
    ['31/02/1800', { valide: false, erreur: ANNEE }],
  ])('%j', (texte, attendu) => {
    expect(validerDate(texte)).toEqual(attendu);
  });
});

describe('validerDateEnCours', () => {
  it.each([
    ['', false, { valide: true }],
    ['   ', true, { valide: false, erreur: OBLIGATOIRE }],
    ['0', true, { valide: true }],
    ['00', true, { valide: false, erreur: JOUR }],
    ['32', false, { valide: false, erreur: JOUR }],
    ['31', false, { valide: true }],
    ['15/1', false, { valide: true }],
    ['15/13', false, { valide: false, erreur: MOIS }],
    ['15/00/2', false, { valide: false, erreur: MOIS }],
    ['15/06/20', false, { valide: true }],
    ['31/04/2026', false, { valide: false, erreur: inexistante('31/04/2026') }],
    ['15/06/1899', true, { valide: false, erreur: ANNEE }],
    ['15/06/2026', true, { valide: true }],
  ])('%j (obligatoire %s)', (texte, obligatoire, attendu) => {
    expect(validerDateEnCours(texte, obligatoire)).toEqual(attendu);
  });
});

describe('masquerDate', () => {
  it.each([
    ['', ''],
    ['2', '2'],
    ['29', '29'],
    ['291', '29/1'],
    ['2911', '29/11'],
    ['29112', '29/11/2'],
    ['15062026', '15/06/2026'],
    ['150620269', '15/06/2026'],
    ['15/06/2026', '15/06/2026'],
    ['1a5b0c6', '15/06'],
    ['abc', ''],
    ['2026-06-15T14:30:00.000Z', '15/06/2026'],
    ['  2026-06-15 ', '15/06/2026'],
    ['2026-6-15', '20/26/615'],
  ])('%j → %j', (texte, attendu) => {
    expect(masquerDate(texte)).toBe(attendu);
  });

  it('builds 15/06/2026 when the digits are typed one by one', () => {
    let valeur = '';
    for (const c of '15062026') valeur = masquerDate(valeur + c);
    expect(valeur).toBe('15/06/2026');
  });
});

describe('segmentDate', () => {
  it.each([
    [0, [0, 2]],
    [2, [0, 2]],
    [3, [3, 5]],
    [5, [3, 5]],
    [6, [6, 10]],
    [10, [6, 10]],
  ])('%i → %j', (p, attendu) => {
    expect(segmentDate(p)).toEqual(attendu);
  });
});

describe('isoVersFr', () => {
  it.each([
    ['2026-06-15', '15/06/2026'],
    ['2026-06-15T23:59:59Z', '15/06/2026'],
    [' 2026-06-15 ', '15/06/2026'],
    ['15/06/2026', '15/06/2026'],
    ['bonjour', 'bonjour'],
    ['', ''],
  ])('%j → %j', (texte, attendu) => {
    expect(isoVersFr(texte)).toBe(attendu);
  });
});

describe('dateDuJour', () => {
  afterEach(() => vi.useRealTimers());

  it('gives the local date with a zero-padded day and month', () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2026, 2, 5, 23, 59, 0));
    expect(dateDuJour()).toBe('05/03/2026');
    vi.setSystemTime(new Date(2026, 11, 31, 0, 0, 1));
    expect(dateDuJour()).toBe('31/12/2026');
  });
});
