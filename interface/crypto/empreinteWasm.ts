// PBKDF2-HMAC-SHA-256 through our WebAssembly module (tools/wasm), for pages
// without WebCrypto. The module runs the whole iteration loop itself; here we
// only copy the inputs in and the 32-byte result out.

// The pure base64 module alone: this file also runs in a Worker, where the
// rest of the bridge (window, host) has no place.
import { base64EnOctets } from '../bridge/base64';
import { PBKDF2_WASM_BASE64 } from './pbkdf2Wasm';

interface ExportsPbkdf2 {
  memory: WebAssembly.Memory;
  io: WebAssembly.Global;
  pbkdf2(longueurSecret: number, longueurSel: number, iterations: number): number;
}

import { TAILLE_ENTREES_WASM } from './entreesWasm';
export { TAILLE_ENTREES_WASM };

let instance: Promise<ExportsPbkdf2> | null = null;

function charger(): Promise<ExportsPbkdf2> {
  instance ??= WebAssembly.instantiate(base64EnOctets(PBKDF2_WASM_BASE64) as BufferSource).then(
    (r) => (r as unknown as WebAssembly.WebAssemblyInstantiatedSource).instance.exports as unknown as ExportsPbkdf2,
  );
  return instance;
}

/** The 32-byte derived key of a secret and a salt given as bytes. */
export async function pbkdf2Wasm(secret: Uint8Array, sel: Uint8Array, iterations: number): Promise<Uint8Array> {
  if (secret.length + sel.length > TAILLE_ENTREES_WASM) throw new Error('Secret ou sel trop long.');
  const m = await charger();
  const adresse = m.io.value as number;
  new Uint8Array(m.memory.buffer, adresse, secret.length).set(secret);
  new Uint8Array(m.memory.buffer, adresse + secret.length, sel.length).set(sel);
  if (m.pbkdf2(secret.length, sel.length, iterations) !== 0) throw new Error('Dérivation PBKDF2 impossible.');
  return new Uint8Array(m.memory.buffer, adresse, 32).slice();
}
