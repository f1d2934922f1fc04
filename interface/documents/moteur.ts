// The PDF engine seen from the page. Documents are laid out and drawn in a
// worker, so that a long list never holds the page; a page that cannot start
// the worker renders on its own thread with the same file. Descriptions that
// hold functions (the certificates' footers) cannot be posted and are always
// rendered here.

import { hotePresent, octetsEnBase64 } from '../bridge';
import urlTravailleur from './travailleur.ts?worker&url';
import {
  NOM_MOTEUR_PAGE,
  rendreRequete,
  type MessageDuTravailleur,
  type MessageVersTravailleur,
  type Rendu,
} from './travail';
import type { DocumentRequest } from './types';

/**
 * A page description as the PDF engine takes it (pdfmake's document
 * definition: `content`, `pageSize`, `pageOrientation`, `pageMargins`,
 * `footer`, `styles`, `defaultStyle` …).
 */
export type DefinitionDocument = Record<string, unknown>;

/** Hears how far a document has gone, from 0 to 1. */
export type Suivi = (fraction: number) => void;

interface PdfRendu {
  octets: Uint8Array;
  manquants: string[];
}

let chargement: Promise<Rendu> | undefined;

/**
 * Loads the engine and its fonts on this thread on the first call and keeps
 * them. A failed load is forgotten so that the next document tries again.
 */
function chargerMoteurPage(): Promise<Rendu> {
  if (!chargement) {
    chargement = import(/* @vite-ignore */ urlTravailleur).then(
      (m: { rendreSurPage?: Rendu }) => {
        const rendre = m.rendreSurPage ?? ((globalThis as Record<string, unknown>)[NOM_MOTEUR_PAGE] as Rendu);
        if (typeof rendre !== 'function') throw new Error('Moteur PDF introuvable.');
        return rendre;
      },
      (e: unknown) => {
        chargement = undefined;
        throw e;
      },
    );
  }
  return chargement;
}

interface Attente {
  ok: (r: PdfRendu) => void;
  echec: (e: unknown) => void;
  suivi?: Suivi;
  /** Renders the same request on the page, when the worker never started. */
  surPage: () => void;
}

// One worker for the page, started by the first document or the warming.
let travailleur: Worker | null = null;
let pret = false;
let chauffe = false;
/** The page could not start the worker: documents are rendered here for the rest of the session. */
let sansTravailleur = false;
let prochainId = 1;
const attentes = new Map<number, Attente>();

function arreter(w: Worker): void {
  w.terminate();
  if (travailleur === w) {
    travailleur = null;
    pret = false;
    chauffe = false;
  }
}

function demarrer(): Worker | null {
  if (travailleur) return travailleur;
  if (sansTravailleur || typeof Worker !== 'function') return null;
  let w: Worker;
  try {
    w = new Worker(urlTravailleur, { type: 'module' });
  } catch {
    sansTravailleur = true;
    return null;
  }
  travailleur = w;
  w.onmessage = (e: MessageEvent<MessageDuTravailleur>) => {
    const m = e.data;
    if (m.type === 'pret') {
      pret = true;
      return;
    }
    const attente = attentes.get(m.id);
    if (!attente) return;
    if (m.type === 'progres') {
      attente.suivi?.(m.fraction);
      return;
    }
    attentes.delete(m.id);
    if (m.type === 'fini') attente.ok({ octets: m.octets, manquants: m.manquants });
    else attente.echec(new Error(m.message));
  };
  w.onerror = (e: ErrorEvent) => {
    e.preventDefault();
    // A worker that never said it was ready could not start (an engine
    // without module workers, a refused script): its documents are made
    // here. One that stopped while rendering fails the documents it held.
    const jamaisPret = !pret;
    arreter(w);
    if (jamaisPret) sansTravailleur = true;
    const enCours = [...attentes.values()];
    attentes.clear();
    for (const a of enCours) {
      if (jamaisPret) a.surPage();
      else a.echec(new Error(e.message || 'Le moteur PDF s’est arrêté.'));
    }
  };
  return w;
}

async function rendreSurPage(requete: DocumentRequest, suivi?: Suivi): Promise<PdfRendu> {
  return rendreRequete(await chargerMoteurPage(), requete, suivi);
}

/**
 * A document request → its PDF and the characters no embedded face has
 * (printed as "?"), laid out and drawn off the page's thread when it can be.
 * `suivi` hears the progress. Rendering failures reject.
 */
export function rendreRequetePdf(requete: DocumentRequest, suivi?: Suivi): Promise<PdfRendu> {
  const w = demarrer();
  if (!w) return rendreSurPage(requete, suivi);
  return new Promise((ok, echec) => {
    const id = prochainId++;
    const surPage = () => void rendreSurPage(requete, suivi).then(ok, echec);
    attentes.set(id, { ok, echec, suivi, surPage });
    try {
      w.postMessage({ id, requete } satisfies MessageVersTravailleur);
    } catch {
      attentes.delete(id);
      surPage();
    }
  });
}

/**
 * Starts the worker and has it render a short list, so that the first real
 * document finds the engine, its faces and its code ready. Does nothing on a
 * page without the worker: there the warming would hold the page.
 */
export function prechaufferMoteur(): void {
  if (chauffe) return;
  const w = demarrer();
  if (!w) return;
  chauffe = true;
  w.postMessage({ id: prochainId++, chauffer: true } satisfies MessageVersTravailleur);
}

/**
 * A page description → the bytes of its PDF file, and the characters no
 * embedded face has (printed as "?"). Rendered on this thread. Rendering
 * failures reject.
 */
export async function rendrePdfAvecRapport(definition: DefinitionDocument): Promise<PdfRendu> {
  const rendre = await chargerMoteurPage();
  return rendre(definition);
}

/** A page description → the bytes of its PDF file. Rendering failures reject. */
export async function rendrePdf(definition: DefinitionDocument): Promise<Uint8Array> {
  return (await rendrePdfAvecRapport(definition)).octets;
}

/** A page description → the PDF file as base64 text. */
export async function rendrePdfBase64(definition: DefinitionDocument): Promise<string> {
  return octetsEnBase64(await rendrePdf(definition));
}

/** How long a screen with PDF buttons waits for an idle moment before warming the engine. */
const ATTENTE_REPOS_MS = 2000;

/**
 * Warms the engine at the page's next idle moment (for a screen that offers
 * PDFs, once it is shown); gives the function that calls it off. Only on the
 * main device: a collaborator's phone would fetch the engine over the Wi-Fi
 * and keep it in memory for documents it may never make.
 */
export function prechaufferAuRepos(): () => void {
  if (!hotePresent()) return () => {};
  const { requestIdleCallback: auRepos, cancelIdleCallback: annulerRepos } = globalThis as {
    requestIdleCallback?: (f: () => void, o?: { timeout: number }) => number;
    cancelIdleCallback?: (n: number) => void;
  };
  if (typeof auRepos === 'function' && typeof annulerRepos === 'function') {
    const n = auRepos(prechaufferMoteur, { timeout: ATTENTE_REPOS_MS });
    return () => annulerRepos(n);
  }
  const t = setTimeout(prechaufferMoteur, 200);
  return () => clearTimeout(t);
}
