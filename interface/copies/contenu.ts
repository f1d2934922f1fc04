// The text of an automatic copy: the backup payload (package id, instant,
// settings, the five module tables) followed by what a backup leaves out and
// a device needs back (accounts, journal, training results, meta rows with
// the deletion markers and invitations, schema version). Built in slices
// with the page handed back between them, so a large store never holds the
// interface for long.

import { CATALOGUE } from '../catalogue';
import { IDENTIFIANT_PAQUET, VERSION_BASE, type DonneesCopie } from '../store';

/** Longest stretch of encoding before the page gets its turn back, in ms. */
export const TRANCHE_MS = 8;
/** Size of a piece handed to the host, in characters (about as many bytes). */
export const TAILLE_MORCEAU_COPIE = 256 * 1024;

/** Lets the page handle its events before the work goes on. */
export function cederLaMain(): Promise<void> {
  if (typeof MessageChannel === 'function') {
    return new Promise((ok) => {
      const canal = new MessageChannel();
      canal.port1.onmessage = () => {
        canal.port1.close();
        ok();
      };
      canal.port2.postMessage(null);
    });
  }
  return new Promise((ok) => setTimeout(ok, 0));
}

/** Records per module id, training records left out (as the counts show them). */
export function fichesParModule(donnees: Pick<DonneesCopie, 'tables'>): Record<string, number> {
  const fiches: Record<string, number> = {};
  for (const m of CATALOGUE)
    fiches[m.id] = (donnees.tables[m.table] ?? []).filter((f) => f.est_formation !== true).length;
  return fiches;
}

const ENCODEUR = new TextEncoder();

/**
 * The copy's JSON text as UTF-8 pieces. Joined, they parse to
 * { application, exporte_le, structure, <module tables>…, comptes, journal,
 * formation, meta, version_base }.
 */
export async function* morceauxCopie(
  donnees: DonneesCopie,
  maintenant: Date = new Date(),
  horloge: () => number = () => performance.now(),
): AsyncGenerator<Uint8Array> {
  let tampon: string[] = [];
  let longueur = 0;
  let debutTranche = horloge();
  const ajouter = (t: string) => {
    tampon.push(t);
    longueur += t.length;
  };
  const vider = () => {
    const morceau = ENCODEUR.encode(tampon.join(''));
    tampon = [];
    longueur = 0;
    return morceau;
  };

  ajouter('{"application":' + JSON.stringify(IDENTIFIANT_PAQUET));
  ajouter(',"exporte_le":' + JSON.stringify(maintenant.toISOString()));
  if (donnees.structure) ajouter(',"structure":' + JSON.stringify(donnees.structure));
  const listes: [string, readonly unknown[]][] = [
    ...CATALOGUE.map((m): [string, readonly unknown[]] => [m.table, donnees.tables[m.table] ?? []]),
    ['comptes', donnees.comptes],
    ['journal', donnees.journal],
    ['formation', donnees.formation],
    ['meta', donnees.meta],
  ];
  for (const [cle, lignes] of listes) {
    ajouter(',' + JSON.stringify(cle) + ':[');
    for (let i = 0; i < lignes.length; i++) {
      ajouter((i > 0 ? ',' : '') + JSON.stringify(lignes[i]));
      if (longueur >= TAILLE_MORCEAU_COPIE) {
        yield vider();
        await cederLaMain();
        debutTranche = horloge();
      } else if ((i & 15) === 15 && horloge() - debutTranche >= TRANCHE_MS) {
        await cederLaMain();
        debutTranche = horloge();
      }
    }
    ajouter(']');
  }
  ajouter(',"version_base":' + VERSION_BASE + '}');
  yield vider();
}

/** The payload of a copy from the pieces of its text read back. */
export function lireContenuCopie(morceaux: readonly string[]): unknown {
  return JSON.parse(morceaux.join(''));
}
