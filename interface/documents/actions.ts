// Document operations: render, save, print, blank form, and the messages the
// workspace shows after each of them.

import { enregistrerFichier, octetsEnBase64, type Pont } from '../bridge';
import type { ModuleDescriptor } from '../catalogue';
import { LIBELLES_ORIENTATION, lireOrientation, type Orientation, type OrganisationSettings } from '../store';
import { construireDefinitionDocument } from './definition';
import { orientationDe } from './geometrie';
import { avecImagesPdf } from './images';
import { imprimerPage } from './impression';
import { pageImprimable } from './imprimable';
import { avecExtensionPdf, nomFichierVierge, requeteVierge } from './modeles';
import { noteCaracteresManquants } from './caracteres';
import { rendreRequetePdf, type DefinitionDocument, type Suivi } from './moteur';
import type { DocumentRequest } from './types';

export type Enregistreur = Pont['enregistrerFichier'];

export interface ResultatPdf {
  ok: true;
  base64: string;
  definition: DefinitionDocument;
  /** Characters no embedded face has, printed as "?". */
  manquants: string[];
}

export interface ResultatExport {
  ok: boolean;
  chemin?: string;
  message: string;
  definition: DefinitionDocument;
}

export interface ResultatImpressionDocument {
  ok: boolean;
  message: string;
  definition: DefinitionDocument;
}

/**
 * The page description of a request, built when first asked for: the PDF is
 * made from the request in the worker, and callers seldom want it.
 */
function definitionDifferee(r: DocumentRequest): () => DefinitionDocument {
  let definition: DefinitionDocument | undefined;
  return () => (definition ??= construireDefinitionDocument(r));
}

/** Builds and renders without saving; `suivi` hears the progress. Rendering failures reject. */
export async function genererPdf(r: DocumentRequest, suivi?: Suivi): Promise<ResultatPdf> {
  const requete = await avecImagesPdf(r);
  const { octets, manquants } = await rendreRequetePdf(requete, suivi);
  const definition = definitionDifferee(requete);
  return {
    ok: true,
    base64: octetsEnBase64(octets),
    manquants,
    get definition() {
      return definition();
    },
  };
}

/**
 * Builds, renders and saves under the name (".pdf" added when missing); the
 * host may open the file afterwards. `suivi` hears the rendering's progress.
 */
export async function exporterPdf(
  r: DocumentRequest,
  nomFichier: string,
  ouvrirApres = false,
  enregistrer: Enregistreur = enregistrerFichier,
  suivi?: Suivi,
): Promise<ResultatExport> {
  const pdf = await genererPdf(r, suivi);
  const resultat = await enregistrer(avecExtensionPdf(nomFichier), 'application/pdf', pdf.base64, ouvrirApres);
  const note = resultat.ok ? noteCaracteresManquants(pdf.manquants) : '';
  return {
    ok: resultat.ok,
    chemin: resultat.chemin,
    message: resultat.message + (note ? ' ' + note : ''),
    get definition() {
      return pdf.definition;
    },
  };
}

/** Builds and renders the PDF (so a broken document fails here too), then prints the printable page. */
export async function imprimerDocument(
  r: DocumentRequest,
  imprimer: typeof imprimerPage = imprimerPage,
): Promise<ResultatImpressionDocument> {
  const requete = { ...r, orientation: orientationDe(r.orientation) };
  const avecImages = await avecImagesPdf(requete);
  await rendreRequetePdf(avecImages);
  const definition = definitionDifferee(avecImages);
  const resultat = await imprimer(pageImprimable(requete), requete.titre, requete.orientation);
  return {
    ok: resultat.ok,
    message: resultat.message,
    get definition() {
      return definition();
    },
  };
}

/** The blank form of a module, in the orientation given, else the stored one of blank forms. */
export async function pdfFicheVierge(
  module: ModuleDescriptor,
  structure: OrganisationSettings,
  orientation?: Orientation,
  enregistrer: Enregistreur = enregistrerFichier,
): Promise<ResultatExport> {
  const o = orientation ?? lireOrientation('vierge');
  return exporterPdf(requeteVierge(module, structure, o), nomFichierVierge(module.id, o), false, enregistrer);
}

function texteErreur(e: unknown): string {
  return e instanceof Error ? e.message : String(e);
}

type Action = 'export' | 'impression' | 'vierge';

const MESSAGES: { readonly [a in Action]: { reussite: string; echec: string; erreur: string } } = {
  export: { reussite: 'Export PDF terminé', echec: "Échec de l'export PDF.", erreur: 'Erreur export PDF : ' },
  impression: { reussite: 'Impression prête', echec: 'Impression impossible.', erreur: 'Erreur impression : ' },
  vierge: { reussite: 'Fiche vierge PDF générée', echec: 'Échec fiche vierge.', erreur: 'Erreur export PDF : ' },
};

/** The workspace's message after a document action: its result, or the exception it raised. */
export function messageDocument(
  action: Action,
  orientation: Orientation,
  issue: { ok: boolean; message?: string } | { erreur: unknown },
): string {
  const libelle = LIBELLES_ORIENTATION[orientation];
  const m = MESSAGES[action];
  if ('erreur' in issue) return m.erreur + texteErreur(issue.erreur);
  if (issue.message) return issue.message + ' (' + libelle + ')';
  return issue.ok ? m.reussite + ' (' + libelle + ').' : m.echec;
}

/** Runs a document action and gives the message to show for it. */
export async function executerAction(
  action: Action,
  orientation: Orientation,
  travail: () => Promise<{ ok: boolean; message?: string }>,
): Promise<string> {
  try {
    return messageDocument(action, orientation, await travail());
  } catch (e) {
    return messageDocument(action, orientation, { erreur: e });
  }
}
