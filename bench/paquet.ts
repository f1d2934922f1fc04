// Bundles parts of the interface for a browser page, outside the production
// build: a Vite library build into a temporary folder, as one script that
// defines `window[nom]`. The benches (and the store's end-to-end test) inject
// it into a page of the running host.

import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';
import { DEFINITIONS } from '../vite.config';

const racine = resolve(fileURLToPath(new URL('..', import.meta.url)));

/** What the bundle exports: `['*', 'interface/store/index.ts']`, `['{ Partage }', 'interface/team/partage.ts']`… */
export type Exportation = readonly [quoi: string, fichier: string];

export async function construirePaquet(nom: string, exportations: readonly Exportation[]): Promise<string> {
  const dossier = mkdtempSync(join(tmpdir(), 'vorela-paquet-'));
  try {
    const entree = join(dossier, 'entree.ts');
    writeFileSync(
      entree,
      exportations
        .map(([quoi, fichier]) => `export ${quoi} from ${JSON.stringify(resolve(racine, fichier))};\n`)
        .join(''),
    );
    // No configuration file: the project's one builds the application into dist/.
    await build({
      configFile: false,
      root: dossier,
      publicDir: false,
      logLevel: 'warn',
      define: DEFINITIONS,
      build: {
        outDir: join(dossier, 'sortie'),
        emptyOutDir: true,
        minify: false,
        target: 'es2020',
        // The bundle may carry CSS (components with styles): its file is named too.
        lib: { entry: entree, formats: ['iife'], name: nom, fileName: () => 'paquet.js', cssFileName: 'paquet' },
      },
    });
    return readFileSync(join(dossier, 'sortie', 'paquet.js'), 'utf8');
  } finally {
    rmSync(dossier, { recursive: true, force: true });
  }
}
