// The WebAssembly PBKDF2 run in a worker, so that the interface thread stays
// free (the sign-in page keeps its animation during the 600,000 iterations).

import type { DemandeEmpreinte, ReponseEmpreinte } from './empreinteWorker';

// One worker for the page, started on the first hash that needs it.
let travailleur: Worker | null = null;
let prochainId = 1;
const attentes = new Map<number, { ok: (cle: Uint8Array) => void; echec: (e: Error) => void }>();

function travailleurEmpreinte(): Worker | null {
  if (travailleur) return travailleur;
  if (typeof Worker !== 'function') return null;
  try {
    travailleur = new Worker(new URL('./empreinteWorker.ts', import.meta.url), { type: 'module' });
  } catch {
    return null;
  }
  travailleur.onmessage = (e: MessageEvent<ReponseEmpreinte>) => {
    const attente = attentes.get(e.data.id);
    attentes.delete(e.data.id);
    if (!attente) return;
    if ('cle' in e.data) attente.ok(e.data.cle);
    else attente.echec(new Error(e.data.erreur));
  };
  travailleur.onerror = () => {
    // A worker that cannot start (blocked by the page's policy) fails every
    // pending hash; the caller falls back to the in-page paths.
    for (const attente of attentes.values()) attente.echec(new Error('Calcul sécurisé indisponible.'));
    attentes.clear();
    travailleur?.terminate();
    travailleur = null;
  };
  return travailleur;
}

function pbkdf2DansTravailleur(
  w: Worker,
  secret: Uint8Array,
  sel: Uint8Array,
  iterations: number,
): Promise<Uint8Array> {
  const id = prochainId++;
  return new Promise((ok, echec) => {
    attentes.set(id, { ok, echec });
    const demande: DemandeEmpreinte = { id, secret, sel, iterations };
    w.postMessage(demande);
  });
}

/**
 * The same derivation in a worker when the page can start one (the interface
 * thread stays free), else on this thread.
 */
export async function pbkdf2HorsFil(secret: Uint8Array, sel: Uint8Array, iterations: number): Promise<Uint8Array> {
  const w = travailleurEmpreinte();
  if (w) {
    try {
      return await pbkdf2DansTravailleur(w, secret, sel, iterations);
    } catch {
      /* the worker could not run it: try on this thread */
    }
  }
  // The module's bytes are fetched only on this path (a page without workers).
  const { pbkdf2Wasm } = await import('./empreinteWasm');
  return pbkdf2Wasm(secret, sel, iterations);
}
