// The encoder checked by independent tools: each SVG is rendered to PNG by
// rsvg-convert (librsvg2-bin) and read back by zbarimg (zbar-tools).

import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import { encoderQrSvg, symboleQr } from './qr';

const dossier = mkdtempSync(join(tmpdir(), 'vorela-qr-'));
afterAll(() => rmSync(dossier, { recursive: true, force: true }));

const svgDe = (donnees: string) => decodeURIComponent(donnees.slice(donnees.indexOf(',') + 1));

/** The bytes zbarimg reads from the rendered symbol. */
function lire(texte: string, nom: string): Buffer {
  const svg = join(dossier, nom + '.svg');
  const png = join(dossier, nom + '.png');
  writeFileSync(svg, svgDe(encoderQrSvg(texte, 300)));
  execFileSync('rsvg-convert', ['-b', 'white', '-o', png, svg]);
  return execFileSync('zbarimg', ['--quiet', '--raw', '-Sbinary', '-Sqrcode.enable', png]);
}

const ascii = (n: number) => Array.from({ length: n }, (_, i) => String.fromCharCode(97 + (i % 26))).join('');
const ADRESSE_4 = 'http://192.168.1.20:47820/rejoindre-equipe?invite=042517';

describe('encoderQrSvg', () => {
  it.each([
    ['17 bytes', ascii(17), 1],
    ['18 bytes', ascii(18), 2],
    ['53 bytes', ascii(53), 3],
    ['78 bytes', ascii(78), 4],
    ['106 bytes', ascii(106), 5],
    ['134 bytes', ascii(134), 6],
    ['154 bytes', ascii(154), 7],
    ['192 bytes', ascii(192), 8],
    ['accented text (UTF-8 bytes counted)', 'é'.repeat(9), 2],
  ])('%s → version %i, read back exactly', (_, texte, version) => {
    const s = symboleQr(texte);
    expect(s.version).toBe(version);
    expect(s.taille).toBe(17 + 4 * version);
    expect(lire(texte, 'v' + version + texte.length).toString('utf8')).toBe(texte);
  });

  it('a join address of 56 characters gives version 4, 33 × 33 modules', () => {
    expect(ADRESSE_4).toHaveLength(56);
    expect(symboleQr(ADRESSE_4)).toMatchObject({ version: 4, taille: 33 });
    expect(svgDe(encoderQrSvg(ADRESSE_4, 200))).toContain('viewBox="0 0 41 41"');
    expect(lire(ADRESSE_4, 'adresse').toString()).toBe(ADRESSE_4);
  });

  it('a 193-byte text gives version 8 carrying the first 192 bytes', () => {
    const texte = ascii(190) + 'é';
    expect(new TextEncoder().encode(texte)).toHaveLength(192);
    const long = ascii(193);
    expect(symboleQr(long)).toMatchObject({ version: 8, octetsEncodes: 192 });
    expect(lire(long, 'long').toString()).toBe(long.slice(0, 192));
  });

  it('the empty text gives version 1 with a zero length', () => {
    expect(symboleQr('')).toMatchObject({ version: 1, taille: 21, octetsEncodes: 0 });
    expect(lire('', 'vide').toString()).toBe('');
  });

  it('writes the SVG form: size, view box, white background, one path of unit squares', () => {
    const donnees = encoderQrSvg('A', 200);
    expect(donnees.startsWith('data:image/svg+xml;charset=utf-8,%3Csvg%20')).toBe(true);
    const svg = svgDe(donnees);
    expect(svg).toMatch(
      /^<svg xmlns="http:\/\/www\.w3\.org\/2000\/svg" width="200" height="200" viewBox="0 0 29 29"><rect width="100%" height="100%" fill="#FFFFFF"\/><path fill="#111318" d="(M\d+,\d+h1v1h-1z)+"\/><\/svg>$/,
    );
    // The finder's top-left corner is the first dark module, in the quiet zone's margin.
    expect(svg).toContain('d="M4,4h1v1h-1zM5,4h1v1h-1z');
    expect(svgDe(encoderQrSvg(12345))).toContain('width="220"');
  });
});
