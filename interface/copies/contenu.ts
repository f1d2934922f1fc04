// The text of an automatic copy: the backup payload (package id, instant,
// settings, the five module tables) followed by what a backup leaves out and
// a device needs back (accounts, journal, training results, meta rows with
// the deletion markers and invitations, schema version). Written as the
// store is read, slice by slice, so a large store never holds the interface
// for long.

import { CATALOGUE } from '../catalogue';
import {
  IDENTIFIANT_PAQUET,
  parcourirDonneesCopie,
  VERSION_BASE,
  type DonneesCopie,
  type LecteurCopie,
} from '../store';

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

const ENCODEUR = new TextEncoder();
const MODULE_DE_TABLE = new Map(CATALOGUE.map((m) => [m.table, m.id]));

/** A copy's text as UTF-8 pieces, with the records per module id it holds. */
export interface TexteCopie<M = Blob> {
  morceaux: M[];
  fiches: Record<string, number>;
}

/**
 * Writes the copy's JSON text as rows come, straight into UTF-8 pieces of
 * about `TAILLE_MORCEAU_COPIE` bytes: no row is kept once written, and no
 * list of strings is joined then encoded again. The text parses to
 * { application, exporte_le, structure, <module tables>…, comptes, journal,
 * formation, meta, version_base }, the lists in the order they are opened.
 */
export class EcrivainCopie<M = Uint8Array> implements LecteurCopie {
  readonly morceaux: M[] = [];
  readonly fiches: Record<string, number> = Object.fromEntries(CATALOGUE.map((m) => [m.id, 0]));
  private tampon = new Uint8Array(TAILLE_MORCEAU_COPIE * 2);
  private ecrits = 0;
  private ouverte = false;
  private premiere = true;
  private module: string | undefined;

  /** `garder` keeps a filled piece (the view is reused afterwards): a copy of its bytes by default. */
  constructor(
    private readonly maintenant: Date = new Date(),
    private readonly garder: (octets: Uint8Array) => M = (o) => o.slice() as M,
  ) {}

  private ajouter(t: string): void {
    // At most 3 bytes of UTF-8 per UTF-16 unit.
    if (this.ecrits + t.length * 3 > this.tampon.length) {
      const plus = new Uint8Array(Math.max(this.tampon.length * 2, this.ecrits + t.length * 3));
      plus.set(this.tampon.subarray(0, this.ecrits));
      this.tampon = plus;
    }
    this.ecrits += ENCODEUR.encodeInto(t, this.tampon.subarray(this.ecrits)).written;
  }

  private vider(): void {
    this.morceaux.push(this.garder(this.tampon.subarray(0, this.ecrits)));
    this.ecrits = 0;
  }

  /** The header and the settings record; called first. */
  structure(valeur: { [cle: string]: unknown } | undefined): void {
    this.ajouter('{"application":' + JSON.stringify(IDENTIFIANT_PAQUET));
    this.ajouter(',"exporte_le":' + JSON.stringify(this.maintenant.toISOString()));
    if (valeur) this.ajouter(',"structure":' + JSON.stringify(valeur));
  }

  liste(cle: string): void {
    if (this.ouverte) this.ajouter(']');
    this.ajouter(',' + JSON.stringify(cle) + ':[');
    this.ouverte = true;
    this.premiere = true;
    this.module = MODULE_DE_TABLE.get(cle);
  }

  lignes(lot: readonly { [cle: string]: unknown }[]): void {
    for (const ligne of lot) {
      this.ajouter((this.premiere ? '' : ',') + JSON.stringify(ligne));
      this.premiere = false;
      if (this.module !== undefined && ligne.est_formation !== true) this.fiches[this.module]++;
      if (this.ecrits >= TAILLE_MORCEAU_COPIE) this.vider();
    }
  }

  /** Closes the text; the pieces are complete after it. */
  terminer(): TexteCopie<M> {
    if (this.ouverte) this.ajouter(']');
    this.ouverte = false;
    this.ajouter(',"version_base":' + VERSION_BASE + '}');
    this.vider();
    this.tampon = new Uint8Array(0);
    return { morceaux: this.morceaux, fiches: this.fiches };
  }
}

/**
 * The store's copy text, read in one transaction by slices and encoded as
 * each slice comes: the page never holds the whole store as objects, and
 * gets its turn between slices. The pieces are Blobs, whose bytes the
 * engine keeps outside the page's heap: a large copy held until it is sent
 * does not make the collector work (and pause) harder.
 */
export async function texteCopieDuMagasin(
  maintenant: Date = new Date(),
  parcourir: (lecteur: LecteurCopie) => Promise<void> = parcourirDonneesCopie,
): Promise<TexteCopie<Blob>> {
  const ecrivain = new EcrivainCopie(maintenant, (o) => new Blob([o as BlobPart]));
  await parcourir(ecrivain);
  return ecrivain.terminer();
}

/** The copy text of content held in memory (the same text as the store's). */
export function morceauxCopie(donnees: DonneesCopie, maintenant: Date = new Date()): Uint8Array[] {
  const ecrivain = new EcrivainCopie(maintenant);
  ecrivain.structure(donnees.structure);
  const listes: [string, readonly { [cle: string]: unknown }[]][] = [
    ...CATALOGUE.map((m): [string, { [cle: string]: unknown }[]] => [m.table, donnees.tables[m.table] ?? []]),
    ['comptes', donnees.comptes],
    ['journal', donnees.journal],
    ['formation', donnees.formation],
    ['meta', donnees.meta],
  ];
  for (const [cle, lignes] of listes) {
    ecrivain.liste(cle);
    ecrivain.lignes(lignes);
  }
  return ecrivain.terminer().morceaux;
}

/** The payload of a copy from the pieces of its text read back. */
export function lireContenuCopie(morceaux: readonly string[]): unknown {
  return JSON.parse(morceaux.join(''));
}
