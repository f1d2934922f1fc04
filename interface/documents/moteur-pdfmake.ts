// The PDF engine and its fonts. This module is only ever reached through the
// documents worker (travailleur.ts), which Vite bundles on its own with
// pdfmake, the four Roboto faces and their fallback: a file start-up never
// fetches. Plugins that trim the engine's bundle must be worker plugins too.

// pdfmake's browser build: one self-contained bundle, the same in the page
// and under Node for the tests.
// @ts-expect-error the bundle ships without type declarations
import pdfMake from 'pdfmake/build/pdfmake.js';
import regular from './polices/Roboto-Regular.ttf?inline';
import medium from './polices/Roboto-Medium.ttf?inline';
import italic from './polices/Roboto-Italic.ttf?inline';
import mediumItalic from './polices/Roboto-MediumItalic.ttf?inline';
import secoursRegular from './polices/Secours-Regular.ttf?inline';
import secoursBold from './polices/Secours-Bold.ttf?inline';
import secoursItalic from './polices/Secours-Italic.ttf?inline';
import secoursBoldItalic from './polices/Secours-BoldItalic.ttf?inline';
import couverture from './polices/couverture.json';
import { POLICE_SECOURS, preparerCaracteres, type CouverturePolices } from './caracteres';

interface SortiePdf {
  getBuffer(): Promise<Uint8Array>;
}

interface MoteurPdfMake {
  fonts: Record<string, Record<string, string>>;
  addVirtualFileSystem(vfs: Record<string, string>): void;
  setUrlAccessPolicy(politique: (url: string) => boolean): void;
  setProgressCallback(suivi: ((fraction: number) => void) | undefined): void;
  createPdf(definition: object, options?: object): SortiePdf;
}

const moteur = pdfMake as MoteurPdfMake;

function sansEntete(dataUrl: string): string {
  return dataUrl.slice(dataUrl.indexOf(',') + 1);
}

moteur.addVirtualFileSystem({
  'Roboto-Regular.ttf': sansEntete(regular),
  'Roboto-Medium.ttf': sansEntete(medium),
  'Roboto-Italic.ttf': sansEntete(italic),
  'Roboto-MediumItalic.ttf': sansEntete(mediumItalic),
  'Secours-Regular.ttf': sansEntete(secoursRegular),
  'Secours-Bold.ttf': sansEntete(secoursBold),
  'Secours-Italic.ttf': sansEntete(secoursItalic),
  'Secours-BoldItalic.ttf': sansEntete(secoursBoldItalic),
});
moteur.fonts = {
  Roboto: {
    normal: 'Roboto-Regular.ttf',
    bold: 'Roboto-Medium.ttf',
    italics: 'Roboto-Italic.ttf',
    bolditalics: 'Roboto-MediumItalic.ttf',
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
