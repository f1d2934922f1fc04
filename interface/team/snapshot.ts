// The snapshot the main device hands to its local-network server: settings,
// accounts with their hashes, invitations, the five tables without training
// records, deletion markers. Each part's JSON text is kept and rebuilt only
// when its tables were written since, so that an unchanged store gives the
// same text at almost no cost.

import { IDENTIFIANT_PAQUET, NOM_APPLICATION } from '../bridge';
import { CATALOGUE } from '../catalogue';
import {
  CLE_INVITATIONS,
  TABLE_COMPTES,
  TABLE_META,
  TABLE_PARAMETRES,
  generationTable,
  lireComptes,
  lireFiches,
  lireMeta,
  lireParametres,
  lireTombstones,
  type OrganisationSettings,
} from '../store';

export const VERSION_APPLICATION = '1.0.1';

type Invitation = Record<string, unknown>;

/** Each invitation with an `expire_le_ms` computed from `expire_le` when it lacks one. */
export function invitationsPourServeur(liste: readonly Invitation[]): Invitation[] {
  return liste.map((inv) => {
    if (typeof inv.expire_le_ms === 'number') return inv;
    const ms = typeof inv.expire_le === 'string' ? Date.parse(inv.expire_le) : Number.NaN;
    return Number.isFinite(ms) ? { ...inv, expire_le_ms: ms } : inv;
  });
}

interface Morceau {
  generation: string;
  texte: string;
}

export interface SourceSnapshot {
  // The settings in memory, used when none is stored.
  structureCourante: () => OrganisationSettings | null;
  // The invitation list in memory, used when none is stored.
  invitationsCourantes: () => readonly Invitation[];
}

export function creerConstructeurSnapshot(source: SourceSnapshot) {
  const cache = new Map<string, Morceau>();

  async function morceau(cle: string, tables: readonly string[], lire: () => Promise<unknown>): Promise<string> {
    const generation = tables.map(generationTable).join('.');
    const connu = cache.get(cle);
    if (connu && connu.generation === generation) return connu.texte;
    const texte = JSON.stringify(await lire());
    cache.set(cle, { generation, texte });
    return texte;
  }

  /** The snapshot as JSON text, keys in the order the server's readers expect. */
  async function construireSnapshot(): Promise<string> {
    const structure = await morceau('structure', [TABLE_PARAMETRES], async () => (await lireParametres()) ?? source.structureCourante());
    const comptes = await morceau('comptes', [TABLE_COMPTES], lireComptes);
    // The list in memory can change without a write: never cached.
    const stockees = await lireMeta(CLE_INVITATIONS);
    const invitations = JSON.stringify(
      invitationsPourServeur(Array.isArray(stockees) ? (stockees as Invitation[]) : [...source.invitationsCourantes()]),
    );
    const tables: string[] = [];
    for (const m of CATALOGUE) {
      const texte = await morceau('table:' + m.table, [m.table], async () =>
        (await lireFiches(m.table)).filter((f) => f.est_formation !== true),
      );
      tables.push(JSON.stringify(m.table) + ':' + texte);
    }
    const tombstones = await morceau('tombstones', [TABLE_META], lireTombstones);
    return (
      '{"app_nom":' + JSON.stringify(NOM_APPLICATION) +
      ',"app_version":' + JSON.stringify(VERSION_APPLICATION) +
      ',"identifiant_paquet":' + JSON.stringify(IDENTIFIANT_PAQUET) +
      ',"structure":' + structure +
      ',"comptes":' + comptes +
      ',"invitations":' + invitations +
      ',"tables":{' + tables.join(',') + '}' +
      ',"tombstones":' + tombstones +
      '}'
    );
  }

  return construireSnapshot;
}
