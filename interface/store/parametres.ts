// The organisation settings record "structure": its defaults, reading over
// the defaults, saving with its audit entry, and the country choice.

import { paysParCode, type Pays } from '../catalogue';
import { executer } from './base';
import { ajouterJournalDans } from './journal';
import { CLE_STRUCTURE, TABLE_COMPTES, TABLE_JOURNAL, TABLE_PARAMETRES } from './noms';
import type { AuditEntry, Compte } from './types';

/** The identity printed on every document; its currency formats every amount. */
export interface OrganisationSettings {
  nomOrganisme: string;
  /** Further organisation lines printed under the name. */
  niveaux: string[];
  paysCode: string;
  /** Currency shown after amounts. */
  devise: string;
  /** Header mentions (right column), several lines. */
  mentionsDroite: string;
  villeSignature: string;
  signataireTitre: string;
  signataireNom: string;
  signataireFonction: string;
  afficherLogo: boolean;
  apposerSignature: boolean;
  apposerCachet: boolean;
  logoDataUrl?: string;
  signatureDataUrl?: string;
  cachetDataUrl?: string;
}

/** Message shown after the settings are saved, unless the caller gives another. */
export const MESSAGE_PARAMETRES_ENREGISTRES = 'Identité et préférences documentaires enregistrées.';

/** "Devise : FCFA (XAF)": the displayed currency and its ISO code. */
export function ligneDevise(pays: Pays): string {
  return 'Devise : ' + pays.deviseAffichee + ' (' + pays.devise + ')';
}

/** The default settings (a fresh copy). */
export function structureParDefaut(): OrganisationSettings {
  return {
    nomOrganisme: 'Mon Entreprise',
    niveaux: [],
    paysCode: 'CG',
    devise: 'FCFA',
    mentionsDroite: 'République du Congo\nDevise : FCFA (XAF)',
    villeSignature: 'Brazzaville',
    signataireTitre: '',
    signataireNom: '',
    signataireFonction: 'Le Responsable',
    afficherLogo: false,
    apposerSignature: false,
    apposerCachet: false,
  };
}

/**
 * A stored settings record laid over the defaults: each field it lacks (or
 * holds as null) takes its default; anything that is not an object gives the
 * defaults. Used wherever the record is read: the store, a backup, a snapshot.
 */
export function structureSurDefauts(stockee: unknown): OrganisationSettings {
  const structure = structureParDefaut() as OrganisationSettings & { [cle: string]: unknown };
  if (!stockee || typeof stockee !== 'object' || Array.isArray(stockee)) return structure;
  for (const [cle, valeur] of Object.entries(stockee as { [cle: string]: unknown })) {
    if (valeur !== undefined && valeur !== null && cle !== '__proto__') structure[cle] = valeur;
  }
  return structure;
}

/**
 * The settings after choosing a country: its code, its displayed currency,
 * and header mentions made of its name and its currency line (any edited
 * mentions are replaced).
 */
export function appliquerPays(structure: OrganisationSettings, code: string): OrganisationSettings {
  const pays = paysParCode(code);
  return {
    ...structure,
    paysCode: pays.code,
    devise: pays.deviseAffichee,
    mentionsDroite: pays.nom + '\n' + ligneDevise(pays),
  };
}

/** The settings of the device: the stored record "structure" over the defaults. */
export async function lireParametres(): Promise<OrganisationSettings> {
  return executer([TABLE_PARAMETRES], 'readonly', async (tx) => {
    const ligne = (await tx.objectStore(TABLE_PARAMETRES).get(CLE_STRUCTURE)) as { valeur?: unknown } | undefined;
    return structureSurDefauts(ligne?.valeur);
  });
}

/**
 * Stores the settings record and appends "MAJ_PARAMETRES" (target
 * "structure", details the organisation name), together. `utilisateur` is the
 * signed-in identifier, "proprietaire" when none is known. The screen shows
 * its message and, when sharing runs, pushes the change to collaborators.
 */
export async function enregistrerParametres(
  structure: OrganisationSettings,
  utilisateur = 'proprietaire',
): Promise<OrganisationSettings> {
  await executer([TABLE_PARAMETRES, TABLE_JOURNAL], 'readwrite', async (tx) => {
    await tx.objectStore(TABLE_PARAMETRES).put({ cle: CLE_STRUCTURE, valeur: structure });
    await ajouterJournalDans(tx, utilisateur, 'MAJ_PARAMETRES', CLE_STRUCTURE, String(structure.nomOrganisme ?? ''));
  });
  return structure;
}

/** Refusal of a set-up on a device that already holds an account. */
export const MESSAGE_APPAREIL_DEJA_INITIALISE =
  'Cet appareil possède déjà un compte : ses données et ses paramètres ne sont pas remplacés.';

/**
 * First start of a main device: stores the owner account and the settings
 * record and appends "INITIALISATION" (user the owner's identifier, target
 * "appareil_maitre", details the organisation name), all together. Refused,
 * with nothing written, when the store already holds an account: a set-up
 * shown by mistake must never replace an owner or the organisation's settings.
 */
export async function initialiserAppareil(compte: Compte, structure: OrganisationSettings): Promise<AuditEntry> {
  return executer([TABLE_COMPTES, TABLE_PARAMETRES, TABLE_JOURNAL], 'readwrite', async (tx) => {
    if ((await tx.objectStore(TABLE_COMPTES).count()) > 0) throw new Error(MESSAGE_APPAREIL_DEJA_INITIALISE);
    await tx.objectStore(TABLE_COMPTES).put(compte);
    await tx.objectStore(TABLE_PARAMETRES).put({ cle: CLE_STRUCTURE, valeur: structure });
    return ajouterJournalDans(
      tx,
      compte.identifiant,
      'INITIALISATION',
      'appareil_maitre',
      String(structure.nomOrganisme ?? ''),
    );
  });
}
