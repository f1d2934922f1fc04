// The texts and pictures shared by the PDF, the preview and the printable
// page, read from a request the same way for all three.

import type { AlignementHorizontal, CellStyle, Densite } from '../store';
import type { DocumentRequest } from './types';

/** A picture is printed only when its flag is on and a picture is stored. */
function image(active: boolean, dataUrl: string | undefined): string | undefined {
  return active && typeof dataUrl === 'string' && dataUrl.trim() !== '' ? dataUrl : undefined;
}

export function logoAffiche(r: DocumentRequest): string | undefined {
  return image(r.structure.afficherLogo, r.structure.logoDataUrl);
}

/** The signature and seal pictures to apply; both absent means "Signature et cachet" is printed instead. */
export function imagesSignature(r: DocumentRequest): { signature?: string; cachet?: string } {
  return {
    signature: image(r.structure.apposerSignature, r.structure.signatureDataUrl),
    cachet: image(r.structure.apposerCachet, r.structure.cachetDataUrl),
  };
}

/** Lines of the header's right column: mentions, reference, date. */
export function mentionsEntete(r: DocumentRequest): string[] {
  const lignes = String(r.structure.mentionsDroite ?? '')
    .split(/\r?\n/)
    .filter((l) => l.trim() !== '');
  if (r.reference) lignes.push('Réf. : ' + r.reference);
  lignes.push('Date : ' + r.dateDocument);
  return lignes;
}

/** The organisation lines under its name. */
export function niveaux(r: DocumentRequest): string[] {
  return Array.isArray(r.structure.niveaux) ? r.structure.niveaux.map(String).filter((l) => l.trim() !== '') : [];
}

export function texteFaitA(r: DocumentRequest): string {
  const ville = String(r.structure.villeSignature ?? '').trim();
  return 'Fait à ' + (ville || '________') + ', le ' + r.dateDocument;
}

export function fonctionSignataire(r: DocumentRequest): string {
  return String(r.structure.signataireFonction ?? '').trim() || 'Le Responsable';
}

/** Title and name of the signatory joined by a blank; empty when neither is set. */
export function nomSignataire(r: DocumentRequest): string {
  return [r.structure.signataireTitre, r.structure.signataireNom]
    .map((t) => String(t ?? '').trim())
    .filter((t) => t !== '')
    .join(' ');
}

/** The body rows cut or padded to the number of headings. */
export function lignesAjustees(r: DocumentRequest): string[][] {
  const n = r.entetes.length;
  return r.lignes.map((l) =>
    Array.from({ length: n }, (_, j) => (l[j] === undefined || l[j] === null ? '' : String(l[j]))),
  );
}

export function totauxAjustes(r: DocumentRequest): string[] | undefined {
  if (!r.ligneTotaux || r.ligneTotaux.length === 0 || r.entetes.length === 0) return undefined;
  return Array.from({ length: r.entetes.length }, (_, j) => String(r.ligneTotaux![j] ?? ''));
}

export function densite(r: DocumentRequest): Densite {
  return r.densiteTableau === 'compact' || r.densiteTableau === 'confort' ? r.densiteTableau : 'normal';
}

/** Horizontal alignment of a cell: its style, else the column's alignment, else left. */
export function alignementCellule(
  style: CellStyle | undefined,
  r: DocumentRequest,
  colonne: number,
): AlignementHorizontal {
  return style?.h ?? r.alignements?.[colonne] ?? 'left';
}
