// Documents: official A4 PDF documents (record sheet, list report, blank
// form), their in-app preview and the printable page.

export { rendrePdf, rendrePdfBase64, type DefinitionDocument } from './moteur';
