import { createHash } from 'node:crypto';
import { describe, expect, it } from 'vitest';
import { identifiantCourtAppareil, nomDossierApp } from './noms';

describe('nomDossierApp', () => {
  it('keeps plain letters of the application name', () => {
    const cas: [string | undefined, string][] = [
      [undefined, 'VORELA Kadenzo'],
      ['Éléphant Ça Côte', 'Elephant Ca Cote'],
      ['  Studio/../Beats#1  ', 'StudioBeats1'],
      ['***', 'VORELA'],
      ['', 'VORELA'],
    ];
    for (const [nom, attendu] of cas) expect(nomDossierApp(nom)).toBe(attendu);
  });
});

describe('identifiantCourtAppareil', () => {
  it('takes the first eight hex digits of the SHA-256 of identifier|package, upper case', () => {
    for (const identifiant of ['3d1219c7c4c5404aaa1f6d2a48adfda4', 'APP-6f1c2f4e-0c7a-4b8e-9d55-2a1f3b4c5d6e', 'é']) {
      const empreinte = createHash('sha256').update(`${identifiant}|com.vorela.kadenzo_app`, 'utf8').digest('hex');
      const court = identifiantCourtAppareil(identifiant);
      expect(court).toBe('KDZ-' + empreinte.slice(0, 8).toUpperCase());
      expect(court).toMatch(/^KDZ-[0-9A-F]{8}$/);
    }
    expect(identifiantCourtAppareil('abc', 'autre')).not.toBe(identifiantCourtAppareil('abc'));
  });
});
