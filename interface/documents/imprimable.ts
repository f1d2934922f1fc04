// The standalone printable A4 page built from a document request. Every text
// inserted into it goes through echapperHtml; picture data URLs are checked
// to be data URLs of a picture before they are placed in an attribute.

import { PADDING_DENSITE, type CellStyle } from '../store';
import {
  alignementCellule,
  densite,
  fonctionSignataire,
  imagesSignature,
  lignesAjustees,
  logoAffiche,
  mentionsEntete,
  nomSignataire,
  texteFaitA,
  totauxAjustes,
} from './contenu';
import { LIGNES_PAR_PAGE } from './apercu';
import { FORMAT_COURT, GEOMETRIES, orientationDe } from './geometrie';
import type { DocumentRequest } from './types';

/** "&", "<", ">" and the double quote as HTML entities; a missing value gives "". */
export function echapperHtml(texte: unknown): string {
  if (texte === undefined || texte === null) return '';
  return String(texte).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}

// Only a picture's data URL may stand in a src attribute.
function srcImage(dataUrl: string): string {
  return /^data:image\/[a-z0-9.+-]+;base64,[A-Za-z0-9+/=\s]*$/i.test(dataUrl) ? echapperHtml(dataUrl) : '';
}

function img(dataUrl: string | undefined, alt: string, style: string): string {
  const src = dataUrl ? srcImage(dataUrl) : '';
  return src ? `<img src="${src}" alt="${echapperHtml(alt)}" style="${style}">` : '';
}

function styleCelluleHtml(style: CellStyle | undefined, r: DocumentRequest, colonne: number): string {
  const pad = PADDING_DENSITE[style?.pad ?? densite(r)];
  return `text-align:${alignementCellule(style, r, colonne)};vertical-align:${style?.v ?? 'middle'};padding:${pad}`;
}

// An amount ("437 875 000 FCFA"), a date or a record number ("VEN-2026-0042"):
// printed on one line, never split inside.
const VALEUR_INSECABLE =
  /^(?:-?\d[\d \u00A0\u202F]*(?: [A-Za-z]{2,5})?|\d{2}\/\d{2}\/\d{4}|[A-Za-z0-9]+(?:-[A-Za-z0-9]+)+)$/;

function classeValeur(t: unknown): string {
  return VALEUR_INSECABLE.test(String(t ?? '').trim()) ? ' class="insecable"' : '';
}

/** A request → one self-contained HTML page in French, ready for the print dialog. */
export function pageImprimable(r: DocumentRequest): string {
  const orientation = orientationDe(r.orientation);
  const g = GEOMETRIES[orientation];
  const logo = logoAffiche(r);
  const { signature, cachet } = imagesSignature(r);
  const taille = orientation === 'landscape' ? 11 : 12;

  const entetes = r.entetes
    .map((t, j) => `<th style="${styleCelluleHtml(r.alignementsEntetes?.[j], r, j)}">${echapperHtml(t)}</th>`)
    .join('');
  // The same rows per printed page as the PDF: a page ends after every n-th row.
  const parPage = LIGNES_PAR_PAGE[orientation];
  const lignes = lignesAjustees(r);
  const corps = lignes
    .map(
      (ligne, i) =>
        ((i + 1) % parPage === 0 && i + 1 < lignes.length ? '<tr class="fin-page">' : '<tr>') +
        ligne
          .map(
            (t, j) =>
              `<td${classeValeur(t)} style="${styleCelluleHtml(r.alignementsCellules?.[i]?.[j], r, j)}">${echapperHtml(t)}</td>`,
          )
          .join('') +
        '</tr>',
    )
    .join('\n');
  const totaux = totauxAjustes(r);
  const ligneTotaux = totaux
    ? '<tr class="totaux">' +
      totaux
        .map(
          (t, j) =>
            `<td${classeValeur(t)} style="text-align:${r.alignements?.[j] ?? 'left'};vertical-align:middle;padding:${PADDING_DENSITE[densite(r)]}"><b>${echapperHtml(t)}</b></td>`,
        )
        .join('') +
      '</tr>'
    : '';

  let blocSignature = '';
  if (r.signable) {
    const images =
      signature || cachet
        ? `<div class="images">${img(signature, 'Signature', 'max-height:66px;max-width:130px')}${img(cachet, 'Cachet', 'max-height:76px;max-width:76px')}</div>` +
          '<div class="importee">Signature importée</div>'
        : '<div class="manuscrite">Signature et cachet</div>';
    const nom = nomSignataire(r);
    blocSignature =
      `<div class="signature"><div>${echapperHtml(texteFaitA(r))}</div>` +
      `<div class="fonction">${echapperHtml(fonctionSignataire(r))}</div>${images}` +
      (nom ? `<div class="nom">${echapperHtml(nom)}</div>` : '') +
      '</div>';
  }

  // The signature closes the table as its last row, so that a page break
  // never leaves it alone on the last page: it goes with the last rows.
  const corpsDocument =
    r.entetes.length > 0
      ? `<table><thead><tr>${entetes}</tr></thead><tbody>\n${corps}\n${ligneTotaux}` +
        (blocSignature
          ? `\n<tr class="ligne-signature"><td colspan="${r.entetes.length}">${blocSignature}</td></tr>`
          : '') +
        '</tbody></table>'
      : blocSignature;

  return `<!doctype html>
<html lang="fr">
<head>
<meta charset="UTF-8">
<title>${echapperHtml(r.titre)}</title>
<style>
@page { size: A4 ${orientation}; margin: ${g.margeCssMm}mm; }
@page { @bottom-right { content: "${FORMAT_COURT[orientation]} · Page " counter(page) " / " counter(pages); font: 10.5px Inter, Arial, sans-serif; color: #5A6070; } }
* { box-sizing: border-box; }
body { font-family: Inter, Arial, sans-serif; color: #111318; background: #fff; margin: 0; -webkit-print-color-adjust: exact; print-color-adjust: exact; }
.bande { display: flex; height: 5px; margin-bottom: 10px; }
.bande .bleu { width: 74%; background: #1D3F91; }
.bande .or { flex: 1; background: #E8A808; }
.entete { display: grid; grid-template-columns: 1fr auto 1fr; gap: 14px; align-items: center; padding-bottom: 12px; border-bottom: 2px solid #1D3F91; margin-bottom: 16px; }
.organisme { font-weight: 800; color: #1D3F91; font-size: 15px; }
.logo { text-align: center; }
.mentions { text-align: right; font-size: 11.5px; color: #334155; white-space: pre-line; }
h1 { text-align: center; font-size: 16px; text-transform: uppercase; margin: 0 0 14px; }
.sous-titre { text-align: center; font-size: 12px; color: #334155; margin: -8px 0 14px; }
table { width: 100%; border-collapse: collapse; border: 1pt solid #64748B; font-size: ${taille}px; table-layout: auto; }
thead { display: table-header-group; }
tr { break-inside: avoid; page-break-inside: avoid; }
th { background: #1D3F91; color: #fff; padding: 6px 7px; border: 0.75pt solid #93A8D8; overflow-wrap: break-word; }
td { padding: 6px 7px; border: 0.75pt solid #94A3B8; overflow-wrap: anywhere; }
td.insecable { white-space: nowrap; overflow-wrap: normal; }
tbody tr:nth-child(even) td { background: #F8FAFC; }
tbody tr.totaux td { background: #E4E7EC; }
tr.fin-page { break-after: page; page-break-after: always; }
tr.totaux { break-after: avoid; page-break-after: avoid; }
tbody tr.ligne-signature td { border: 0; padding: 0; background: #fff; }
tr.ligne-signature { break-before: avoid; page-break-before: avoid; }
.signature { margin: 24px 0 0 auto; width: 270px; text-align: center; font-size: 12px; break-inside: avoid; page-break-inside: avoid; }
.fonction { font-weight: bold; margin-top: 4px; }
.images { display: flex; justify-content: center; align-items: center; gap: 12px; margin: 8px 0; }
.importee { font-size: 10px; font-style: italic; color: #64748B; }
.manuscrite { color: #64748B; font-size: 11px; margin: 26px 0 34px; }
.nom { font-weight: 800; color: #1D3F91; margin-top: 6px; }
.pied { margin-top: 20px; padding: 8px 0; border-top: 1px solid #CBD5E1; display: flex; justify-content: space-between; font-size: 10.5px; color: #5A6070; }
</style>
</head>
<body>
<div class="bande"><div class="bleu"></div><div class="or"></div></div>
<div class="entete">
<div class="organisme">${echapperHtml(r.structure.nomOrganisme)}</div>
<div class="logo">${img(logo, 'Logo', 'max-height:54px;max-width:110px')}</div>
<div class="mentions">${mentionsEntete(r).map(echapperHtml).join('\n')}</div>
</div>
<h1>${echapperHtml(r.titre)}</h1>
${r.sousTitre ? `<p class="sous-titre">${echapperHtml(r.sousTitre)}</p>` : ''}
${corpsDocument}
<div class="pied"><span></span><span>${FORMAT_COURT[orientation]}</span></div>
</body>
</html>
`;
}
