import { defineConfig } from 'vite';
import preact from '@preact/preset-vite';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { DEFINITIONS, pluginsMoteurPdf } from '../../vite.config';

// Builds the bench page with the interface's own code, icons included.
const ici = dirname(fileURLToPath(import.meta.url));
const racine = resolve(ici, '..', '..');

export default defineConfig({
  root: ici,
  base: '/',
  publicDir: resolve(racine, 'interface'),
  plugins: [...pluginsMoteurPdf(), preact()],
  define: DEFINITIONS,
  logLevel: 'warn',
  build: {
    outDir: resolve(racine, 'build', 'bench-workspace'),
    emptyOutDir: true,
    target: 'es2020',
    copyPublicDir: false,
  },
});
