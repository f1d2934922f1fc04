// Bundles the backup flows with the store and the bridge for a browser page
// (a Vite library build into a temporary folder), as one script that defines
// `window.VorelaSauvegarde`.

import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';

const racine = resolve(fileURLToPath(new URL('../..', import.meta.url)));

export async function paquetSauvegarde(): Promise<string> {
  const dossier = mkdtempSync(join(tmpdir(), 'vorela-paquet-sauvegarde-'));
  try {
    const entree = join(dossier, 'entree.ts');
    const chemin = (p: string) => JSON.stringify(resolve(racine, p));
    writeFileSync(
      entree,
      `export { exporterSauvegarde, restaurerSauvegarde, servicesSauvegardeLocaux } from ${chemin('interface/backup/sauvegarde.ts')};
export { exporterPaquet, importerPaquet, servicesPaquetLocaux } from ${chemin('interface/backup/paquet.ts')};
export { lireToutesFiches, structureParDefaut, ouvrirBase } from ${chemin('interface/store/index.ts')};
export { TABLES_MODULES } from ${chemin('interface/catalogue/index.ts')};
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
        lib: { entry: entree, formats: ['iife'], name: 'VorelaSauvegarde', fileName: () => 'sauvegarde.js', cssFileName: 'sauvegarde' },
      },
    });
    return readFileSync(join(dossier, 'sortie', 'sauvegarde.js'), 'utf8');
  } finally {
    rmSync(dossier, { recursive: true, force: true });
  }
}
