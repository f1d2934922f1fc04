// Reading a face (its file, then each glyph and the shaping tables it uses)
// is about half of the engine's work on a long list. The engine takes an
// already read face in place of a file name, so the faces a document read
// are put in its font table: later documents reuse them, caches included.

/** What the engine's finished document tells of the faces it read. */
export interface DocumentPdfKit {
  fontCache?: Record<string, Record<string, { font?: unknown } | undefined>>;
}

function estFaceLue(f: unknown): boolean {
  return typeof f === 'object' && f !== null && typeof (f as { layout?: unknown }).layout === 'function';
}

/** Puts the faces the document read in place of their file names in the engine's font table. */
export function garderFacesLues(
  moteur: { fonts: Record<string, Record<string, unknown>> },
  document: DocumentPdfKit,
): void {
  for (const [famille, styles] of Object.entries(document.fontCache ?? {})) {
    const table = moteur.fonts[famille];
    if (!table) continue;
    for (const [style, police] of Object.entries(styles)) {
      if (typeof table[style] === 'string' && estFaceLue(police?.font)) table[style] = police!.font;
    }
  }
}
