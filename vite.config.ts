import { defineConfig } from 'vite';
import preact from '@preact/preset-vite';
import { cpSync, existsSync } from 'node:fs';
import { resolve } from 'node:path';

const interfaceDir = resolve(__dirname, 'interface');
const distDir = resolve(__dirname, 'dist');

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

export default defineConfig({
  root: interfaceDir,
  publicDir: resolve(interfaceDir, 'public'),
  base: '/',
  plugins: [preact(), copyArtwork()],
  build: {
    outDir: distDir,
    emptyOutDir: true,
    target: 'es2020',
    assetsInlineLimit: 0,
    reportCompressedSize: false,
  },
  test: {
    root: __dirname,
    include: ['interface/**/*.test.{ts,tsx}'],
    environment: 'node',
  },
});
