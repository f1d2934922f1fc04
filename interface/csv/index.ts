// Spreadsheet exchange and WhatsApp text of a module's records: the CSV file
// written by the export, the reading of CSV files into new records, and the
// WhatsApp summary of one record. Pure logic: no DOM and no store access;
// the saves go through the write path the caller hands in.

export {
  SEPARATEUR_EXPORT,
  TYPE_MIME_CSV,
  celluleCsv,
  messageExport,
  nomFichierCsv,
  protegerFormule,
  retirerProtectionFormule,
  texteCsv,
} from './ecriture';
export {
  MESSAGE_CSV_TROP_GROS,
  TAILLE_MAX_FICHIER,
  TAILLE_MAX_LIGNE,
  TAILLE_MAX_VALEUR,
  choisirSeparateur,
  decoderCsv,
  decoderWindows1252,
  decouperLignes,
  lireCellules,
  lireTableauCsv,
  lireTableauCsvParTranches,
  messageLigneTropLongue,
  messageValeurTropLongue,
} from './lecture';
export type { Encodage, LectureTableau, TableauCsv, TexteDecode } from './lecture';
export {
  MESSAGE_CSV_ILLISIBLE,
  MESSAGE_CSV_VIDE,
  MESSAGE_IMPORT_REFUSE,
  TAILLE_LOT_IMPORT,
  TYPES_ACCEPTES_CSV,
  correspondanceColonnes,
  ficheDepuisLigne,
  importerFiches,
  ligneLecture,
  ligneProgression,
  lireDateCsv,
  lireNombreCsv,
  messageImport,
  normaliserEntete,
  preparerImport,
  preparerImportParTranches,
} from './import';
export type {
  AnalyseImport,
  ColonneImport,
  EcrivainImport,
  FicheLue,
  IssueLigne,
  LigneRefusee,
  PreparationImport,
  ResultatImport,
} from './import';
export { MESSAGE_RESUME_WHATSAPP, MESSAGE_RESUME_WHATSAPP_CHOIX, numeroDeLaFiche, resumeWhatsApp } from './whatsapp';
