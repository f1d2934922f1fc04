// What the page and the documents worker say to each other, and the work the
// worker does: a request goes in as plain data (the page description holds
// functions, which cannot be posted), the worker builds the description
// itself, renders it and says how far it has gone.

import { construireDefinitionDocument } from './definition';
import type { DocumentRequest } from './types';

/**
 * Where the worker's file, imported by a page that cannot start it, leaves
 * the engine (the worker's bundle is a plain script without exports).
 */
export const NOM_MOTEUR_PAGE = '__vorelaMoteurDocuments';

export type MessageVersTravailleur = { id: number; requete: DocumentRequest } | { id: number; chauffer: true };

export type MessageDuTravailleur =
  | { type: 'pret' }
  | { type: 'progres'; id: number; fraction: number }
  | { type: 'fini'; id: number; octets: Uint8Array; manquants: string[] }
  | { type: 'erreur'; id: number; message: string };

/** The engine's rendering function, in the worker or in the page. */
export type Rendu = (
  definition: object,
  suivi?: (fraction: number) => void,
) => Promise<{ octets: Uint8Array; manquants: string[] }>;

// Shares of the work: the rows laid out, then the pages drawn. Measuring the
// cells comes before either and is not reported.
const PART_MISE_EN_PAGE = 0.7;

/**
 * Follows the laying out of a description's tables (the engine asks for the
 * line under each row as it places it) and the drawing of its pages, as one
 * fraction that only grows.
 */
export function suivreRendu(
  definition: Record<string, unknown>,
  suivi: (fraction: number) => void,
): { definition: Record<string, unknown>; dessin: (fraction: number) => void } {
  let atteint = 0;
  const signaler = (f: number) => {
    if (f > atteint) {
      atteint = f;
      suivi(f);
    }
  };
  const tables = (Array.isArray(definition.content) ? definition.content : []) as Record<string, unknown>[];
  const lignesEnTout = tables.reduce((n, t) => n + tableLignes(t), 0);
  let avant = 0;
  let dessin = false;
  const contenu = tables.map((noeud) => {
    const lignes = tableLignes(noeud);
    const layout = noeud.layout as Record<string, unknown> | undefined;
    if (lignes === 0 || typeof layout?.hLineWidth !== 'function') return noeud;
    const debut = avant;
    avant += lignes;
    const largeur = layout.hLineWidth as (i: number, ...reste: unknown[]) => number;
    return {
      ...noeud,
      layout: {
        ...layout,
        hLineWidth: (i: number, ...reste: unknown[]) => {
          if (!dessin) signaler((PART_MISE_EN_PAGE * Math.min(debut + i, lignesEnTout)) / lignesEnTout);
          return largeur(i, ...reste);
        },
      },
    };
  });
  return {
    definition: { ...definition, content: contenu },
    dessin: (f) => {
      dessin = true;
      signaler(PART_MISE_EN_PAGE + (1 - PART_MISE_EN_PAGE) * Math.min(1, f));
    },
  };
}

function tableLignes(noeud: unknown): number {
  const table = (noeud as { table?: { body?: unknown } } | null)?.table;
  return Array.isArray(table?.body) ? table.body.length : 0;
}

/** A request → its PDF, the description built here; `suivi` hears 0 to 1. */
export function rendreRequete(
  rendre: Rendu,
  requete: DocumentRequest,
  suivi?: (fraction: number) => void,
): Promise<{ octets: Uint8Array; manquants: string[] }> {
  const definition = construireDefinitionDocument(requete);
  if (!suivi) return rendre(definition);
  const suivie = suivreRendu(definition, suivi);
  return rendre(suivie.definition, suivie.dessin);
}

/** A short list like the real ones: its rendering reads the faces and readies the engine's code. */
export function requeteEchauffement(): DocumentRequest {
  const entetes = ['N° contrat', 'Date', 'Artiste', 'Titre', 'Montant total'];
  return {
    titre: 'Échauffement',
    dateDocument: '01/01/2026',
    structure: { nomOrganisme: 'VORELA Kadenzo' } as DocumentRequest['structure'],
    entetes,
    lignes: Array.from({ length: 40 }, (_, i) => [
      'VEN-' + i,
      '01/12/2026',
      'Élodie « Kaya »',
      'Titre ' + i,
      '435 000 FCFA',
    ]),
    ligneTotaux: ['TOTAL (40)', '', '', '', '17 400 000 FCFA'],
    signable: true,
    orientation: 'landscape',
  };
}
