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
  changementsDepuis,
  generationTable,
  lireComptes,
  lireFiches,
  lireFichesParIds,
  lireMeta,
  lireParametres,
  lireTombstones,
  type OrganisationSettings,
} from '../store';

export const VERSION_APPLICATION = __VORELA_VERSION__;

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

// A module table as the server receives it: each record's JSON text, in
// store order (by id), training records left out. The texts are kept in
// groups by the first two characters of the id, each with its joined text:
// a change joins again only the groups it touched, so that a save in a large
// studio never rebuilds megabytes of text on the page's thread. Groups in the
// order of their keys, each sorted, give the store order, since ids in order
// have their two-character beginnings in order.
interface Groupe {
  textes: Map<string, string>;
  texte: string | null; // null: to join again
}

interface TableEnCache {
  generation: number;
  groupes: Map<string, Groupe>;
}

const cleGroupe = (id: string) => id.slice(0, 2);
const parId = (a: [string, string], b: [string, string]) => (a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0);

function texteTable(groupes: Map<string, Groupe>): string {
  const cles = [...groupes.keys()].sort();
  let texte = '';
  for (const cle of cles) {
    const groupe = groupes.get(cle)!;
    if (groupe.textes.size === 0) {
      groupes.delete(cle);
      continue;
    }
    groupe.texte ??= [...groupe.textes.values()].join(',');
    // Joined by concatenation, which the engine keeps as a rope: the whole
    // text is laid out once, when it is sent.
    texte = texte === '' ? groupe.texte : texte + ',' + groupe.texte;
  }
  return '[' + texte + ']';
}

export function creerConstructeurSnapshot(source: SourceSnapshot) {
  const cache = new Map<string, Morceau>();
  const tablesEnCache = new Map<string, TableEnCache>();

  // Only the records written since the last build are read again, when the
  // store can tell which; otherwise the whole table.
  async function table(nom: string): Promise<string> {
    const generation = generationTable(nom);
    const connue = tablesEnCache.get(nom);
    const changes = connue ? changementsDepuis(nom, connue.generation) : null;
    let groupes: Map<string, Groupe>;
    if (connue && changes) {
      groupes = connue.groupes;
      if (changes.size > 0) {
        const lues = new Map((await lireFichesParIds(nom, [...changes])).map((f) => [String(f.id), f]));
        for (const id of changes) {
          const f = lues.get(id);
          let groupe = groupes.get(cleGroupe(id));
          if (f && f.est_formation !== true) {
            if (!groupe) groupes.set(cleGroupe(id), (groupe = { textes: new Map(), texte: null }));
            const nouveau = !groupe.textes.has(id);
            groupe.textes.set(id, JSON.stringify(f));
            // Store order for a new record, as a full read gives.
            if (nouveau) groupe.textes = new Map([...groupe.textes].sort(parId));
            groupe.texte = null;
          } else if (groupe?.textes.delete(id)) {
            groupe.texte = null;
          }
        }
      }
    } else {
      groupes = new Map();
      for (const f of await lireFiches(nom)) {
        if (f.est_formation === true) continue;
        const id = String(f.id);
        let groupe = groupes.get(cleGroupe(id));
        if (!groupe) groupes.set(cleGroupe(id), (groupe = { textes: new Map(), texte: null }));
        groupe.textes.set(id, JSON.stringify(f));
      }
    }
    tablesEnCache.set(nom, { generation, groupes });
    return texteTable(groupes);
  }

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
    const structure = await morceau(
      'structure',
      [TABLE_PARAMETRES],
      async () => (await lireParametres()) ?? source.structureCourante(),
    );
    const comptes = await morceau('comptes', [TABLE_COMPTES], lireComptes);
    // The list in memory can change without a write: never cached.
    const stockees = await lireMeta(CLE_INVITATIONS);
    const invitations = JSON.stringify(
      invitationsPourServeur(Array.isArray(stockees) ? (stockees as Invitation[]) : [...source.invitationsCourantes()]),
    );
    const tables: string[] = [];
    for (const m of CATALOGUE) {
      tables.push(JSON.stringify(m.table) + ':' + (await table(m.table)));
    }
    const tombstones = await morceau('tombstones', [TABLE_META], lireTombstones);
    return (
      '{"app_nom":' +
      JSON.stringify(NOM_APPLICATION) +
      ',"app_version":' +
      JSON.stringify(VERSION_APPLICATION) +
      ',"identifiant_paquet":' +
      JSON.stringify(IDENTIFIANT_PAQUET) +
      ',"structure":' +
      structure +
      ',"comptes":' +
      comptes +
      ',"invitations":' +
      invitations +
      ',"tables":{' +
      tables.join(',') +
      '}' +
      ',"tombstones":' +
      tombstones +
      '}'
    );
  }

  return construireSnapshot;
}
