// Reading a copy's text back without holding the page: the text is the one
// object `morceauxCopie` writes, {"cle":valeur,…,"table":[fiche,fiche,…],…},
// with no space between its parts. Its top-level arrays are cut into runs of
// whole elements at their own commas, each run parsed by JSON.parse as an
// array of its own, with the page handed back between runs. Any other shape
// (a text written otherwise, spaces, a damaged copy) is parsed whole, as
// before: the result is always JSON.parse's.

import {
  restaurerCopie,
  restaurerCopieEnFlux,
  type MembreCopie,
  type ResultatRestaurationCopie,
  type SourceCopie,
} from '../store';
import { cederLaMain, TRANCHE_MS } from './contenu';

/** Characters of elements parsed in one JSON.parse call at most. */
const TAILLE_LOT = 16 * 1024;

const GUILLEMET = 0x22;
const BARRE = 0x5c;
const VIRGULE = 0x2c;
const DEUX_POINTS = 0x3a;
const CROCHET_O = 0x5b;
const CROCHET_F = 0x5d;
const ACCOLADE_O = 0x7b;
const ACCOLADE_F = 0x7d;

/** Not the expected shape: the whole text is parsed instead. */
class FormeInattendue extends Error {}

/** Index just past the string that opens at `i` (-1 when it runs past the text's end). */
function finChaine(t: string, i: number): number {
  let j = i + 1;
  for (;;) {
    const k = t.indexOf('"', j);
    if (k < 0) return -1;
    let barres = 0;
    while (t.charCodeAt(k - 1 - barres) === BARRE) barres++;
    if (barres % 2 === 0) return k + 1;
    j = k + 1;
  }
}

/**
 * Index just past the value that starts at `i`: a string, an object or an
 * array up to its closing bracket, anything else up to the next comma or
 * closing bracket at its own level.
 */
function finValeur(t: string, i: number): number {
  const n = t.length;
  let profondeur = 0;
  let j = i;
  while (j < n) {
    const c = t.charCodeAt(j);
    if (c === GUILLEMET) {
      j = finChaine(t, j);
      if (j < 0 || profondeur === 0) return j;
      continue;
    }
    if (c === ACCOLADE_O || c === CROCHET_O) profondeur++;
    else if (c === ACCOLADE_F || c === CROCHET_F) {
      if (profondeur === 0) return j;
      if (--profondeur === 0) return j + 1;
    } else if (c === VIRGULE && profondeur === 0) return j;
    j++;
  }
  return n;
}

/**
 * The text read so far, from the last point it was let go: pieces are
 * appended when a value runs past its end, so no string ever holds the
 * whole copy (joining it would be one long task of its own).
 */
class Fenetre {
  t = '';
  private suivant = 0;
  constructor(private readonly morceaux: readonly string[]) {}

  /** Appends the next piece; false when there is none left. */
  etendre(): boolean {
    if (this.suivant >= this.morceaux.length) return false;
    this.t += this.morceaux[this.suivant++];
    return true;
  }

  /** Lets go of the text before `i`; positions then count from it. */
  oublier(i: number): void {
    if (i > 0) this.t = this.t.slice(i);
  }

  /** Index just past the string (`finChaine`) or value (`finValeur`) at `i`, pieces appended as needed. */
  fin(i: number, f: (t: string, i: number) => number): number {
    for (;;) {
      const fin = f(this.t, i);
      if (fin >= 0 && fin < this.t.length) return fin;
      if (!this.etendre()) throw new FormeInattendue();
    }
  }

  car(i: number): number {
    while (i >= this.t.length) if (!this.etendre()) return -1;
    return this.t.charCodeAt(i);
  }
}

/**
 * Cuts a copy's text member by member, a list's elements in runs of about
 * `TAILLE_LOT` characters: each call to `suivant` does a bounded amount of
 * work, so the caller decides when the page gets its turn (between runs, or
 * between writes of a transaction). Throws `FormeInattendue` as soon as the
 * text is not the expected shape, and JSON.parse's SyntaxError.
 */
export class AnalyseurCopie implements SourceCopie {
  private readonly f: Fenetre;
  private i = 0;
  private etat: 'debut' | 'membre' | 'liste' | 'separateur' | 'fin' = 'debut';
  private cle = '';
  private premier = true;

  constructor(morceaux: readonly string[]) {
    this.f = new Fenetre(morceaux);
  }

  suivant(): MembreCopie | null {
    const f = this.f;
    const attendre = (i: number, c: number) => {
      if (f.car(i) !== c) throw new FormeInattendue();
    };
    for (;;) {
      switch (this.etat) {
        case 'debut':
          attendre(0, ACCOLADE_O);
          this.i = 1;
          this.etat = f.car(this.i) === ACCOLADE_F ? 'separateur' : 'membre';
          continue;
        case 'membre': {
          f.oublier(this.i);
          this.i = 0;
          attendre(0, GUILLEMET);
          const finCle = f.fin(0, finChaine);
          const cle = JSON.parse(f.t.slice(0, finCle)) as string;
          if (cle === '__proto__') throw new FormeInattendue();
          attendre(finCle, DEUX_POINTS);
          this.i = finCle + 1;
          if (f.car(this.i) === CROCHET_O) {
            this.i++;
            this.cle = cle;
            if (f.car(this.i) === CROCHET_F) {
              this.i++;
              this.etat = 'separateur';
              return { cle, lot: [], premier: true };
            }
            this.premier = true;
            this.etat = 'liste';
            continue;
          }
          const fin = f.fin(this.i, finValeur);
          if (fin === this.i) throw new FormeInattendue();
          const valeur = JSON.parse(f.t.slice(this.i, fin)) as unknown;
          this.i = fin;
          this.etat = 'separateur';
          return { cle, valeur };
        }
        case 'liste': {
          f.oublier(this.i);
          let i = 0;
          for (;;) {
            const fin = f.fin(i, finValeur);
            if (fin === i) throw new FormeInattendue();
            const c = f.t.charCodeAt(fin);
            if (c !== VIRGULE && c !== CROCHET_F) throw new FormeInattendue();
            i = fin + 1;
            if (c === CROCHET_F || fin >= TAILLE_LOT) {
              const lot = JSON.parse('[' + f.t.slice(0, fin) + ']') as unknown[];
              const premier = this.premier;
              this.premier = false;
              this.i = i;
              if (c === CROCHET_F) this.etat = 'separateur';
              return { cle: this.cle, lot, premier };
            }
          }
        }
        case 'separateur': {
          const c = f.car(this.i);
          this.i++;
          if (c === VIRGULE) {
            this.etat = 'membre';
            continue;
          }
          if (c !== ACCOLADE_F || f.car(this.i) !== -1) throw new FormeInattendue();
          this.etat = 'fin';
          return null;
        }
        case 'fin':
          return null;
      }
    }
  }
}

/** True for the failures after which a copy's text is parsed whole instead. */
export function formeInattendue(e: unknown): boolean {
  return e instanceof FormeInattendue || e instanceof SyntaxError;
}

/** The payload of a copy from the pieces of its text read back, parsed in slices. */
export async function lireContenuCopieParTranches(
  morceaux: readonly string[],
  horloge: () => number = () => performance.now(),
): Promise<unknown> {
  try {
    const analyseur = new AnalyseurCopie(morceaux);
    const resultat: Record<string, unknown> = {};
    let debutTranche = horloge();
    for (let m = analyseur.suivant(); m; m = analyseur.suivant()) {
      if ('valeur' in m) {
        resultat[m.cle] = m.valeur;
        continue;
      }
      if (m.premier) resultat[m.cle] = [];
      const elements = resultat[m.cle] as unknown[];
      for (const e of m.lot) elements.push(e);
      if (m.lot.length > 0 && horloge() - debutTranche >= TRANCHE_MS) {
        await cederLaMain();
        debutTranche = horloge();
      }
    }
    return resultat;
  } catch (e) {
    if (!formeInattendue(e)) throw e;
    return JSON.parse(morceaux.join(''));
  }
}

/**
 * Restores a copy from the pieces of its text, each run of records written
 * as it is parsed; a text of any other shape is parsed whole and restored
 * from memory.
 */
export async function restaurerTexteCopie(
  morceaux: readonly string[],
  utilisateur: string,
  nomCopie: string,
): Promise<ResultatRestaurationCopie> {
  try {
    return await restaurerCopieEnFlux(new AnalyseurCopie(morceaux), utilisateur, nomCopie);
  } catch (e) {
    if (!formeInattendue(e)) throw e;
    return restaurerCopie(JSON.parse(morceaux.join('')), utilisateur, nomCopie);
  }
}
