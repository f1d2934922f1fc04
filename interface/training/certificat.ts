// The A4 title (certificate of a module or end-of-course diploma) as a page
// description for the PDF engine. Pure: the pictures are given as data URLs.

import { EDITEUR, PRODUIT } from './editeur';
import { SEUIL_REUSSITE, type CertificateRequest } from './quiz';

export interface ImagesTitre {
  logo: string;
  signature: string;
  sceau: string;
}

const ACCENT = '#1D3F91';
const OR = '#E8A808';
const GRIS_TEXTE = '#5A6070';
const LARGEUR_UTILE = 523;
const LARGEUR_SIGNATURE = 270;

const produitVersion = `${PRODUIT.nom} (v${PRODUIT.version})`;

export function titreLigne(d: CertificateRequest): string {
  return d.typeTitre === 'diplome'
    ? 'DIPLÔME OFFICIEL VORELA DE FIN DE FORMATION'
    : 'CERTIFICAT OFFICIEL DE RÉUSSITE DE MODULE';
}

export function declarationTitre(d: CertificateRequest): string {
  return d.typeTitre === 'diplome'
    ? `VORELA certifie que ${d.apprenant} a complété et réussi avec succès l'ensemble des 5 modules de la formation officielle à l'utilisation de l'application métier ${produitVersion}.`
    : `VORELA certifie que ${d.apprenant} a réussi avec succès le module « ${d.moduleNom ?? ''} » de la formation officielle à l'utilisation de ${PRODUIT.nom}, avec la note vérifiée de ${d.note ?? 0}/20 (seuil requis : ${SEUIL_REUSSITE}/20).`;
}

/** Rows of the two-column table under the statement. */
export function lignesTableau(d: CertificateRequest): [string, string][] {
  return [
    ['Application métier', produitVersion],
    d.typeTitre === 'diplome'
      ? ['Parcours validé', 'Intégralité des 5 modules métier']
      : ['Module validé', `${d.moduleNom ?? ''} — Note ${d.note ?? 0}/20`],
    ['Date de réussite / Date de délivrance', `${d.dateReussite} / ${d.dateDelivrance}`],
  ];
}

const trait = (x1: number, x2: number, y: number, epaisseur: number, couleur: string) => ({
  type: 'line',
  x1,
  y1: y,
  x2,
  y2: y,
  lineWidth: epaisseur,
  lineColor: couleur,
});

/** The pdfmake document definition of the title: one A4 portrait page. */
export function definitionCertificat(d: CertificateRequest, images: ImagesTitre): Record<string, unknown> {
  const cellule = (texte: string, gauche: boolean) =>
    gauche ? { text: texte, bold: true, fillColor: '#F8FAFC' } : { text: texte };
  const lignes = lignesTableau(d);
  return {
    pageSize: 'A4',
    pageOrientation: 'portrait',
    pageMargins: [36, 32, 36, 40],
    info: {
      title: (d.typeTitre === 'diplome' ? 'Diplôme VORELA ' : 'Certificat VORELA ') + d.reference,
      author: EDITEUR.marque,
      subject: titreLigne(d),
      creator: produitVersion,
    },
    defaultStyle: { font: 'Roboto', fontSize: 10, color: '#111318' },
    footer: (page: number, pages: number) => ({
      margin: [36, 14, 36, 0],
      columns: [
        {
          width: '*',
          text: `${EDITEUR.marque} — ${EDITEUR.slogan} · ${EDITEUR.numeroSupport}`,
          fontSize: 7.5,
          color: GRIS_TEXTE,
        },
        {
          width: 'auto',
          text: `Réf. ${d.reference} · Page ${page} / ${pages}`,
          fontSize: 7.5,
          color: GRIS_TEXTE,
          alignment: 'right',
        },
      ],
    }),
    content: [
      // Band.
      {
        canvas: [
          { type: 'rect', x: 0, y: 0, w: 390, h: 8, color: ACCENT },
          { type: 'rect', x: 390, y: 0, w: 133, h: 8, color: OR },
        ],
        margin: [0, 0, 0, 16],
      },
      // Header.
      {
        columns: [
          {
            width: '*',
            stack: [
              { text: EDITEUR.marque, fontSize: 16, bold: true, color: ACCENT },
              { text: EDITEUR.slogan, fontSize: 8.5, italics: true, color: '#475569' },
              {
                text: 'WhatsApp officiel : ' + EDITEUR.numeroSupport,
                fontSize: 8.5,
                color: '#334155',
                margin: [0, 3, 0, 0],
              },
            ],
          },
          { width: 130, stack: [{ image: images.logo, fit: [120, 60], alignment: 'center' }] },
          {
            width: '*',
            alignment: 'right',
            stack: [
              { text: 'Réf. : ' + d.reference, fontSize: 9, bold: true },
              { text: 'Réussite : ' + d.dateReussite, fontSize: 8.5, color: '#334155' },
              { text: 'Délivré le : ' + d.dateDelivrance, fontSize: 8.5, color: '#334155' },
            ],
          },
        ],
        margin: [0, 0, 0, 14],
      },
      // Double rule.
      {
        canvas: [trait(0, LARGEUR_UTILE, 0.9, 1.8, ACCENT), trait(0, LARGEUR_UTILE, 3.9, 0.9, OR)],
        margin: [0, 0, 0, 26],
      },
      { text: titreLigne(d), alignment: 'center', fontSize: 17, bold: true, color: ACCENT, margin: [0, 0, 0, 14] },
      { text: 'Décerné à', alignment: 'center', fontSize: 11, color: GRIS_TEXTE, margin: [0, 0, 0, 6] },
      { text: d.apprenant, alignment: 'center', fontSize: 20, bold: true, color: '#111318', margin: [0, 0, 0, 18] },
      { text: declarationTitre(d), alignment: 'center', fontSize: 11.5, lineHeight: 1.5, margin: [24, 0, 24, 24] },
      {
        table: { widths: ['*', '*'], body: lignes.map(([g, dr]) => [cellule(g, true), cellule(dr, false)]) },
        layout: {
          hLineWidth: () => 0.75,
          vLineWidth: () => 0.75,
          hLineColor: () => '#94A3B8',
          vLineColor: () => '#94A3B8',
          paddingLeft: () => 8,
          paddingRight: () => 8,
          paddingTop: () => 6,
          paddingBottom: () => 6,
        },
        margin: [24, 0, 24, 28],
      },
      // Signature block, kept on one page at the right end.
      {
        unbreakable: true,
        columns: [
          { width: '*', text: '' },
          {
            width: LARGEUR_SIGNATURE,
            alignment: 'center',
            stack: [
              { text: `Fait à ${EDITEUR.villeSignature}, le ${d.dateDelivrance}`, fontSize: 9, color: '#475569' },
              { text: 'POUR ' + EDITEUR.marque, fontSize: 8.5, bold: true, color: ACCENT, margin: [0, 4, 0, 0] },
              { text: EDITEUR.signataireTitre, fontSize: 12, bold: true, color: '#111318', margin: [0, 2, 0, 6] },
              {
                columns: [
                  { width: '*', text: '' },
                  { width: 118, stack: [{ image: images.signature, fit: [118, 76], alignment: 'center' }] },
                  { width: 94, stack: [{ image: images.sceau, fit: [94, 94], alignment: 'center' }] },
                  { width: '*', text: '' },
                ],
                columnGap: 10,
              },
              { canvas: [trait(20, 250, 0, 1.2, OR)], margin: [0, 6, 0, 4], alignment: 'left' },
              { text: EDITEUR.signataireNom, fontSize: 11.5, bold: true, color: ACCENT },
            ],
          },
        ],
      },
    ],
  };
}
