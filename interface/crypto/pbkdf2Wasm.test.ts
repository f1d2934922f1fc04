import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';

// The committed module is generated; a change to its C source that was never
// rebuilt (or a hand edit of the module) shows here wherever clang and lld are
// installed (tools/setup.sh installs them).
const racine = fileURLToPath(new URL('../..', import.meta.url));
const outil = (nom: string) => {
  try {
    execFileSync('sh', ['-c', `command -v ${nom}`], { stdio: 'ignore' });
    return true;
  } catch {
    return false;
  }
};

describe('WebAssembly PBKDF2 module', () => {
  it.skipIf(!outil('clang') || !outil('wasm-ld'))('is byte for byte a build of its C source', () => {
    const sortie = execFileSync('tools/wasm/build.sh', ['--check'], { cwd: racine, encoding: 'utf8' });
    expect(sortie).toContain('matches its source');
  });
});
