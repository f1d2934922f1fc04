// Documents: official A4 PDF documents (record sheet, list report, blank
// form), their in-app preview and the printable page.

export type { DocumentRequest, PageGeometry } from './types';
export { prechaufferAuRepos, rendrePdf, rendrePdfBase64, type DefinitionDocument, type Suivi } from './moteur';
export { FORMAT_COURT, GEOMETRIES, LIGNES_VIERGE, paddingPdf, taillePoliceTableau } from './geometrie';
export { construireDefinitionDocument, texteBasDePage } from './definition';
export {
  avecExtensionPdf,
  colonnesListe,
  nomFichierDocument,
  nomFichierPartage,
  nomFichierVierge,
  referenceFiche,
  requeteFiche,
  requeteListe,
  requeteVierge,
} from './modeles';
export { echapperHtml, pageImprimable } from './imprimable';
export {
  MESSAGE_FENETRE_IMPRESSION,
  MESSAGE_IMPRESSION_ENVOYEE,
  imprimerPage,
  type ResultatImpression,
} from './impression';
export {
  executerAction,
  exporterPdf,
  genererPdf,
  imprimerDocument,
  messageDocument,
  pdfFicheVierge,
  type Enregistreur,
  type ResultatExport,
  type ResultatImpressionDocument,
  type ResultatPdf,
} from './actions';
export { DocumentPreview, MESSAGE_PARTAGE_IMPOSSIBLE, type ProprietesApercu } from './DocumentPreview';
export { FeuilleApercu, type TypeApercu } from './FeuilleApercu';
export { LIGNES_PAR_PAGE, TAILLE_FEUILLE, decouperPages, zoomAjuste, zoomPas, type ModeZoom } from './apercu';
