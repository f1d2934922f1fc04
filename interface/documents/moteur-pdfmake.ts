// The PDF engine and its fonts. This module is only ever reached through the
// documents worker (travailleur.ts), which Vite bundles on its own with
// pdfmake, the four Roboto faces and their fallback: a file start-up never
// fetches. Plugins that trim the engine's bundle must be worker plugins too.

// pdfmake built from its sources without what the documents never use
// (tools/pdfmake/allegement.ts), the same in the page and under Node for the tests.
// @ts-expect-error pdfmake's sources ship without type declarations
import pdfMake from '../../tools/pdfmake/moteur.js';
import regular from './polices/Roboto-Regular.ttf?hex';
import medium from './polices/Roboto-Medium.ttf?hex';
import italic from './polices/Roboto-Italic.ttf?hex';
import mediumItalic from './polices/Roboto-MediumItalic.ttf?hex';
import secoursRegular from './polices/Secours-Regular.ttf?hex';
import secoursBold from './polices/Secours-Bold.ttf?hex';
import secoursItalic from './polices/Secours-Italic.ttf?hex';
import secoursBoldItalic from './polices/Secours-BoldItalic.ttf?hex';
import couverture from './polices/couverture.json';
import { POLICE_DROITE, POLICE_SECOURS, preparerCaracteres, type CouverturePolices } from './caracteres';

interface SortiePdf {
  getBuffer(): Promise<Uint8Array>;
}

interface MoteurPdfMake {
  fonts: Record<string, Record<string, string>>;
  addVirtualFileSystem(vfs: Record<string, Uint8Array>): void;
  setUrlAccessPolicy(politique: (url: string) => boolean): void;
  setProgressCallback(suivi: ((fraction: number) => void) | undefined): void;
  createPdf(definition: object, options?: object): SortiePdf;
}

const moteur = pdfMake as MoteurPdfMake;

// The faces come as hexadecimal text (lower case), which the packed program holds smaller than base64.
function octets(hex: string): Uint8Array {
  const chiffre = (c: number) => (c <= 57 ? c - 48 : c - 87);
  const resultat = new Uint8Array(hex.length / 2);
  for (let i = 0; i < resultat.length; i++) {
    resultat[i] = (chiffre(hex.charCodeAt(2 * i)) << 4) | chiffre(hex.charCodeAt(2 * i + 1));
  }
  return resultat;
}

moteur.addVirtualFileSystem({
  'Roboto-Regular.ttf': octets(regular),
  'Roboto-Medium.ttf': octets(medium),
  'Roboto-Italic.ttf': octets(italic),
  'Roboto-MediumItalic.ttf': octets(mediumItalic),
  'Secours-Regular.ttf': octets(secoursRegular),
  'Secours-Bold.ttf': octets(secoursBold),
  'Secours-Italic.ttf': octets(secoursItalic),
  'Secours-BoldItalic.ttf': octets(secoursBoldItalic),
});
moteur.fonts = {
  Roboto: {
    normal: 'Roboto-Regular.ttf',
    bold: 'Roboto-Medium.ttf',
    italics: 'Roboto-Italic.ttf',
    bolditalics: 'Roboto-MediumItalic.ttf',
  },
  // Roboto upright whatever the style, for the characters of italic text
  // that the italic faces (cut to the program's own italic texts) lack.
  [POLICE_DROITE]: {
    normal: 'Roboto-Regular.ttf',
    bold: 'Roboto-Medium.ttf',
    italics: 'Roboto-Regular.ttf',
    bolditalics: 'Roboto-Medium.ttf',
  },
  // DejaVu Sans, for the characters Roboto lacks (chosen per character).
  [POLICE_SECOURS]: {
    normal: 'Secours-Regular.ttf',
    bold: 'Secours-Bold.ttf',
    italics: 'Secours-Italic.ttf',
    bolditalics: 'Secours-BoldItalic.ttf',
  },
};
// Documents are made from local data only: pictures arrive as data URLs, and
// nothing in a document may make the engine fetch an address.
moteur.setUrlAccessPolicy(() => false);

/**
 * Renders a page description to the bytes of a PDF file, each character in
 * a face that has it; gives the characters no face has (printed as "?").
 * `suivi` hears how far the drawing of the pages has gone (0 to 1).
 */
export async function rendre(
  definition: object,
  suivi?: (fraction: number) => void,
): Promise<{ octets: Uint8Array; manquants: string[] }> {
  const prepare = preparerCaracteres(definition as Record<string, unknown>, couverture as unknown as CouverturePolices);
  // The engine reads its progress listener when the document is created.
  moteur.setProgressCallback(suivi);
  const sortie = moteur.createPdf(prepare.definition);
  moteur.setProgressCallback(undefined);
  const octets = await sortie.getBuffer();
  return {
    octets: new Uint8Array(octets.buffer, octets.byteOffset, octets.byteLength),
    manquants: prepare.manquants(),
  };
}
