// Shapes of what the store keeps.

import type { ValeursFiche } from '../catalogue';

/**
 * A business record: the field values of its module under their keys, plus
 * the system fields that the record operations maintain.
 */
export interface Fiche extends ValeursFiche {
  /** Random UUID, or "ex-" + module id + "-" + ordinal for an example. Never changes. */
  id: string;
  /** Identity of the last write applied; a replayed write carries the same value again. */
  op_uuid: string;
  /** First storage on this device, ISO 8601 UTC with milliseconds. */
  cree_le: string;
  /** Last save, same form. */
  modifie_le: string;
  /** 1 at creation, plus 1 at every save. */
  version_enregistrement: number;
  /** Written by `chargerExemples`; every save from a form or an import writes false. */
  est_exemple: boolean;
  /** Written in training mode; left out of lists, counts, snapshots and sync packages. */
  est_formation: boolean;
}

/** Deletion marker that lets a deletion travel to other devices; (`table`, `id`) identifies it. */
export interface Tombstone {
  table: string;
  id: string;
  /** ISO 8601 UTC time of the deletion. */
  deleted_at: string;
  /** `identifiant` of the user who deleted, or "collab_wifi". */
  deleted_by: string;
}

/** One entry of the chained audit journal. */
export interface AuditEntry {
  /** Random UUID. */
  id: string;
  /** Time of the append, ISO 8601 UTC with milliseconds. */
  horodatage: string;
  utilisateur: string;
  action: string;
  cible: string;
  details: string;
  /** `hash_courant` of the previous entry; 64 "0" for the first. */
  hash_precedent: string;
  /** SHA-256 of the chain text, 64 lower-case hex digits. */
  hash_courant: string;
  /**
   * Append position: 1 for the first entry, then the previous entry's plus 1.
   * Orders entries that share one `horodatage` (appended in the same
   * millisecond). Not part of the chain text.
   */
  seq: number;
}

export interface ResultatVerification {
  intact: boolean;
  /** Number of entries in the journal. */
  total: number;
  /** 0-based position of the first bad entry, only when `intact` is false. */
  anomalieIndex?: number;
}

/** An account of the table `comptes`. */
export interface Compte {
  id: string;
  /** Sign-in name; compared without regard to case. */
  identifiant: string;
  nom_affiche: string;
  nom_complet: string;
  /** "proprietaire", "gestionnaire", "operateur" or "lecteur". */
  role: string;
  /** 16 random bytes as 32 lower-case hex digits; shared by the PIN and the password hashes. */
  sel_hex: string;
  pin_hash_hex: string;
  /** Collaborators only. */
  mot_de_passe_hash_hex?: string;
  /** False when revoked. */
  actif: boolean;
  premier_acces?: boolean;
  telephone_whatsapp?: string;
  cree_le: string;
}

/** Outcome of `restaurerTables`. */
export interface ResultatRestauration {
  tablesRestaurees: number;
  lignesRestaurees: number;
  /** The settings record carried by the backup, when it had one. */
  structure?: { [cle: string]: unknown };
}

/** One training result: a learner's best evaluation of one module (table "formation"). */
export interface ResultatFormation {
  /** Learner + "::" + module id. */
  id: string;
  /** The learner's full name. */
  apprenant_id: string;
  module_id: string;
  /** "reussi" when `note` reaches the pass mark, else "en_cours". */
  etat: 'reussi' | 'en_cours';
  /** Best score obtained, 0 to 20. */
  note: number;
  /** JJ/MM/AAAA, the day the module was first passed. */
  date_reussite?: string;
  /** JJ/MM/AAAA, the day the certificate was first issued. */
  date_delivrance?: string;
  /** Certificate reference, fixed at the first evaluation. */
  reference: string;
}
