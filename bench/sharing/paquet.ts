// Bundles the main device's sharing (store, snapshot, cycle, host commands)
// for a page of the running host, as one script defining `window.VorelaPartage`.

import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';

const racine = resolve(fileURLToPath(new URL('../..', import.meta.url)));

export async function paquetPartage(): Promise<string> {
  const dossier = mkdtempSync(join(tmpdir(), 'vorela-paquet-partage-'));
  try {
    const entree = join(dossier, 'entree.ts');
    const chemin = (p: string) => JSON.stringify(resolve(racine, p));
    writeFileSync(
      entree,
      `export * from ${chemin('interface/store/index.ts')};
export { Partage } from ${chemin('interface/team/partage.ts')};
export { creerConstructeurSnapshot } from ${chemin('interface/team/snapshot.ts')};
export { creerCommandesPartage } from ${chemin('interface/bridge/wifi.ts')};
export { environnementPage } from ${chemin('interface/bridge/environnement.ts')};
export { PBKDF2_WASM_BASE64 } from ${chemin('interface/crypto/pbkdf2Wasm.ts')};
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
        lib: { entry: entree, formats: ['iife'], name: 'VorelaPartage', fileName: () => 'partage.js', cssFileName: 'partage' },
      },
    });
    return readFileSync(join(dossier, 'sortie', 'partage.js'), 'utf8');
  } finally {
    rmSync(dossier, { recursive: true, force: true });
  }
}
