// The page description of an A4 document, as the PDF engine takes it.
// Texts go to the engine as they are: it draws them, nothing parses them.

import type { CellStyle, Orientation } from '../store';
import {
  alignementCellule,
  densite,
  fonctionSignataire,
  imagesSignature,
  lignesAjustees,
  logoAffiche,
  mentionsEntete,
  niveaux,
  nomSignataire,
  texteFaitA,
  totauxAjustes,
} from './contenu';
import { FORMAT_COURT, GEOMETRIES, MARGE_BAS_PT, orientationDe, paddingPdf, taillePoliceTableau } from './geometrie';
import type { DefinitionDocument } from './moteur';
import type { DocumentRequest } from './types';

export const BLEU = '#1D3F91';
export const OR = '#E8A808';
const ENCRE = '#111318';
const ZEBRE = '#F8FAFC';
const FOND_TOTAUX = '#E4E7EC';
const TRAIT_FORT = '#64748B';
const TRAIT_FIN = '#94A3B8';

type Noeud = Record<string, unknown>;

/** Share of the usable width taken by the blue part of the stripe. */
export function largeursBandeau(largeurUtile: number): [number, number] {
  const bleu = Math.round(largeurUtile * 0.74);
  return [bleu, largeurUtile - bleu];
}

function bandeau(largeur: number): Noeud {
  const [bleu, or] = largeursBandeau(largeur);
  return {
    canvas: [
      { type: 'rect', x: 0, y: 0, w: bleu, h: 5, color: BLEU },
      { type: 'rect', x: bleu, y: 0, w: or, h: 5, color: OR },
    ],
    margin: [0, 0, 0, 10],
  };
}

function entete(r: DocumentRequest): Noeud {
  const gauche = [r.structure.nomOrganisme, ...niveaux(r)].filter((l) => String(l ?? '').trim() !== '');
  const logo = logoAffiche(r);
  return {
    columns: [
      {
        width: '*',
        stack: gauche.map((l) => ({ text: String(l) })),
        fontSize: 9.5,
        bold: true,
        color: BLEU,
        alignment: 'left',
      },
      logo ? { width: 108, image: logo, fit: [96, 54], alignment: 'center' } : { width: 108, text: '' },
      {
        width: '*',
        stack: mentionsEntete(r).map((l) => ({ text: l })),
        fontSize: 8.5,
        color: '#334155',
        alignment: 'right',
      },
    ],
    columnGap: 10,
    margin: [0, 0, 0, 10],
  };
}

function doubleTrait(largeur: number): Noeud {
  return {
    canvas: [
      { type: 'line', x1: 0, y1: 0, x2: largeur, y2: 0, lineWidth: 1.5, lineColor: BLEU },
      { type: 'line', x1: 0, y1: 3, x2: largeur, y2: 3, lineWidth: 0.8, lineColor: OR },
    ],
    margin: [0, 0, 0, 14],
  };
}

/** Space a cell style adds around the text: "top" below it, "bottom" above it, "confort" both sides. */
export function margeVerticale(style: CellStyle | undefined): [number, number, number, number] | undefined {
  if (!style) return undefined;
  const u = style.pad === 'confort' ? 4 : style.pad === 'compact' ? 1.5 : 2.5;
  if (style.v === 'top') return [0, 0, 0, 2 * u];
  if (style.v === 'bottom') return [0, 2 * u, 0, 0];
  if (style.pad === 'confort') return [0, u, 0, u];
  return undefined;
}

function cellule(
  texte: string,
  style: CellStyle | undefined,
  r: DocumentRequest,
  colonne: number,
  extra: Noeud,
): Noeud {
  const noeud: Noeud = { text: texte, alignment: alignementCellule(style, r, colonne), ...extra };
  const marge = margeVerticale(style);
  if (marge) noeud.margin = marge;
  return noeud;
}

function tableau(r: DocumentRequest, orientation: Orientation): Noeud {
  const n = r.entetes.length;
  const pad = paddingPdf(densite(r), orientation);
  const corps: Noeud[][] = [
    r.entetes.map((t, j) =>
      cellule(String(t ?? ''), r.alignementsEntetes?.[j], r, j, { bold: true, color: '#FFFFFF', fillColor: BLEU }),
    ),
  ];
  lignesAjustees(r).forEach((ligne, i) => {
    const fond = i % 2 === 1 ? { fillColor: ZEBRE } : {};
    corps.push(ligne.map((t, j) => cellule(t, r.alignementsCellules?.[i]?.[j], r, j, fond)));
  });
  const totaux = totauxAjustes(r);
  if (totaux) {
    corps.push(
      totaux.map((t, j) => ({ text: t, bold: true, fillColor: FOND_TOTAUX, alignment: r.alignements?.[j] ?? 'left' })),
    );
  }
  const largeurs =
    r.largeursColonnes && r.largeursColonnes.length === n
      ? [...r.largeursColonnes]
      : Array.from({ length: n }, () => '*');
  const lignes = corps.length;
  return {
    table: { headerRows: 1, dontBreakRows: true, widths: largeurs, body: corps },
    fontSize: taillePoliceTableau(orientation, n),
    layout: {
      hLineWidth: (i: number) => (i === 0 || i === 1 || i === lignes ? 0.9 : 0.65),
      vLineWidth: (i: number) => (i === 0 || i === n ? 0.9 : 0.65),
      hLineColor: (i: number) => (i === 0 || i === lignes ? TRAIT_FORT : TRAIT_FIN),
      vLineColor: (i: number) => (i === 0 || i === n ? TRAIT_FORT : TRAIT_FIN),
      paddingLeft: () => pad.horizontal,
      paddingRight: () => pad.horizontal,
      paddingTop: () => pad.vertical,
      paddingBottom: () => pad.vertical,
    },
  };
}

function blocSignature(r: DocumentRequest, largeurUtile: number): Noeud {
  const { signature, cachet } = imagesSignature(r);
  const lignes: Noeud[] = [
    { text: texteFaitA(r), fontSize: 8.5, color: '#475569', margin: [0, 0, 0, 5] },
    { text: fonctionSignataire(r), fontSize: 10, bold: true, margin: [0, 0, 0, 8] },
  ];
  if (signature || cachet) {
    const images: Noeud[] = [];
    if (signature) images.push({ width: 105, image: signature, fit: [105, 64], alignment: 'center' });
    if (cachet) images.push({ width: 72, image: cachet, fit: [72, 72], alignment: 'center' });
    lignes.push({
      columns: [{ width: '*', text: '' }, ...images, { width: '*', text: '' }],
      columnGap: 8,
      margin: [0, 2, 0, 6],
    });
    lignes.push({ text: 'Signature importée', fontSize: 7, italics: true, color: '#64748B' });
  } else {
    lignes.push({ text: 'Signature et cachet', fontSize: 8, color: '#5A6070', margin: [0, 18, 0, 32] });
  }
  const nom = nomSignataire(r);
  if (nom) lignes.push({ text: nom, fontSize: 10, bold: true, color: BLEU });
  return {
    unbreakable: true,
    margin: [0, 22, 0, 0],
    columns: [
      { width: largeurUtile - 240, text: '' },
      { width: 240, stack: lignes, alignment: 'center' },
    ],
    columnGap: 0,
  };
}

/** The footer text of a page. */
export function texteBasDePage(orientation: Orientation, page: number, total: number): string {
  return FORMAT_COURT[orientation] + ' · Page ' + page + ' sur ' + total;
}

/** A request → the page description of its A4 document. */
export function construireDefinitionDocument(r: DocumentRequest): DefinitionDocument {
  const orientation = orientationDe(r.orientation);
  const g = GEOMETRIES[orientation];
  const contenu: Noeud[] = [bandeau(g.largeurUtilePt), entete(r), doubleTrait(g.largeurUtilePt)];
  contenu.push({
    text: String(r.titre ?? '').toUpperCase(),
    fontSize: 13.5,
    bold: true,
    color: ENCRE,
    alignment: 'center',
    margin: [0, 0, 0, r.sousTitre ? 4 : 12],
  });
  if (r.sousTitre)
    contenu.push({ text: r.sousTitre, fontSize: 9.5, color: '#334155', alignment: 'center', margin: [0, 0, 0, 12] });
  if (r.entetes.length > 0) contenu.push(tableau(r, orientation));
  if (r.signable) contenu.push(blocSignature(r, g.largeurUtilePt));
  return {
    pageSize: 'A4',
    pageOrientation: orientation,
    pageMargins: [g.margePt, g.margePt, g.margePt, MARGE_BAS_PT],
    info: { title: String(r.titre ?? ''), creator: 'VORELA Kadenzo', producer: 'VORELA Kadenzo' },
    defaultStyle: { font: 'Roboto', fontSize: g.taillePolicePt, color: ENCRE },
    footer: (page: number, total: number) => ({
      text: texteBasDePage(orientation, page, total),
      alignment: 'right',
      fontSize: 7.5,
      color: '#5A6070',
      margin: [g.margePt, 8, g.margePt, 16],
    }),
    content: contenu,
  };
}
