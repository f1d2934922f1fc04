// Worker that runs the WebAssembly PBKDF2 off the interface thread, so that
// the sign-in page stays animated during the 600,000 iterations.

import { pbkdf2Wasm } from './empreinteWasm';

export interface DemandeEmpreinte {
  id: number;
  secret: Uint8Array;
  sel: Uint8Array;
  iterations: number;
}

export type ReponseEmpreinte = { id: number; cle: Uint8Array } | { id: number; erreur: string };

const portee = self as unknown as {
  onmessage: ((e: MessageEvent<DemandeEmpreinte>) => void) | null;
  postMessage(r: ReponseEmpreinte): void;
};

portee.onmessage = async (e) => {
  const { id, secret, sel, iterations } = e.data;
  try {
    portee.postMessage({ id, cle: await pbkdf2Wasm(secret, sel, iterations) });
  } catch (erreur) {
    portee.postMessage({ id, erreur: erreur instanceof Error ? erreur.message : String(erreur) });
  }
};
