// Local store: the IndexedDB database of the device, the record operations,
// the chained audit journal, the organisation settings and the device
// preferences kept in local storage. Nothing outside this folder touches
// IndexedDB or these storage keys.

// Names of stored data (changing them loses data).
export {
  CLE_INVITATIONS,
  CLE_STRUCTURE,
  CLE_TOMBSTONES,
  IDENTIFIANT_PAQUET,
  CLE_BROUILLON_ASSISTANT,
  CLE_DERNIER_COMPTE,
  CLE_FILES_HORS_LIGNE,
  CLE_MARQUEUR_SESSION,
  PREFIXE_BROUILLON_FICHE,
  CLE_FILE_HORS_LIGNE,
  CLE_JETON_WIFI,
  CLE_MUTATIONS_EN_ATTENTE,
  CLE_THEME,
  NOM_BASE,
  TABLE_COMPTES,
  TABLE_CORBEILLE,
  TABLE_FORMATION,
  TABLE_JOURNAL,
  TABLE_META,
  TABLE_PARAMETRES,
  VERSION_BASE,
} from './noms';
export type {
  AuditEntry,
  Compte,
  Fiche,
  Fiche as Record,
  ResultatFormation,
  ResultatRestauration,
  ResultatVerification,
  Tombstone,
} from './types';

// The connection (opened once, on first use).
export { changementsDepuis, generationDonnees, generationTable, ouvrirBase } from './base';

// Record operations.
export {
  appliquerTombstones,
  chargerExemples,
  compterFiches,
  effacerExemples,
  enregistrerFiche,
  enregistrerNouvellesFiches,
  lireFiches,
  lireFichesParIds,
  lireToutesFiches,
  restaurerTables,
  supprimerFiches,
  tablesDuPayload,
} from './fiches';
export { LIMITE_TOMBSTONES, fusionnerTombstones, lireTombstones } from './tombstones';
export { ecrireFichesTelles, enregistrerResolutionConflit } from './synchro';

// The bin of deleted records.
export { JOURS_CORBEILLE, lireCorbeille, purgerCorbeille, restaurerFiches, viderCorbeille } from './corbeille';
export type { EntreeCorbeille, ResultatRestaurationCorbeille } from './corbeille';

// Reminders of money owed, noted on their records.
export { noterRelance } from './relances';

// What the host's automatic copies hold, and their restore.
export { CLES_COPIE, baseVide, parcourirDonneesCopie, restaurerCopie } from './copies';
export { restaurerCopieEnFlux } from './restaurationCopie';
export type { MembreCopie, SourceCopie } from './restaurationCopie';
export type { DonneesCopie, LecteurCopie, ResultatRestaurationCopie } from './copies';

// Training results and practice records.
export { compterFichesFormation, lireResultatsFormation, majResultatFormation } from './formation';

// Audit journal.
export { sha256Hex } from '../crypto';
export { HASH_INITIAL, texteChaine, verifierChaine } from './chaine';
export { ENTREES_JOURNAL_ECRAN, ajouterJournal, lireJournal, lireJournalRecent, verifierJournal } from './journal';

// Accounts and internal records.
export { ecrireMeta, enregistrerCompte, enregistrerComptes, lireComptes, lireMeta } from './comptes';

// Organisation settings.
export {
  MESSAGE_APPAREIL_DEJA_INITIALISE,
  MESSAGE_PARAMETRES_ENREGISTRES,
  appliquerPays,
  enregistrerParametres,
  initialiserAppareil,
  lireParametres,
  ligneDevise,
  structureParDefaut,
  structureSurDefauts,
} from './parametres';
export type { OrganisationSettings } from './parametres';

// Device preferences.
export {
  ESPACEMENT_LIBELLE_MAX,
  ESPACEMENT_LIBELLE_MIN,
  HAUTEUR_CHAMP_MAX,
  HAUTEUR_CHAMP_MIN,
  ID_ENTETE,
  LIBELLES_ORIENTATION,
  PADDING_DENSITE,
  affichageParDefaut,
  agencementParDefaut,
  appliquerAffichageFormulaire,
  appliquerJetonsAffichage,
  cleCellule,
  definirDensiteTable,
  definirOrientation,
  definirStyleCellule,
  definirStyleColonne,
  estOrientation,
  lireAffichageFormulaire,
  lireAgencementTable,
  lireOrientation,
  lireOrientations,
  nombreAjustements,
  orientationRecommandee,
  orientationsParDefaut,
  reinitialiserAgencementTable,
  reinitialiserOrientations,
  styleCellule,
} from './preferences';
export type {
  AlignementHorizontal,
  AlignementVertical,
  CellStyle,
  Densite,
  FormDisplayPreferences,
  Orientation,
  OrientationPreferences,
  TableLayout,
  TypeDocument,
} from './preferences';
