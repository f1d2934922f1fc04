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
/** Size of a piece handed to the host, in bytes (a piece ends after the record that reaches it). */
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
  // Each text is encoded straight into the piece being filled: no list of
  // strings joined then encoded again, a third of the garbage a large copy
  // used to leave for the collector (whose pauses held the page).
  let tampon = new Uint8Array(TAILLE_MORCEAU_COPIE * 2);
  let ecrits = 0;
  let debutTranche = horloge();
  const ajouter = (t: string) => {
    // At most 3 bytes of UTF-8 per UTF-16 unit.
    if (ecrits + t.length * 3 > tampon.length) {
      const plus = new Uint8Array(Math.max(tampon.length * 2, ecrits + t.length * 3));
      plus.set(tampon.subarray(0, ecrits));
      tampon = plus;
    }
    ecrits += ENCODEUR.encodeInto(t, tampon.subarray(ecrits)).written;
  };
  const vider = () => {
    const morceau = tampon.slice(0, ecrits);
    ecrits = 0;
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
      if (ecrits >= TAILLE_MORCEAU_COPIE) {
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
