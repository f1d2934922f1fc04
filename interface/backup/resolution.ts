// Settling one pending conflict, and the rows the conflict modal compares.

import { estChampMontant, formaterMontant, moduleParTable, type FieldDescriptor } from '../catalogue';
import { nouvelUuid } from '../access';
import type { ConflitSync, FicheConflit } from './conflits';
import { versionFiche } from './fusion';

export type ChoixConflit = 'local' | 'distant';

/** Fields the modal does not compare. */
export const CHAMPS_SYSTEME = new Set([
  'id',
  'op_uuid',
  'cree_le',
  'modifie_le',
  'version_enregistrement',
  'est_exemple',
  'est_formation',
]);

export interface LigneComparaison {
  cle: string;
  libelle: string;
  local: string;
  distant: string;
  differe: boolean;
}

function texteValeur(v: unknown, champ?: FieldDescriptor): string {
  if (v === undefined || v === null) return '—';
  // An amount reads as on the record's sheet ("2 500 000 FCFA"); a value that is not a number stays as stored.
  if (champ && estChampMontant(champ) && v !== '' && Number.isFinite(Number(v))) return formaterMontant(v);
  if (typeof v === 'object') return JSON.stringify(v);
  return String(v);
}

/** One row per field of either version (local fields first), system fields left out. */
export function lignesComparaison(c: ConflitSync): LigneComparaison[] {
  const module = moduleParTable(c.table);
  const champs = new Map((module?.champs ?? []).map((f) => [f.cle, f]));
  const cles: string[] = [];
  for (const k of Object.keys(c.local ?? {})) if (!CHAMPS_SYSTEME.has(k)) cles.push(k);
  for (const k of Object.keys(c.distant ?? {})) if (!CHAMPS_SYSTEME.has(k) && !(k in (c.local ?? {}))) cles.push(k);
  return cles.map((cle) => {
    const champ = champs.get(cle);
    const local = texteValeur(c.local?.[cle], champ);
    const distant = texteValeur(c.distant?.[cle], champ);
    return { cle, libelle: champ?.libelle ?? cle, local, distant, differe: local !== distant };
  });
}

/** The module's name for the table, or the table name. */
export function nomModuleDeTable(table: string): string {
  return moduleParTable(table)?.nom ?? table;
}

/**
 * The record a choice stores on the main device: the chosen version with
 * `version_enregistrement` one above the greater of the two, a new
 * `op_uuid` and `modifie_le` now.
 */
export function ficheResolue(c: ConflitSync, choix: ChoixConflit, maintenant: Date = new Date()): FicheConflit {
  const choisie = choix === 'local' ? c.local : c.distant;
  return {
    ...choisie,
    id: c.id,
    version_enregistrement: Math.max(versionFiche(c.local), versionFiche(c.distant)) + 1,
    op_uuid: nouvelUuid(),
    modifie_le: maintenant.toISOString(),
  };
}

export function messageResolution(id: string, choix: ChoixConflit): string {
  return (
    'Conflit résolu sur ' +
    id.slice(0, 10) +
    ' (' +
    (choix === 'local' ? 'version locale conservée' : 'version distante appliquée') +
    ').'
  );
}

/** How a choice reaches the store; a collaborator's device settles its Wi-Fi conflicts its own way. */
export interface ContexteResolution {
  /** Current account identifier (the audit entry's user). */
  utilisateur: string;
  /** Writes the resolved record with its audit entry (the local store on the main device). */
  enregistrer(table: string, fiche: FicheConflit, utilisateur: string, action: string): Promise<unknown>;
  /** Settles a Wi-Fi conflict on a collaborator's device (send, drop queued changes, reload). */
  resoudreWifi?(c: ConflitSync, choix: ChoixConflit): Promise<void>;
}

/**
 * Applies a choice. A Wi-Fi conflict with a handler for it goes to that
 * handler; any other is settled in the store. Gives the message for the
 * screen, or null when there is none.
 */
export async function resoudreConflit(
  c: ConflitSync,
  choix: ChoixConflit,
  contexte: ContexteResolution,
): Promise<string | null> {
  if (c.source === 'wifi' && contexte.resoudreWifi) {
    await contexte.resoudreWifi(c, choix);
    return null;
  }
  const fiche = ficheResolue(c, choix);
  await contexte.enregistrer(
    c.table,
    fiche,
    contexte.utilisateur || 'proprietaire',
    choix === 'local' ? 'CONFLIT_RESOLU_LOCAL' : 'CONFLIT_RESOLU_DISTANT',
  );
  return messageResolution(c.id, choix);
}
