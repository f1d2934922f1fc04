// Reading a copy's text back without holding the page: the text is the one
// object `morceauxCopie` writes, {"cle":valeur,…,"table":[fiche,fiche,…],…},
// with no space between its parts. Its top-level arrays are cut into runs of
// whole elements at their own commas, each run parsed by JSON.parse as an
// array of its own, with the page handed back between runs. Any other shape
// (a text written otherwise, spaces, a damaged copy) is parsed whole, as
// before: the result is always JSON.parse's.

import { cederLaMain, TRANCHE_MS } from './contenu';

/** Characters of elements parsed in one JSON.parse call at most. */
const TAILLE_LOT = 64 * 1024;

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

/** The payload of a copy from the pieces of its text read back, parsed in slices. */
export async function lireContenuCopieParTranches(
  morceaux: readonly string[],
  horloge: () => number = () => performance.now(),
): Promise<unknown> {
  try {
    return await analyserParTranches(new Fenetre(morceaux), horloge);
  } catch (e) {
    if (!(e instanceof FormeInattendue) && !(e instanceof SyntaxError)) throw e;
    return JSON.parse(morceaux.join(''));
  }
}

async function analyserParTranches(f: Fenetre, horloge: () => number): Promise<unknown> {
  const resultat: Record<string, unknown> = {};
  let debutTranche = horloge();
  const attendre = (i: number, c: number) => {
    if (f.car(i) !== c) throw new FormeInattendue();
  };
  attendre(0, ACCOLADE_O);
  let i = 1;
  if (f.car(i) === ACCOLADE_F) i++;
  else
    for (;;) {
      f.oublier(i);
      i = 0;
      attendre(i, GUILLEMET);
      const finCle = f.fin(i, finChaine);
      const cle = JSON.parse(f.t.slice(i, finCle)) as string;
      if (cle === '__proto__') throw new FormeInattendue();
      attendre(finCle, DEUX_POINTS);
      i = finCle + 1;
      if (f.car(i) === CROCHET_O) {
        const elements: unknown[] = [];
        i++;
        if (f.car(i) !== CROCHET_F) {
          let debutLot = i;
          for (;;) {
            const fin = f.fin(i, finValeur);
            if (fin === i) throw new FormeInattendue();
            const c = f.t.charCodeAt(fin);
            if (c !== VIRGULE && c !== CROCHET_F) throw new FormeInattendue();
            i = fin + 1;
            if (c === CROCHET_F || fin - debutLot >= TAILLE_LOT) {
              for (const e of JSON.parse('[' + f.t.slice(debutLot, fin) + ']') as unknown[]) elements.push(e);
              if (horloge() - debutTranche >= TRANCHE_MS) {
                await cederLaMain();
                debutTranche = horloge();
              }
              if (c === CROCHET_F) break;
              f.oublier(i);
              i = debutLot = 0;
            }
          }
        } else i++;
        resultat[cle] = elements;
      } else {
        const fin = f.fin(i, finValeur);
        if (fin === i) throw new FormeInattendue();
        resultat[cle] = JSON.parse(f.t.slice(i, fin));
        i = fin;
      }
      const c = f.car(i);
      i++;
      if (c === ACCOLADE_F) break;
      if (c !== VIRGULE) throw new FormeInattendue();
    }
  if (f.car(i) !== -1) throw new FormeInattendue();
  return resultat;
}
