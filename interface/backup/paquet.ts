// Sync packages: every record of the five modules (training records left
// out) and the deletion markers, carried by a file from one installation to
// another and merged there by version.

import { CATALOGUE } from '../catalogue';
import { enregistrerFichierEnMorceaux, identifiantAppareil, identifiantCourtAppareil } from '../bridge';
import {
  appliquerTombstones,
  ecrireFichesTelles,
  lireFiches,
  lireTombstones,
  lireToutesFiches,
  type Fiche,
  type Tombstone,
} from '../store';
import type { ConflitSync } from './conflits';
import { fusionnerParVersion } from './fusion';
import type { ServicesSauvegarde } from './sauvegarde';

export const MESSAGE_PAQUET_INVALIDE = 'Fichier de synchronisation invalide.';

/** "sync-kdz-" + milliseconds + ".json". */
export function nomFichierPaquet(ms: number = Date.now()): string {
  return 'sync-kdz-' + Math.trunc(ms) + '.json';
}

export interface ServicesPaquet {
  lireToutesFiches(): Promise<{ [table: string]: Fiche[] }>;
  lireTombstones(): Promise<Tombstone[]>;
  identifiantCourt(): Promise<string>;
  enregistrerFichierEnMorceaux: ServicesSauvegarde['enregistrerFichierEnMorceaux'];
  appliquerTombstones(tombstones: readonly unknown[], utilisateur: string): Promise<number>;
  lireFiches(table: string): Promise<Fiche[]>;
  ecrireFichesTelles(table: string, fiches: readonly Fiche[]): Promise<number>;
}

export const servicesPaquetLocaux: ServicesPaquet = {
  lireToutesFiches,
  lireTombstones,
  identifiantCourt: async () => identifiantCourtAppareil(await identifiantAppareil()),
  enregistrerFichierEnMorceaux,
  appliquerTombstones,
  lireFiches,
  ecrireFichesTelles,
};

/** The package object, keys in file order. */
export function construirePaquet(
  tables: { [table: string]: readonly Fiche[] },
  tombstones: readonly Tombstone[],
  appareil: string,
  maintenant: Date = new Date(),
) {
  const parTable: { [table: string]: Fiche[] } = {};
  for (const m of CATALOGUE) parTable[m.table] = (tables[m.table] ?? []).filter((f) => f.est_formation !== true);
  return {
    version_format: 1,
    appareil_emetteur: appareil,
    genere_le: maintenant.toISOString(),
    tables: parTable,
    tombstones: [...tombstones],
  };
}

const TAILLE_MORCEAU = 8 * 1024 * 1024;

function* decouper(octets: Uint8Array): Generator<Uint8Array> {
  if (octets.length === 0) yield octets;
  for (let debut = 0; debut < octets.length; debut += TAILLE_MORCEAU) yield octets.subarray(debut, debut + TAILLE_MORCEAU);
}

/** Exports the package and gives the team screen's message. Writes no audit entry. */
export async function exporterPaquet(services: ServicesPaquet = servicesPaquetLocaux): Promise<{ ok: boolean; message: string }> {
  try {
    const [tables, tombstones, appareil] = await Promise.all([
      services.lireToutesFiches(),
      services.lireTombstones(),
      services.identifiantCourt(),
    ]);
    const paquet = construirePaquet(tables, tombstones, appareil);
    const octets = new TextEncoder().encode(JSON.stringify(paquet, null, 2));
    const r = await services.enregistrerFichierEnMorceaux(nomFichierPaquet(), 'application/json', decouper(octets), false);
    if (!r.ok) return { ok: false, message: r.message };
    return { ok: true, message: 'Paquet de synchronisation exporté (incluant ' + tombstones.length + ' suppression(s)). ' + r.message };
  } catch (e) {
    console.error(e);
    return { ok: false, message: "Le paquet de synchronisation n'a pas pu être exporté." };
  }
}

export interface IssueImport {
  message: string;
  /** Conflicts found, for the pending list (empty after a refusal). */
  conflits: ConflitSync[];
  /** Whether anything may have been written (the shell recounts). */
  modifie: boolean;
}

function estObjet(v: unknown): v is { [cle: string]: unknown } {
  return !!v && typeof v === 'object' && !Array.isArray(v);
}

/**
 * The parts of a package, checked before anything is written: the top level
 * an object, `tables` (when present) an object whose module arrays hold
 * records with an id, `tombstones` (when present) an array.
 */
function lirePaquet(texte: string): { tables: { table: string; fiches: Fiche[] }[]; tombstones: unknown[] } {
  const paquet: unknown = JSON.parse(texte);
  if (!estObjet(paquet)) throw new Error('Le paquet n’est pas un objet.');
  const { tables, tombstones } = paquet;
  if (tables !== undefined && !estObjet(tables)) throw new Error('« tables » n’est pas un objet.');
  if (tombstones !== undefined && !Array.isArray(tombstones)) throw new Error('« tombstones » n’est pas une liste.');
  const parTable: { table: string; fiches: Fiche[] }[] = [];
  for (const m of CATALOGUE) {
    const contenu = tables?.[m.table];
    if (!Array.isArray(contenu)) continue;
    for (const f of contenu) {
      if (!estObjet(f) || typeof f.id !== 'string' || f.id === '') throw new Error('Fiche sans identifiant dans ' + m.table);
    }
    parTable.push({ table: m.table, fiches: contenu as Fiche[] });
  }
  return { tables: parTable, tombstones: Array.isArray(tombstones) ? tombstones : [] };
}

export function messageImport(ajoutes: number, remplaces: number, supprimes: number, conflits: number): string {
  return (
    'Synchronisation : ' +
    ajoutes +
    ' ajouté(s), ' +
    remplaces +
    ' mis à jour, ' +
    supprimes +
    ' supprimé(s), ' +
    conflits +
    ' conflit(s) à arbitrer.'
  );
}

/**
 * Imports a package's text: deletion markers first, then each module table
 * merged by version, its records to add and to replace written as they are.
 * A file that is not a package is refused before anything is written; a
 * storage failure keeps the tables merged so far.
 */
export async function importerPaquet(
  texte: string,
  utilisateur: string,
  services: ServicesPaquet = servicesPaquetLocaux,
  etape?: (texte: string) => void,
): Promise<IssueImport> {
  let contenu;
  try {
    contenu = lirePaquet(texte);
  } catch (e) {
    console.error(e);
    return { message: MESSAGE_PAQUET_INVALIDE, conflits: [], modifie: false };
  }
  try {
    let supprimes = 0;
    if (contenu.tombstones.length > 0) {
      etape?.('Suppressions…');
      supprimes = await services.appliquerTombstones(contenu.tombstones, utilisateur || 'proprietaire');
    }
    let ajoutes = 0;
    let remplaces = 0;
    const conflits: ConflitSync[] = [];
    for (const { table, fiches } of contenu.tables) {
      etape?.('Fusion de ' + table + '…');
      const r = fusionnerParVersion(await services.lireFiches(table), fiches, table);
      ajoutes += await services.ecrireFichesTelles(table, r.ajoutes);
      remplaces += await services.ecrireFichesTelles(table, r.remplaces);
      conflits.push(...r.conflits);
    }
    return { message: messageImport(ajoutes, remplaces, supprimes, conflits.length), conflits, modifie: true };
  } catch (e) {
    console.error(e);
    return { message: MESSAGE_PAQUET_INVALIDE, conflits: [], modifie: true };
  }
}
