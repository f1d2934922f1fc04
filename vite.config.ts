import { defineConfig } from 'vitest/config';
import preact from '@preact/preset-vite';
import { execFileSync } from 'node:child_process';
import { cpSync, existsSync, readFileSync, statSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { pdfmakeAllege } from './tools/pdfmake/allegement.js';
import { importsHex } from './tools/polices/hex.js';

const root = dirname(fileURLToPath(import.meta.url));

const interfaceDir = resolve(root, 'interface');

// Build setting: the support line's WhatsApp number shown on the help and
// about screens and certificates (digits with the country code, no "+").
// Override with VORELA_NUMERO_SUPPORT when building for another publisher.
const numeroSupport = process.env.VORELA_NUMERO_SUPPORT ?? '242060000000';
if (!/^[1-9]\d{7,14}$/.test(numeroSupport)) {
  throw new Error('VORELA_NUMERO_SUPPORT: 8 à 15 chiffres, indicatif du pays compris, sans "+".');
}
const distDir = resolve(root, 'dist');

// The program's version has one source, the project version of CMakeLists.txt;
// the interface reads it as __VORELA_VERSION__.
const version = /project\(vorela_kadenzo VERSION ([0-9.]+)/.exec(
  readFileSync(resolve(root, 'CMakeLists.txt'), 'utf8'),
)?.[1];
if (!version) throw new Error('CMakeLists.txt names no project version');

// The release record beside the packaged files (nothing reads it at run time).
function releaseRecord() {
  return {
    name: 'vorela-release-record',
    generateBundle(this: { emitFile: (f: { type: 'asset'; fileName: string; source: string }) => void }) {
      const date = new Date().toISOString().slice(0, 10);
      this.emitFile({
        type: 'asset',
        fileName: 'VORELA_GATE_PASS.json',
        source: JSON.stringify({ build_date: date, product: 'VORELA Kadenzo', version }),
      });
    },
  };
}

// The faces the PDF engine embeds are cut from Debian's font packages by
// tools/polices/sous-ensemble.py into interface/documents/polices/ (not
// committed): made here, before any build, test or bundle reads them, when
// missing or older than the script. couverture.json is written last.
function preparerPolices() {
  const script = resolve(root, 'tools/polices/sous-ensemble.py');
  const dossier = resolve(interfaceDir, 'documents/polices');
  const faites = resolve(dossier, 'couverture.json');
  const faces = ['Roboto-Regular', 'Roboto-Medium', 'Roboto-Italic', 'Roboto-MediumItalic']
    .concat(['Secours-Regular', 'Secours-Bold', 'Secours-Italic', 'Secours-BoldItalic'])
    .map((nom) => resolve(dossier, `${nom}.ttf`));
  const aJour =
    existsSync(faites) && statSync(faites).mtimeMs >= statSync(script).mtimeMs && faces.every((f) => existsSync(f));
  if (aJour) return;
  try {
    execFileSync('/usr/bin/python3', [script], { stdio: ['ignore', 'ignore', 'inherit'] });
  } catch {
    throw new Error(
      'Les polices des PDF ne peuvent pas être préparées : lancez tools/setup.sh ' +
        '(fonts-roboto-unhinted, fonts-dejavu-core, fonts-dejavu-extra, python3-fonttools).',
    );
  }
}
preparerPolices();

// The build's constants in the interface's code; bundles made apart from this
// build (bench/paquet.ts) take the same.
export const DEFINITIONS = {
  __VORELA_VERSION__: JSON.stringify(version),
  __VORELA_NUMERO_SUPPORT__: JSON.stringify(numeroSupport),
};

// The PDF engine built from pdfmake's sources and the faces' "?hex" imports;
// other builds of the interface's code (bench/workspace) take them too.
export const pluginsMoteurPdf = () => [pdfmakeAllege(), importsHex()];

// The icons and logos live beside the code that names them; they are copied
// into dist/ under the same paths so that /icones/x.svg and /medias/... resolve.
function copyArtwork() {
  return {
    name: 'vorela-copy-artwork',
    closeBundle() {
      for (const folder of ['icones', 'medias']) {
        const from = resolve(interfaceDir, folder);
        if (existsSync(from)) cpSync(from, resolve(distDir, folder), { recursive: true });
      }
    },
  };
}

function sansEffetsAuChargement(id: string): boolean {
  return !(id.startsWith(interfaceDir + '/') && /\.tsx?$/.test(id));
}

export default defineConfig({
  root: interfaceDir,
  publicDir: resolve(interfaceDir, 'public'),
  base: '/',
  plugins: [...pluginsMoteurPdf(), preact(), copyArtwork(), releaseRecord()],
  define: DEFINITIONS,
  // Workers are bundled apart from the page: one that runs the PDF engine
  // needs the same plugins.
  worker: { plugins: pluginsMoteurPdf },
  // The PDF engine's sources go through the build's plugins when a bench
  // loads the interface's modules under Node too (tools/pdfmake/allegement.ts).
  ssr: { noExternal: ['pdfmake', 'pdfkit'] },
  build: {
    outDir: distDir,
    emptyOutDir: true,
    target: 'es2020',
    assetsInlineLimit: 0,
    reportCompressedSize: false,
    rolldownOptions: {
      // The interface's own modules do nothing when imported but define
      // names (CSS aside), so a module whose exports the start-up never uses
      // stays out of the start-up chunk even when a folder's index re-exports
      // it; it goes with the lazy screen that uses it.
      treeshake: { moduleSideEffects: sansEffetsAuChargement },
    },
  },
  test: {
    root,
    include: ['interface/**/*.test.{ts,tsx}'],
    environment: 'node',
    passWithNoTests: false,
    // Generous: some tests render PDFs or derive keys, and the machine may be busy.
    testTimeout: 20_000,
    // The PDF engine's sources go through the build's plugins in the tests too
    // (tools/pdfmake/allegement.ts), so that the tests render with the engine
    // the program ships.
    server: { deps: { inline: [/\/node_modules\/(pdfmake|pdfkit)\//] } },
  },
});
