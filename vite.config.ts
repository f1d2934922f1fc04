import { defineConfig } from 'vitest/config';
import preact from '@preact/preset-vite';
import { cpSync, existsSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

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
  define: { __VORELA_NUMERO_SUPPORT__: JSON.stringify(numeroSupport) },
  build: {
    outDir: distDir,
    emptyOutDir: true,
    target: 'es2020',
    assetsInlineLimit: 0,
    reportCompressedSize: false,
  },
  test: {
    root,
    include: ['interface/**/*.test.{ts,tsx}'],
    environment: 'node',
    passWithNoTests: true,
    // Generous: some tests render PDFs or derive keys, and the machine may be busy.
    testTimeout: 20_000,
  },
});
