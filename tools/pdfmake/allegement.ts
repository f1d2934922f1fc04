// The PDF engine built from pdfmake's own sources instead of its prebuilt
// browser bundle, which carries everything any page might need: here the
// bundler keeps only what the documents reach. Cut, and why it is safe:
// - fontkit's readers for WOFF, WOFF2 (with the Brotli decoder and its
//   120 KB dictionary), font collections and Mac resource forks, and its
//   shapers for scripts our faces lack: the faces are TrueType files of Latin
//   characters, and every other character is printed as "?" before layout
//   (fontkit-truetype.js);
// - SVG pictures (svg-to-pdfkit, xmldoc, sax): documents draw pictures from
//   PNG and JPEG data URLs only;
// - pdfmake's QR encoder: no document has a QR node (the invitations' QR
//   code is the program's own, drawn on screen);
// - pdfmake's browser entry (the browser "save as", print and open, and
//   core-js's polyfill configurator): moteur.js gives the bytes only.
// A cut part that is reached anyway throws a clear error (absent.js).
// Buffer and EventEmitter, which pdfmake's sources take from Node, come from
// the browser packages its prebuilt bundle uses (buffer, events).
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const ici = dirname(fileURLToPath(import.meta.url));
const modules = resolve(ici, '../../node_modules');

const remplacements: Record<string, string> = {
  fontkit: resolve(ici, 'fontkit-truetype.js'),
  '@pdfmake/svg-to-pdfkit': resolve(ici, 'absent.js'),
  xmldoc: resolve(ici, 'absent.js'),
};

const dansPdfmake = (id: string | undefined) => !!id && /\/node_modules\/(pdfmake|pdfkit)\//.test(id);

export function pdfmakeAllege() {
  return {
    name: 'vorela-pdfmake-allege',
    enforce: 'pre' as const,
    resolveId(source: string, importer: string | undefined) {
      if (!dansPdfmake(importer)) return null;
      if (source in remplacements) return remplacements[source];
      if (source === './qrEnc.js' && importer!.includes('/node_modules/pdfmake/src/'))
        return resolve(ici, 'absent-qr.js');
      // The browser build of pdfkit, under Node (tests) as in the page.
      if (source === 'pdfkit') return resolve(modules, 'pdfkit/js/pdfkit.browser.mjs');
      return null;
    },
    transform(code: string, id: string) {
      // pdfmake's sources use Node's Buffer and __dirname (its virtual file
      // system strips it from names); the page has neither. Given as
      // pdfmake's own browser build gives them.
      if (!/\/node_modules\/pdfmake\/src\//.test(id)) return null;
      const entete: string[] = [];
      if (/\bBuffer\b/.test(code)) entete.push("import { Buffer } from 'buffer';");
      if (/\b__dirname\b/.test(code)) entete.push("const __dirname = '/';");
      if (entete.length === 0) return null;
      return { code: `${entete.join(' ')}\n${code}`, map: null };
    },
  };
}
