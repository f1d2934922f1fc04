import type { Densite, Orientation } from '../store';
import type { PageGeometry } from './types';

export const GEOMETRIES: { readonly [o in Orientation]: PageGeometry } = {
  portrait: {
    largeurPt: 595.28,
    hauteurPt: 841.89,
    largeurUtilePt: 539,
    margePt: 28,
    margeCssMm: 12,
    maxColonnes: 6,
    maxChampsVierge: 5,
    taillePolicePt: 9,
  },
  landscape: {
    largeurPt: 841.89,
    hauteurPt: 595.28,
    largeurUtilePt: 786,
    margePt: 28,
    margeCssMm: 10,
    maxColonnes: 9,
    maxChampsVierge: 8,
    taillePolicePt: 8.5,
  },
};

/** Bottom page margin, where the footer sits, in both orientations. */
export const MARGE_BAS_PT = 42;

/** Rows of a blank form. */
export const LIGNES_VIERGE: { readonly [o in Orientation]: number } = { portrait: 12, landscape: 10 };

/** Short labels of the footers. */
export const FORMAT_COURT: { readonly [o in Orientation]: string } = {
  portrait: 'A4 Portrait',
  landscape: 'A4 Paysage',
};

/** Cell padding of PDF tables in points: horizontal, then vertical. */
export function paddingPdf(densite: Densite, orientation: Orientation): { horizontal: number; vertical: number } {
  const paysage = { compact: 3.5, normal: 5, confort: 7.5 }[densite];
  const vertical = { compact: 3, normal: 4.8, confort: 7.2 }[densite];
  return { horizontal: orientation === 'landscape' ? paysage : Math.max(3.5, paysage - 0.5), vertical };
}

/** Text size of every table cell, by orientation and number of headings. */
export function taillePoliceTableau(orientation: Orientation, nombreEntetes: number): number {
  const n = Math.max(1, nombreEntetes);
  if (orientation === 'landscape') return n >= 8 ? 8 : 8.5;
  return n >= 6 ? 8.2 : 9;
}

export function orientationDe(o: unknown): Orientation {
  return o === 'landscape' ? 'landscape' : 'portrait';
}
