// Imports of a file with "?hex" give its bytes as hexadecimal text. The PDF
// faces travel inside the engine's script this way rather than as base64
// (Vite's "?inline"): the host packs every file with Brotli, which compresses
// hexadecimal almost as well as the bytes themselves (one byte, two letters,
// the font's own patterns intact) and base64 a fifth worse.
import { readFileSync } from 'node:fs';

const SUFFIXE = '?hex';

export function importsHex() {
  return {
    name: 'vorela-imports-hex',
    enforce: 'pre' as const,
    load(id: string) {
      if (!id.endsWith(SUFFIXE)) return null;
      const octets = readFileSync(id.slice(0, -SUFFIXE.length));
      return { code: `export default ${JSON.stringify(octets.toString('hex'))};`, map: null };
    },
  };
}
