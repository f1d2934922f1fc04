// Export and restore of an encrypted backup: what each step does, the
// messages, and the progress shown while the work runs. The components only
// call these.

import { CATALOGUE } from '../catalogue';
import { enregistrerFichierEnMorceaux, type ResultatEnregistrement } from '../bridge';
import {
  IDENTIFIANT_PAQUET,
  lireToutesFiches,
  restaurerTables,
  structureSurDefauts,
  type OrganisationSettings,
  type ResultatRestauration,
} from '../store';
import { cederLaMain, sansCopiePendant } from '../copies';
import { chiffrerSauvegarde, dechiffrerSauvegarde } from './chiffrement';
import {
  lireFichierSauvegardeParTranches,
  morceauxFichierSauvegarde,
  nomFichierSauvegarde,
  tailleFichierSauvegarde,
} from './format';

export const MESSAGE_SAUVEGARDE_CREEE = 'Sauvegarde chiffrée AES-256-GCM créée. ';
export const MESSAGE_ECHEC_SAUVEGARDE = 'Échec de la sauvegarde.';
export const MESSAGE_RESTAURATION_IMPOSSIBLE = 'Phrase secrète incorrecte ou fichier de sauvegarde invalide.';

/** What the flows need from the store and the bridge (tests hand in fakes). */
export interface ServicesSauvegarde {
  lireToutesFiches(): Promise<{ [table: string]: unknown[] }>;
  restaurerTables(payload: unknown, utilisateur: string): Promise<ResultatRestauration>;
  enregistrerFichierEnMorceaux(
    nomFichier: string,
    typeMime: string,
    morceaux: Iterable<Uint8Array>,
    ouvrirApres?: boolean,
    progression?: (octets: number) => void,
  ): Promise<ResultatEnregistrement>;
}

export const servicesSauvegardeLocaux: ServicesSauvegarde = {
  lireToutesFiches,
  restaurerTables,
  enregistrerFichierEnMorceaux,
};

/** Progress texts while a flow runs. */
export type Etape = (texte: string) => void;

/** The payload: package id, export time, settings, then every module table in catalogue order. */
export async function construirePayload(
  structure: OrganisationSettings,
  services: Pick<ServicesSauvegarde, 'lireToutesFiches'>,
  maintenant: Date = new Date(),
): Promise<{ [cle: string]: unknown }> {
  const tables = await services.lireToutesFiches();
  const payload: { [cle: string]: unknown } = {
    application: IDENTIFIANT_PAQUET,
    exporte_le: maintenant.toISOString(),
    structure,
  };
  for (const m of CATALOGUE) payload[m.table] = tables[m.table] ?? [];
  return payload;
}

export type IssueExport = { fermer: true; message: string } | { fermer: false; erreur: string };

function pourcent(fait: number, total: number): string {
  return total > 0 ? Math.min(100, Math.floor((fait * 100) / total)) + ' %' : '';
}

/**
 * Builds, encrypts and saves a backup. A failure before the save keeps the
 * dialog open with its text; the save's own answer closes it.
 */
export async function exporterSauvegarde(
  phrase: string,
  structure: OrganisationSettings,
  etape: Etape,
  services: ServicesSauvegarde = servicesSauvegardeLocaux,
  iterations?: number,
  signal?: AbortSignal,
): Promise<IssueExport> {
  let fichier;
  try {
    etape('Lecture des fiches…');
    const payload = await construirePayload(structure, services);
    etape('Chiffrement…');
    fichier = await chiffrerSauvegarde(payload, phrase, iterations, signal);
    if (signal?.aborted) return { fermer: true, message: '' };
  } catch (e) {
    if (signal?.aborted) return { fermer: true, message: '' };
    console.error(e);
    return { fermer: false, erreur: (e instanceof Error && e.message) || MESSAGE_ECHEC_SAUVEGARDE };
  }
  const total = tailleFichierSauvegarde(fichier);
  etape('Enregistrement du fichier…');
  try {
    const r = await services.enregistrerFichierEnMorceaux(
      nomFichierSauvegarde(),
      'application/json',
      morceauxFichierSauvegarde(fichier),
      false,
      (fait) => etape('Enregistrement du fichier… ' + pourcent(fait, total)),
    );
    return { fermer: true, message: r.ok ? MESSAGE_SAUVEGARDE_CREEE + r.message : r.message };
  } catch (e) {
    console.error(e);
    return { fermer: false, erreur: (e instanceof Error && e.message) || MESSAGE_ECHEC_SAUVEGARDE };
  }
}

export type IssueRestauration =
  | { ok: true; message: string; structure?: OrganisationSettings; resultat: ResultatRestauration }
  | { ok: false; erreur: string };

export function messageRestauration(r: ResultatRestauration): string {
  return 'Sauvegarde restaurée : ' + r.tablesRestaurees + ' module(s), ' + r.lignesRestaurees + ' fiche(s).';
}

/**
 * Reads, decrypts and restores a backup file's text. Nothing is written
 * before the file has been read and decrypted; the store replaces the tables
 * in one transaction, so a failure leaves them as they were.
 */
export async function restaurerSauvegarde(
  contenu: Uint8Array | string,
  phrase: string,
  utilisateur: string,
  etape: Etape,
  services: Pick<ServicesSauvegarde, 'restaurerTables'> = servicesSauvegardeLocaux,
  signal?: AbortSignal,
): Promise<IssueRestauration> {
  try {
    etape('Lecture du fichier…');
    const fichier = await lireFichierSauvegardeParTranches(contenu, cederLaMain);
    etape('Déchiffrement…');
    const payload = await dechiffrerSauvegarde(fichier, phrase, signal);
    // Stopped by "Annuler": nothing is written.
    if (signal?.aborted) return { ok: false, erreur: '' };
    const nombre = compterPayload(payload);
    etape('Restauration de ' + nombre.tables + ' module(s), ' + nombre.fiches + ' fiche(s)…');
    // The automatic copy waits for the restore, and then holds its result.
    const resultat = await sansCopiePendant(() => services.restaurerTables(payload, utilisateur || 'proprietaire'));
    return {
      ok: true,
      message: messageRestauration(resultat),
      structure: resultat.structure ? structureSurDefauts(resultat.structure) : undefined,
      resultat,
    };
  } catch (e) {
    if (signal?.aborted) return { ok: false, erreur: '' };
    console.error(e);
    return { ok: false, erreur: MESSAGE_RESTAURATION_IMPOSSIBLE };
  }
}

function compterPayload(payload: unknown): { tables: number; fiches: number } {
  let tables = 0;
  let fiches = 0;
  if (payload && typeof payload === 'object') {
    for (const m of CATALOGUE) {
      const t = (payload as { [cle: string]: unknown })[m.table];
      if (Array.isArray(t)) {
        tables++;
        fiches += t.length;
      }
    }
  }
  return { tables, fiches };
}
