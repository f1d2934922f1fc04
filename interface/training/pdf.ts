// Saving a title as an A4 PDF file: page description, rendering, then the
// bridge's file save.

import { enregistrerFichier } from '../bridge';
import { rendrePdfBase64 } from '../documents';
import { definitionCertificat } from './certificat';
import { nomFichierTitre, type CertificateRequest } from './quiz';

export interface ResultatTitre {
  ok: boolean;
  chemin?: string;
  message: string;
  definition: Record<string, unknown>;
}

/** Builds, renders and saves the title; failures come back as a French message, never as an exception. */
export async function pdfCertificat(demande: CertificateRequest): Promise<ResultatTitre> {
  const { IMAGES_TITRE } = await import('./images');
  const definition = definitionCertificat(demande, IMAGES_TITRE);
  let contenu: string;
  try {
    contenu = await rendrePdfBase64(definition);
  } catch (e) {
    console.error(e);
    return {
      ok: false,
      message: 'Génération du PDF impossible : ' + (e instanceof Error ? e.message : String(e)),
      definition,
    };
  }
  const r = await enregistrerFichier(nomFichierTitre(demande), 'application/pdf', contenu);
  return { ok: r.ok, chemin: r.chemin, message: r.message, definition };
}
