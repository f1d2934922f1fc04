// Pure rules of the document viewer: pages, zoom and sheet sizes.

import type { Orientation } from '../store';

export type ModeZoom = 'width' | 'page' | 'manual';

export const ZOOM_MIN = 0.2;
export const ZOOM_MAX = 2;
export const PAS_ZOOM = 0.12;
/** A fitted zoom replaces the current one only when they differ by more than this. */
export const ECART_ZOOM = 0.004;

/** Sheet size in CSS pixels before zoom. */
export const TAILLE_FEUILLE: { readonly [o in Orientation]: { largeur: number; hauteur: number } } = {
  portrait: { largeur: 794, hauteur: 1123 },
  landscape: { largeur: 1123, hauteur: 794 },
};

export const LIGNES_PAR_PAGE: { readonly [o in Orientation]: number } = { portrait: 16, landscape: 10 };

function borner(z: number): number {
  return Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, z));
}

function arrondi(z: number, decimales: number): number {
  const f = 10 ** decimales;
  return Math.round(z * f) / f;
}

/** The body rows cut into pages; there is always at least one page. */
export function decouperPages<T>(lignes: readonly T[], orientation: Orientation): T[][] {
  const n = LIGNES_PAR_PAGE[orientation];
  const pages: T[][] = [];
  for (let i = 0; i < lignes.length; i += n) pages.push(lignes.slice(i, i + n));
  return pages.length > 0 ? pages : [[]];
}

/** The page number kept within the page count. */
export function pageBornee(page: number, total: number): number {
  return Math.max(0, Math.min(page, total - 1));
}

/** The zoom of a fitting mode for a stage's inner size and the sheet's size; null in manual mode. */
export function zoomAjuste(
  mode: ModeZoom,
  scene: { largeur: number; hauteur: number },
  feuille: { largeur: number; hauteur: number },
): number | null {
  if (mode === 'manual') return null;
  const largeur = Math.max(240, scene.largeur - 20);
  const hauteur = Math.max(240, scene.hauteur - 20);
  const z =
    mode === 'width'
      ? Math.min(1, largeur / feuille.largeur)
      : Math.min(1, largeur / feuille.largeur, hauteur / feuille.hauteur);
  return borner(arrondi(z, 4));
}

/** The zoom after a fit: the fitted one when it differs enough from the current one. */
export function appliquerAjustement(actuel: number, ajuste: number | null): number {
  return ajuste !== null && Math.abs(ajuste - actuel) > ECART_ZOOM ? ajuste : actuel;
}

/** "−" and "+": one step, 3 decimals, within the bounds. */
export function zoomPas(actuel: number, sens: 1 | -1): number {
  return borner(arrondi(actuel + sens * PAS_ZOOM, 3));
}
