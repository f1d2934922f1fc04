// Spreadsheet exchange and WhatsApp text of a module's records: the CSV file
// written by the export, the reading of CSV files into new records, and the
// WhatsApp summary of one record. Pure logic: no DOM and no store access;
// the saves go through the write path the caller hands in.

export { SEPARATEUR_EXPORT, TYPE_MIME_CSV, celluleCsv, messageExport, nomFichierCsv, texteCsv } from './ecriture';
export { choisirSeparateur, decoderCsv, decoderWindows1252, decouperLignes, lireCellules, lireTableauCsv } from './lecture';
export type { Encodage, TexteDecode } from './lecture';
export {
  MESSAGE_CSV_ILLISIBLE,
  MESSAGE_CSV_VIDE,
  MESSAGE_IMPORT_REFUSE,
  TAILLE_LOT_IMPORT,
  TYPES_ACCEPTES_CSV,
  correspondanceColonnes,
  ficheDepuisLigne,
  importerFiches,
  ligneProgression,
  lireNombreCsv,
  messageImport,
  preparerImport,
} from './import';
export type { EcrivainImport, IssueLigne, PreparationImport, ResultatImport } from './import';
export { MESSAGE_RESUME_WHATSAPP, resumeWhatsApp } from './whatsapp';
