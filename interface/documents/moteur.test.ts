import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import { rendrePdf, rendrePdfBase64 } from './moteur';

function ecrire(octets: Uint8Array): string {
  const chemin = join(mkdtempSync(join(tmpdir(), 'vorela-pdf-')), 'essai.pdf');
  writeFileSync(chemin, octets);
  return chemin;
}

describe('rendrePdf', () => {
  // The engine's first load is slow on a busy machine.
  beforeAll(() => rendrePdf({ content: [''] }), 120_000);

  it('renders French text with the embedded Roboto subsets', async () => {
    const texte = 'Licence « Exclusivité » — 435 000 FCFA · Œuvre déjà payée… ✔ 12 €';
    const octets = await rendrePdf({
      pageSize: 'A4',
      content: [texte, { text: 'Gras', bold: true }, { text: 'Italique', italics: true }, { text: 'Les deux', bold: true, italics: true }],
    });
    expect(new TextDecoder().decode(octets.subarray(0, 5))).toBe('%PDF-');
    const chemin = ecrire(octets);
    expect(execFileSync('pdftotext', ['-enc', 'UTF-8', chemin, '-'], { encoding: 'utf8' })).toContain(texte);
    const polices = execFileSync('pdffonts', [chemin], { encoding: 'utf8' }).trim().split('\n').slice(2);
    expect(polices.map((l) => l.split(/\s+/)[0].replace(/^[A-Z]{6}\+/, '')).sort()).toEqual(
      ['Roboto-Italic', 'Roboto-Medium', 'Roboto-MediumItalic', 'Roboto-Regular'],
    );
    for (const ligne of polices) expect(ligne).toMatch(/ yes yes /);
  });

  it('refuses to fetch a picture by address and reports the failure', async () => {
    await expect(rendrePdf({ content: [{ image: 'http://127.0.0.1:9/logo.png' }] })).rejects.toThrow();
  });

  it('gives base64 text of the same file', async () => {
    const base64 = await rendrePdfBase64({ content: ['Bonjour'] });
    expect(atob(base64).startsWith('%PDF-')).toBe(true);
  });
});
