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
import { rendreBienForme } from './bienForme';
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
  for (let debut = 0; debut < octets.length; debut += TAILLE_MORCEAU)
    yield octets.subarray(debut, debut + TAILLE_MORCEAU);
}

/** Exports the package and gives the team screen's message. Writes no audit entry. */
export async function exporterPaquet(
  services: ServicesPaquet = servicesPaquetLocaux,
): Promise<{ ok: boolean; message: string }> {
  try {
    const [tables, tombstones, appareil] = await Promise.all([
      services.lireToutesFiches(),
      services.lireTombstones(),
      services.identifiantCourt(),
    ]);
    const paquet = construirePaquet(tables, tombstones, appareil);
    const octets = new TextEncoder().encode(JSON.stringify(paquet, null, 2));
    const r = await services.enregistrerFichierEnMorceaux(
      nomFichierPaquet(),
      'application/json',
      decouper(octets),
      false,
    );
    if (!r.ok) return { ok: false, message: r.message };
    return {
      ok: true,
      message: 'Paquet de synchronisation exporté (incluant ' + tombstones.length + ' suppression(s)). ' + r.message,
    };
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

const TABLES = new Set(CATALOGUE.map((m) => m.table));
/** Versions a record may carry: whole numbers from 1 to 2³¹. */
export const VERSION_MAX = 2 ** 31;

// A record as an export writes it: an id, a version in range, boolean flags,
// and never a training record (an export leaves them out; one brought in
// would stay hidden for ever).
function ficheValide(f: unknown): f is Fiche {
  if (!estObjet(f) || typeof f.id !== 'string' || f.id === '') return false;
  const v = f.version_enregistrement;
  if (v !== undefined && !(Number.isInteger(v) && (v as number) >= 1 && (v as number) <= VERSION_MAX)) return false;
  if (f.est_exemple !== undefined && typeof f.est_exemple !== 'boolean') return false;
  if (f.est_formation !== undefined && f.est_formation !== false) return false;
  return true;
}

// A deletion marker naming one record of a module table.
function marqueurValide(t: unknown): boolean {
  if (!estObjet(t) || typeof t.table !== 'string' || !TABLES.has(t.table)) return false;
  if (typeof t.id !== 'string' || t.id === '') return false;
  return (
    (t.deleted_at === undefined || typeof t.deleted_at === 'string') &&
    (t.deleted_by === undefined || typeof t.deleted_by === 'string')
  );
}

/**
 * The parts of a package, checked before anything is written: the top level
 * an object, `tables` (when present) an object whose module arrays hold
 * records as an export writes them, `tombstones` (when present) an array of
 * markers of module records. Every text is made well-formed.
 */
function lirePaquet(texte: string): { tables: { table: string; fiches: Fiche[] }[]; tombstones: Tombstone[] } {
  const paquet: unknown = rendreBienForme(JSON.parse(texte));
  if (!estObjet(paquet)) throw new Error('Le paquet n’est pas un objet.');
  const { tables, tombstones } = paquet;
  if (tables !== undefined && !estObjet(tables)) throw new Error('« tables » n’est pas un objet.');
  if (tombstones !== undefined && !Array.isArray(tombstones)) throw new Error('« tombstones » n’est pas une liste.');
  const parTable: { table: string; fiches: Fiche[] }[] = [];
  for (const m of CATALOGUE) {
    const contenu = tables?.[m.table];
    if (!Array.isArray(contenu)) continue;
    for (const f of contenu) if (!ficheValide(f)) throw new Error('Fiche invalide dans ' + m.table);
    parTable.push({ table: m.table, fiches: contenu as Fiche[] });
  }
  const marqueurs = Array.isArray(tombstones) ? tombstones : [];
  for (const t of marqueurs) if (!marqueurValide(t)) throw new Error('Marqueur de suppression invalide.');
  return { tables: parTable, tombstones: marqueurs as Tombstone[] };
}

/** The deletions a package would make, by module, asked about before anything is written. */
export interface QuestionSuppressions {
  total: number;
  parModule: { table: string; nom: string; supprimees: number; fiches: number }[];
  texte: string;
}

export const SEUIL_SUPPRESSIONS = 10;
export const MESSAGE_IMPORT_ANNULE = "Import annulé : aucune fiche n'a été modifiée.";

// The local records the markers would delete; a question when they are more
// than ten, or more than a tenth of a module.
async function suppressionsPrevues(
  tombstones: readonly Tombstone[],
  services: ServicesPaquet,
): Promise<QuestionSuppressions | null> {
  const parModule: QuestionSuppressions['parModule'] = [];
  for (const m of CATALOGUE) {
    const visees = new Set(tombstones.filter((t) => t.table === m.table).map((t) => t.id));
    if (visees.size === 0) continue;
    const locales = await services.lireFiches(m.table);
    const supprimees = locales.filter((f) => visees.has(f.id)).length;
    if (supprimees > 0)
      parModule.push({ table: m.table, nom: m.nomCourt ?? m.nom, supprimees, fiches: locales.length });
  }
  const total = parModule.reduce((n, x) => n + x.supprimees, 0);
  if (total <= SEUIL_SUPPRESSIONS && parModule.every((x) => x.supprimees * 10 <= x.fiches)) return null;
  const texte =
    'Ce paquet supprimerait ' +
    total +
    ' fiche(s) de cet appareil : ' +
    parModule.map((x) => x.supprimees + ' sur ' + x.fiches + ' dans « ' + x.nom + ' »').join(', ') +
    '. Continuer l’import ?';
  return { total, parModule, texte };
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
  confirmerSuppressions?: (q: QuestionSuppressions) => Promise<boolean>,
): Promise<IssueImport> {
  let contenu;
  try {
    contenu = lirePaquet(texte);
  } catch (e) {
    console.error(e);
    return { message: MESSAGE_PAQUET_INVALIDE, conflits: [], modifie: false };
  }
  try {
    if (confirmerSuppressions && contenu.tombstones.length > 0) {
      const question = await suppressionsPrevues(contenu.tombstones, services);
      if (question && !(await confirmerSuppressions(question))) {
        return { message: MESSAGE_IMPORT_ANNULE, conflits: [], modifie: false };
      }
    }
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
