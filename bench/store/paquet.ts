// Bundles the store (with the crypto helpers) for a browser page, outside the
// production build: a Vite library build into a temporary folder, as one
// script that defines `window.VorelaStore`. Shared by the store's end-to-end
// test and its benchmark, which inject it into a page of the running host.

import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';

declare global {
  interface Window {
    /** The bundle below, once injected. */
    VorelaStore: typeof import('../../interface/store') &
      typeof import('../../interface/access') & {
        deriverEmpreinteNoble: typeof import('../../interface/crypto/crypto').deriverEmpreinteNoble;
      };
  }
}

const racine = resolve(fileURLToPath(new URL('../..', import.meta.url)));

let enCache: Promise<string> | null = null;

export function paquetStockage(): Promise<string> {
  enCache ??= construire();
  return enCache;
}

async function construire(): Promise<string> {
  const dossier = mkdtempSync(join(tmpdir(), 'vorela-paquet-stockage-'));
  try {
    const entree = join(dossier, 'entree.ts');
    const chemin = (p: string) => JSON.stringify(resolve(racine, p));
    writeFileSync(
      entree,
      `export * from ${chemin('interface/store/index.ts')};
export { deriverEmpreinte, genererSelHex, nouvelUuid, permissionsDuRole } from ${chemin('interface/access/index.ts')};
export { deriverEmpreinteNoble } from ${chemin('interface/crypto/crypto.ts')};
`,
    );
    // No configuration file: the project's one builds the application into dist/.
    await build({
      configFile: false,
      root: dossier,
      publicDir: false,
      logLevel: 'warn',
      build: {
        outDir: join(dossier, 'sortie'),
        emptyOutDir: true,
        minify: false,
        target: 'es2020',
        lib: { entry: entree, formats: ['iife'], name: 'VorelaStore', fileName: () => 'stockage.js', cssFileName: 'stockage' },
      },
    });
    return readFileSync(join(dossier, 'sortie', 'stockage.js'), 'utf8');
  } finally {
    rmSync(dossier, { recursive: true, force: true });
  }
}
