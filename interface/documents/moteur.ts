import { octetsEnBase64 } from '../bridge';

/**
 * A page description as the PDF engine takes it (pdfmake's document
 * definition: `content`, `pageSize`, `pageOrientation`, `pageMargins`,
 * `footer`, `styles`, `defaultStyle` …).
 */
export type DefinitionDocument = Record<string, unknown>;

type Rendu = (definition: object) => Promise<{ octets: Uint8Array; manquants: string[] }>;

let chargement: Promise<Rendu> | undefined;

/**
 * Loads the engine and its fonts on the first call and keeps them. A failed
 * load is forgotten so that the next document tries again.
 */
function chargerMoteur(): Promise<Rendu> {
  if (!chargement) {
    chargement = import('./moteur-pdfmake').then(
      (m) => m.rendre,
      (e: unknown) => {
        chargement = undefined;
        throw e;
      },
    );
  }
  return chargement;
}

/**
 * A page description → the bytes of its PDF file, and the characters no
 * embedded face has (printed as "?"). Rendering failures reject.
 */
export async function rendrePdfAvecRapport(
  definition: DefinitionDocument,
): Promise<{ octets: Uint8Array; manquants: string[] }> {
  const rendre = await chargerMoteur();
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
