// Names that locate stored data: the database, its tables and indexes, the
// internal records and the local-storage keys of the device preferences.
//
// CHANGING ANY OF THESE NAMES LOSES DATA: the store and the preferences
// already written on users' devices would no longer be found. The module
// tables are named by the catalogue descriptors (`table`), under the same rule.

/** Package identifier of the interface; it names the store and is written into backups and snapshots. */
export const IDENTIFIANT_PAQUET = 'com.vorela.kadenzo_app';

/** "vorela_" + the package identifier with every character other than A–Z, a–z, 0–9 replaced by "_". */
export const NOM_BASE = 'vorela_' + IDENTIFIANT_PAQUET.replace(/[^A-Za-z0-9]/g, '_');

/** Schema version of the store: 2 added the bin of deleted records. */
export const VERSION_BASE = 2;

export const TABLE_COMPTES = 'comptes';
export const TABLE_PARAMETRES = 'parametres';
export const TABLE_JOURNAL = 'journal';
export const TABLE_META = 'meta';
export const TABLE_FORMATION = 'formation';
/** Last versions of deleted records, kept 30 days (schema version 2). */
export const TABLE_CORBEILLE = 'corbeille';

/** Index of the journal used for its reading order. */
export const INDEX_HORODATAGE = 'horodatage';

/** `parametres` row of the organisation settings. */
export const CLE_STRUCTURE = 'structure';

/** `meta` row of the deletion markers. */
export const CLE_TOMBSTONES = 'tombstones_sync';
/** `meta` row of the team invitations. */
export const CLE_INVITATIONS = 'invitations_equipe';

// Device preferences in local storage.
export const CLE_ORIENTATIONS = 'vorela-doc-orientation-v1';
export const CLE_AGENCEMENT_TABLES = 'vorela-table-align-v1';
export const CLE_AFFICHAGE_FORMULAIRE = 'vorela-form-affichage';
export const CLE_AFFICHAGE_FORMULAIRE_TELEPHONE = 'vorela-form-affichage-android';
/** The owner's session marker (session storage) and the set-up assistant's draft. */
export const CLE_MARQUEUR_SESSION = 'vorela-session-uid';
export const CLE_BROUILLON_ASSISTANT = 'vorela-assistant-draft-v1';
/** The id of the last account that unlocked this device. */
export const CLE_DERNIER_COMPTE = 'vorela-dernier-compte-v1';
/** Drafts of the modules' creation forms: + "<module id>-op", or "-form" in training mode. */
export const PREFIXE_BROUILLON_FICHE = 'vorela-draft-';
/** Light or dark theme of the device; "-" + an account id for that account's. */
export const CLE_THEME = 'vorela-theme';

// The main device's sharing: changes pulled from the host that could not be
// applied yet (the host hands them over once).
export const CLE_MUTATIONS_EN_ATTENTE = 'vorela-wifi-mutations-en-attente-v1';

// A collaborator's browser: the offline queues by account id
// ({"<compte id>": {identifiant, mutations}}), the single queue of earlier
// versions (adopted by the next account that signs in), and the session token
// (session storage).
export const CLE_FILES_HORS_LIGNE = 'vorela-wifi-offline-queues-v1';
export const CLE_FILE_HORS_LIGNE = 'vorela-wifi-offline-queue';
export const CLE_JETON_WIFI = 'vorela-wifi-secondary-token';
