// The PDF engine and its fonts. This module is only ever reached through the
// dynamic import in moteur.ts, so Vite gives it (with pdfmake and the four
// Roboto faces) a chunk of its own that start-up never fetches.

// pdfmake's browser build: one self-contained bundle, the same in the page
// and under Node for the tests.
// @ts-expect-error the bundle ships without type declarations
import pdfMake from 'pdfmake/build/pdfmake.js';
import regular from './polices/Roboto-Regular.ttf?inline';
import medium from './polices/Roboto-Medium.ttf?inline';
import italic from './polices/Roboto-Italic.ttf?inline';
import mediumItalic from './polices/Roboto-MediumItalic.ttf?inline';

interface SortiePdf {
  getBuffer(): Promise<Uint8Array>;
}

interface MoteurPdfMake {
  fonts: Record<string, Record<string, string>>;
  addVirtualFileSystem(vfs: Record<string, string>): void;
  setUrlAccessPolicy(politique: (url: string) => boolean): void;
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
});
moteur.fonts = {
  Roboto: {
    normal: 'Roboto-Regular.ttf',
    bold: 'Roboto-Medium.ttf',
    italics: 'Roboto-Italic.ttf',
    bolditalics: 'Roboto-MediumItalic.ttf',
  },
};
// Documents are made from local data only: pictures arrive as data URLs, and
// nothing in a document may make the engine fetch an address.
moteur.setUrlAccessPolicy(() => false);

/** Renders a page description to the bytes of a PDF file. */
export async function rendre(definition: object): Promise<Uint8Array> {
  const octets = await moteur.createPdf(definition).getBuffer();
  return new Uint8Array(octets.buffer, octets.byteOffset, octets.byteLength);
}
