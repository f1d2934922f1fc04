import { describe, expect, it } from 'vitest';
import { base64EnOctets, octetsEnBase64, texteEnBase64 } from './base64';

const reference = (texte: string) => Buffer.from(texte, 'utf8').toString('base64');

describe('texteEnBase64', () => {
  it('encodes the UTF-8 bytes with padding', () => {
    for (const texte of ['', 'M', 'Ma', 'Man', 'é', '€', '🎵 beat', 'Total : 25 000 FCFA — « payé »\r\n']) {
      expect(texteEnBase64(texte)).toBe(reference(texte));
    }
  });

  it('handles texts of several megabytes across slice boundaries', () => {
    // Multi-byte characters straddle the 32768-byte slices.
    const texte = 'Fiche n°1 — Beat « Kadenzo » é€🎵\n'.repeat(120_000);
    expect(texte.length).toBeGreaterThan(4_000_000);
    expect(texteEnBase64(texte)).toBe(reference(texte));
  });
});

describe('octetsEnBase64 / base64EnOctets', () => {
  it('round-trips every byte value', () => {
    const octets = Uint8Array.from({ length: 70_000 }, (_, i) => (i * 7919) % 256);
    const base64 = octetsEnBase64(octets);
    expect(base64).toBe(Buffer.from(octets).toString('base64'));
    expect(base64EnOctets(base64)).toEqual(octets);
  });

  it('refuses characters outside the alphabet', () => {
    expect(() => base64EnOctets('QQ=!')).toThrow();
  });
});
