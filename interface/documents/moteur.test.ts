import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import { preparerCaracteres } from './caracteres';
import couverture from './polices/couverture.json';
import { rendrePdf, rendrePdfAvecRapport, rendrePdfBase64 } from './moteur';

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
      content: [
        texte,
        { text: 'Gras', bold: true },
        { text: 'Italique', italics: true },
        { text: 'Les deux', bold: true, italics: true },
      ],
    });
    expect(new TextDecoder().decode(octets.subarray(0, 5))).toBe('%PDF-');
    const chemin = ecrire(octets);
    expect(execFileSync('pdftotext', ['-enc', 'UTF-8', chemin, '-'], { encoding: 'utf8' })).toContain(texte);
    const polices = execFileSync('pdffonts', [chemin], { encoding: 'utf8' }).trim().split('\n').slice(2);
    expect(polices.map((l) => l.split(/\s+/)[0].replace(/^[A-Z]{6}\+/, '')).sort()).toEqual([
      'Roboto-Italic',
      'Roboto-Medium',
      'Roboto-MediumItalic',
      'Roboto-Regular',
    ]);
    for (const ligne of polices) expect(ligne).toMatch(/ yes yes /);
  });

  it('prints the letters, tone marks and signs studios type, each in a face that has it, and "?" for the rest', async () => {
    // The combining forms are typed decomposed; the PDF holds them composed (NFC).
    const noms = [
      'Papa Wɛmba Jr',
      'ƐƆ ɛɔ Ŋ ŋ ɲ',
      'Ré\u266D majeur · Fa\u266F mineur · Si\u266E',
      'e\u0301\u0301 \u0254\u0301 ọ̀',
      'Ẹ ẹ ọ ṣ Ṣ — Adéṣínà',
      '₦ 5 000 · 2 500 000 FCFA',
    ];
    const { octets, manquants } = await rendrePdfAvecRapport({
      pageSize: 'A4',
      content: [
        ...noms,
        { text: ['Gras ', { text: 'Wɛmba ♭', bold: true }], italics: true },
        {
          table: {
            body: [
              ['Artiste', 'Tonalité'],
              ['Fally Ipupa ɔ́', 'Do\u266F'],
            ],
          },
        },
        'Émoji 🎵 et ☃ fin',
      ],
      footer: () => ({ text: 'Pied ♯ ɛ' }),
    });
    expect(manquants).toEqual(['🎵', '☃']);
    const chemin = ecrire(octets);
    const texte = execFileSync('pdftotext', ['-enc', 'UTF-8', chemin, '-'], { encoding: 'utf8' });
    for (const nom of noms) expect(texte).toContain(nom.normalize('NFC'));
    for (const bout of ['Wɛmba ♭', 'Fally Ipupa ɔ́', 'Do♯', 'Émoji ? et ? fin', 'Pied ♯ ɛ'])
      expect(texte).toContain(bout);
    const polices = execFileSync('pdffonts', [chemin], { encoding: 'utf8' }).trim().split('\n').slice(2);
    // ɛ, which the italic faces lack, is drawn upright by the bold face.
    expect(new Set(polices.map((l) => l.split(/\s+/)[0].replace(/^[A-Z]{6}\+/, '')))).toEqual(
      new Set([
        'Roboto-Regular',
        'Roboto-Medium',
        'Roboto-Italic',
        'Roboto-MediumItalic',
        'DejaVuSans',
        'DejaVuSans-BoldOblique',
      ]),
    );
    for (const ligne of polices) expect(ligne).toMatch(/ yes yes /);
  });

  it('leaves a printable text untouched and never treats style names, pictures or QR contents as text', () => {
    const definition = {
      content: [
        'Déjà imprimable',
        { text: 'Ré♭', style: 'titre♭' },
        { image: 'data:image/png;base64,♭', width: 10 },
        { qr: 'Wɛmba ♭' },
      ],
    };
    const r = preparerCaracteres(definition, couverture as never);
    const contenu = r.definition.content as unknown[];
    expect(contenu[0]).toBe('Déjà imprimable');
    expect(contenu[1]).toEqual({ text: [{ text: 'Ré' }, { text: '♭', font: 'Secours' }], style: 'titre♭' });
    expect(contenu[2]).toBe(definition.content[2]);
    expect(contenu[3]).toBe(definition.content[3]);
    expect(r.manquants()).toEqual([]);
  });

  it('in italic text, draws upright the characters the italic faces lack', () => {
    const cas: [string, object, unknown][] = [
      [
        'own italics',
        { text: 'Wɛmba', italics: true },
        { text: [{ text: 'W' }, { text: 'ɛ', font: 'RobotoDroit' }, { text: 'mba' }], italics: true },
      ],
      [
        'French text in italics is left as it is',
        { text: 'Signature importée — « Œuvre »', italics: true },
        { text: 'Signature importée — « Œuvre »', italics: true },
      ],
      ['a named style', { text: 'ŋ', style: 'note' }, { text: [{ text: 'ŋ', font: 'RobotoDroit' }], style: 'note' }],
      [
        'a piece turns italics off',
        { text: ['ŋ', { text: 'ŋ', italics: false }], italics: true },
        {
          text: [
            { text: 'ŋ', font: 'RobotoDroit' },
            { text: 'ŋ', italics: false },
          ],
          italics: true,
        },
      ],
      [
        'inherited by table cells',
        { table: { body: [['ɔ']] }, italics: true },
        { table: { body: [[{ text: [{ text: 'ɔ', font: 'RobotoDroit' }] }]] }, italics: true },
      ],
      [
        'a tone mark takes its letter upright with it',
        { text: 'Ade\u0301\u0301', italics: true },
        { text: [{ text: 'Ad' }, { text: 'é\u0301', font: 'RobotoDroit' }], italics: true },
      ],
      ['upright text is untouched', { text: 'Wɛmba' }, { text: 'Wɛmba' }],
      [
        'the fallback face as before',
        { text: 'Ré♭', italics: true },
        { text: [{ text: 'Ré' }, { text: '♭', font: 'Secours' }], italics: true },
      ],
    ];
    for (const [nom, noeud, attendu] of cas) {
      const r = preparerCaracteres({ content: [noeud], styles: { note: { italics: true } } }, couverture as never);
      expect((r.definition.content as unknown[])[0], nom).toEqual(attendu);
    }
    const parDefaut = preparerCaracteres({ content: ['ɛ'], defaultStyle: { italics: true } }, couverture as never);
    expect(parDefaut.definition.content).toEqual([{ text: [{ text: 'ɛ', font: 'RobotoDroit' }] }]);
  });

  it('refuses to fetch a picture by address and reports the failure', async () => {
    await expect(rendrePdf({ content: [{ image: 'http://127.0.0.1:9/logo.png' }] })).rejects.toThrow();
  });

  it('gives base64 text of the same file', async () => {
    const base64 = await rendrePdfBase64({ content: ['Bonjour'] });
    expect(atob(base64).startsWith('%PDF-')).toBe(true);
  });
});
