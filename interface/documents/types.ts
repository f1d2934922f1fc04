import type { AlignementHorizontal, CellStyle, Densite, Orientation, OrganisationSettings } from '../store';

/** Everything one A4 document needs; the PDF, the preview and the printable page all read it. */
export interface DocumentRequest {
  /** Document title (printed upper-case). */
  titre: string;
  /** Printed under the title (a list report's period, filter and search). */
  sousTitre?: string;
  /** Printed as "Réf. : <reference>" in the header. */
  reference?: string;
  /** DD/MM/YYYY: "Date : <date>" and the signature line. */
  dateDocument: string;
  structure: OrganisationSettings;
  entetes: string[];
  /** Table body, already formatted. */
  lignes: string[][];
  ligneTotaux?: string[];
  alignements?: AlignementHorizontal[];
  alignementsEntetes?: CellStyle[];
  alignementsCellules?: CellStyle[][];
  /** Used only when it holds one width per heading ("34%" …). */
  largeursColonnes?: string[];
  densiteTableau?: Densite;
  signable: boolean;
  orientation?: Orientation;
}

/** The measures of one A4 orientation, in PDF points unless stated. */
export interface PageGeometry {
  largeurPt: number;
  hauteurPt: number;
  largeurUtilePt: number;
  margePt: number;
  /** Page margin of the printable page, in millimetres. */
  margeCssMm: number;
  /** Most columns of a list report. */
  maxColonnes: number;
  /** Most fields of a blank form. */
  maxChampsVierge: number;
  taillePolicePt: number;
}
