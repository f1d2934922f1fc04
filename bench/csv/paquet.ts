// Bundles the store, the CSV logic and the workspace's CSV operations for a
// browser page (a Vite library build into a temporary folder) as one script
// that defines `window.VorelaCsv`, injected into a page of the running host.

import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';

declare global {
  interface Window {
    VorelaCsv: typeof import('../../interface/store') &
      typeof import('../../interface/csv') &
      typeof import('../../interface/workspace/echanges') & {
        servicesLocaux: typeof import('../../interface/workspace/services').servicesLocaux;
        module1: typeof import('../../interface/catalogue').module1;
        evaluerChampsCalcules: typeof import('../../interface/catalogue').evaluerChampsCalcules;
        texteEnBase64: typeof import('../../interface/bridge').texteEnBase64;
      };
  }
}

const racine = resolve(fileURLToPath(new URL('../..', import.meta.url)));

export async function paquetCsv(): Promise<string> {
  const dossier = mkdtempSync(join(tmpdir(), 'vorela-paquet-csv-'));
  try {
    const entree = join(dossier, 'entree.ts');
    const chemin = (p: string) => JSON.stringify(resolve(racine, p));
    writeFileSync(
      entree,
      `export * from ${chemin('interface/store/index.ts')};
export * from ${chemin('interface/csv/index.ts')};
export * from ${chemin('interface/workspace/echanges.ts')};
export { servicesLocaux } from ${chemin('interface/workspace/services.ts')};
export { module1, evaluerChampsCalcules } from ${chemin('interface/catalogue/index.ts')};
export { texteEnBase64 } from ${chemin('interface/bridge/index.ts')};
`,
    );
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
        lib: { entry: entree, formats: ['iife'], name: 'VorelaCsv', fileName: () => 'csv.js', cssFileName: 'csv' },
      },
    });
    return readFileSync(join(dossier, 'sortie', 'csv.js'), 'utf8');
  } finally {
    rmSync(dossier, { recursive: true, force: true });
  }
}
