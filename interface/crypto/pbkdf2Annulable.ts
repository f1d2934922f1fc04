// PBKDF2-HMAC-SHA-256 that the user can stop: the WebAssembly loop runs in a
// worker of its own, and stopping terminates that worker. A derivation of the
// engine's WebCrypto cannot be stopped once started, and the engine runs them
// one after another, so a long one would hold up every later one (the PIN
// unlock included).

import { TAILLE_ENTREES_WASM } from './entreesWasm';
import type { DemandeEmpreinte, ReponseEmpreinte } from './empreinteWorker';

export const MESSAGE_DERIVATION_ANNULEE = 'Dérivation annulée.';

function erreurAnnulee(): Error {
  const e = new Error(MESSAGE_DERIVATION_ANNULEE);
  e.name = 'AbortError';
  return e;
}

async function pbkdf2WebCrypto(secret: Uint8Array, sel: Uint8Array, iterations: number): Promise<Uint8Array> {
  const s = globalThis.crypto?.subtle;
  if (!s) throw new Error('Chiffrement indisponible : ouvrez l’application installée sur l’appareil principal.');
  const base = await s.importKey('raw', secret as BufferSource, 'PBKDF2', false, ['deriveBits']);
  const bits = await s.deriveBits(
    { name: 'PBKDF2', hash: 'SHA-256', salt: sel as BufferSource, iterations },
    base,
    256,
  );
  return new Uint8Array(bits);
}

function dansTravailleur(
  secret: Uint8Array,
  sel: Uint8Array,
  iterations: number,
  signal: AbortSignal,
): Promise<Uint8Array> {
  const w = new Worker(new URL('./empreinteWorker.ts', import.meta.url), { type: 'module' });
  return new Promise((ok, echec) => {
    const fin = () => {
      w.terminate();
      signal.removeEventListener('abort', annuler);
    };
    const annuler = () => {
      fin();
      echec(erreurAnnulee());
    };
    signal.addEventListener('abort', annuler, { once: true });
    w.onmessage = (e: MessageEvent<ReponseEmpreinte>) => {
      fin();
      if ('cle' in e.data) ok(e.data.cle);
      else echec(new Error(e.data.erreur));
    };
    w.onerror = () => {
      fin();
      echec(new Error('Calcul sécurisé indisponible.'));
    };
    const demande: DemandeEmpreinte = { id: 1, secret, sel, iterations };
    w.postMessage(demande);
  });
}

/** The 32-byte PBKDF2 key; rejects with an AbortError as soon as `signal` aborts. */
export async function pbkdf2Annulable(
  secret: Uint8Array,
  sel: Uint8Array,
  iterations: number,
  signal?: AbortSignal,
): Promise<Uint8Array> {
  if (signal?.aborted) throw erreurAnnulee();
  if (signal && typeof Worker === 'function' && secret.length + sel.length <= TAILLE_ENTREES_WASM) {
    try {
      return await dansTravailleur(secret, sel, iterations, signal);
    } catch (e) {
      if (e instanceof Error && e.name === 'AbortError') throw e;
      /* no worker here (page policy): the engine's own derivation */
    }
  }
  const cle = await pbkdf2WebCrypto(secret, sel, iterations);
  if (signal?.aborted) throw erreurAnnulee();
  return cle;
}
