// The backup file: its object, its exact text and a reader for it.
//
// The text is what `JSON.stringify(fichier, null, 2)` gives, every byte of
// the three arrays on a line of its own, so it is about seven times larger
// than the encrypted payload. It is written and read here byte by byte,
// without building the array of numbers or the whole text as one string.

/** Iteration count written into new backups and assumed when a file lacks it. */
export const ITERATIONS_PAR_DEFAUT = 600_000;

/** The backup file object, its three arrays held as bytes. */
export interface FichierSauvegarde {
  version: number;
  algorithme: string;
  kdf: string;
  iterations: number;
  /** 16-byte salt. */
  sel: Uint8Array;
  /** 12-byte initialisation vector. */
  iv: Uint8Array;
  /** Ciphertext followed by the 16-byte authentication tag. */
  donnees: Uint8Array;
}

/** "kdz-sauvegarde-" + milliseconds + ".vorela.json". */
export function nomFichierSauvegarde(ms: number = Date.now()): string {
  return 'kdz-sauvegarde-' + Math.trunc(ms) + '.vorela.json';
}

const ENCODEUR = new TextEncoder();
const DECODEUR = new TextDecoder('utf-8', { fatal: true });

// "    123" for every byte value, without the trailing ",\n".
const LIGNES_OCTET: Uint8Array[] = Array.from({ length: 256 }, (_, b) => ENCODEUR.encode('    ' + b));
// "    123,\n" for every byte value, laid out flat (9 bytes a value) with its length apart.
const LIGNE_MAX = 9;
const LIGNES_PLATES = new Uint8Array(256 * LIGNE_MAX);
const LONGUEURS_LIGNE = new Uint8Array(256);
for (let b = 0; b < 256; b++) {
  const l = ENCODEUR.encode('    ' + b + ',\n');
  LIGNES_PLATES.set(l, b * LIGNE_MAX);
  LONGUEURS_LIGNE[b] = l.length;
}

/**
 * Size of a piece of text handed out by `morceauxFichierSauvegarde`: each
 * piece is written in one go between two turns of the page, so a piece is
 * kept to a few milliseconds of work.
 */
export const TAILLE_MORCEAU = 1024 * 1024;

function tailleTableau(octets: Uint8Array): number {
  if (octets.length === 0) return 2; // []
  let n = 2 + 1 + 2; // "[" "\n" ... "  ]"
  for (let i = 0; i < octets.length; i++) n += LIGNES_OCTET[octets[i]].length + 1; // "\n"
  return n + (octets.length - 1); // commas
}

/**
 * The file's text as UTF-8 pieces of about `taille` bytes (the text is
 * ASCII), in order. Joined, they are exactly `JSON.stringify(objet, null, 2)`
 * of the file with its arrays written as arrays of numbers.
 */
export function* morceauxFichierSauvegarde(
  f: FichierSauvegarde,
  taille: number = TAILLE_MORCEAU,
): Generator<Uint8Array> {
  let tampon = new Uint8Array(Math.max(64, taille) + 64);
  let pos = 0;
  const ecrire = (octets: Uint8Array) => {
    tampon.set(octets, pos);
    pos += octets.length;
  };
  const texte = (t: string) => ecrire(ENCODEUR.encode(t));
  const plein = () => pos >= taille;
  const vider = () => {
    const morceau = tampon.slice(0, pos);
    pos = 0;
    return morceau;
  };

  texte('{\n');
  texte('  "version": ' + JSON.stringify(f.version) + ',\n');
  texte('  "algorithme": ' + JSON.stringify(f.algorithme) + ',\n');
  texte('  "kdf": ' + JSON.stringify(f.kdf) + ',\n');
  texte('  "iterations": ' + JSON.stringify(f.iterations) + ',\n');
  const tableaux: [string, Uint8Array, boolean][] = [
    ['sel', f.sel, false],
    ['iv', f.iv, false],
    ['donnees', f.donnees, true],
  ];
  for (const [cle, octets, dernier] of tableaux) {
    if (octets.length === 0) {
      texte('  "' + cle + '": []' + (dernier ? '\n' : ',\n'));
      continue;
    }
    texte('  "' + cle + '": [\n');
    const avantDernier = octets.length - 1;
    for (let i = 0; i < avantDernier; i++) {
      const b = octets[i];
      const debut = b * LIGNE_MAX;
      const fin = debut + LONGUEURS_LIGNE[b];
      for (let k = debut; k < fin; k++) tampon[pos++] = LIGNES_PLATES[k];
      if (pos >= taille) yield vider();
    }
    ecrire(LIGNES_OCTET[octets[avantDernier]]);
    tampon[pos++] = 0x0a;
    if (plein()) yield vider();
    texte('  ]' + (dernier ? '\n' : ',\n'));
  }
  texte('}');
  if (pos > 0) yield vider();
  tampon = new Uint8Array(0);
}

/** The whole text of the file as UTF-8 bytes (for small files and tests). */
export function serialiserFichierSauvegarde(f: FichierSauvegarde): Uint8Array {
  const total = tailleFichierSauvegarde(f);
  const sortie = new Uint8Array(total);
  let pos = 0;
  for (const m of morceauxFichierSauvegarde(f)) {
    sortie.set(m, pos);
    pos += m.length;
  }
  return sortie;
}

/** Length in bytes of the file's text. */
export function tailleFichierSauvegarde(f: FichierSauvegarde): number {
  const entete =
    '{\n' +
    '  "version": ' +
    JSON.stringify(f.version) +
    ',\n' +
    '  "algorithme": ' +
    JSON.stringify(f.algorithme) +
    ',\n' +
    '  "kdf": ' +
    JSON.stringify(f.kdf) +
    ',\n' +
    '  "iterations": ' +
    JSON.stringify(f.iterations) +
    ',\n';
  let n = ENCODEUR.encode(entete).length;
  n += '  "sel": '.length + tailleTableau(f.sel) + 2;
  n += '  "iv": '.length + tailleTableau(f.iv) + 2;
  n += '  "donnees": '.length + tailleTableau(f.donnees) + 1;
  return n + 1;
}

// ---------------------------------------------------------------------------
// Reading

/** What a backup file read from outside gives; each member only when present. */
export interface FichierLu {
  [cle: string]: unknown;
  sel?: Uint8Array | unknown;
  iv?: Uint8Array | unknown;
  donnees?: Uint8Array | unknown;
  iterations?: unknown;
}

class ErreurLecture extends Error {}

const TABLEAUX_OCTETS = new Set(['sel', 'iv', 'donnees']);

function estBlanc(c: number): boolean {
  return c === 0x20 || c === 0x0a || c === 0x0d || c === 0x09;
}

/**
 * Reads the text of a backup file (UTF-8 bytes or a string). The top level
 * must be a JSON object; `sel`, `iv` and `donnees`, when they are arrays of
 * integers 0–255, come back as bytes, read straight from the text; every
 * other member is parsed as JSON. Throws on text that is not valid JSON.
 */
export function lireFichierSauvegarde(entree: Uint8Array | string): FichierLu {
  const lecture = analyser(typeof entree === 'string' ? ENCODEUR.encode(entree) : entree);
  for (;;) {
    const r = lecture.next();
    if (r.done) return r.value;
  }
}

/** Bytes of an array of numbers read between two looks at the clock. */
const OCTETS_PAR_POINT = 64 * 1024;

/**
 * The same reading with the page handed back every `trancheMs` or so: a
 * large file's text (hundreds of megabytes) is never read in one task.
 */
export async function lireFichierSauvegardeParTranches(
  entree: Uint8Array | string,
  cederLaMain: () => Promise<void>,
  trancheMs = 8,
  horloge: () => number = () => performance.now(),
): Promise<FichierLu> {
  const lecture = analyser(typeof entree === 'string' ? ENCODEUR.encode(entree) : entree);
  let debut = horloge();
  for (;;) {
    const r = lecture.next();
    if (r.done) return r.value;
    if (horloge() - debut >= trancheMs) {
      await cederLaMain();
      debut = horloge();
    }
  }
}

/** The reader, pausing (yielding) now and then inside arrays of numbers. */
function* analyser(o: Uint8Array): Generator<void, FichierLu> {
  let i = 0;
  const n = o.length;
  const blancs = () => {
    while (i < n && estBlanc(o[i])) i++;
  };
  const attendre = (c: number) => {
    blancs();
    if (o[i] !== c) throw new ErreurLecture('JSON invalide à la position ' + i);
    i++;
  };

  // The end of the string that starts at `i` (on its opening quote).
  const finChaine = (debut: number): number => {
    let j = debut + 1;
    while (j < n) {
      const c = o[j];
      if (c === 0x5c) j += 2;
      else if (c === 0x22) return j + 1;
      else j++;
    }
    throw new ErreurLecture('Chaîne non terminée');
  };

  // The end of the JSON value that starts at `debut`; JSON.parse then checks it.
  const finValeur = (debut: number): number => {
    let j = debut;
    const c = o[j];
    if (j >= n) throw new ErreurLecture('Fin de texte inattendue');
    if (c === 0x22) return finChaine(j);
    if (c === 0x7b || c === 0x5b) {
      let profondeur = 0;
      do {
        if (j >= n) throw new ErreurLecture('Fin de texte inattendue');
        const d = o[j];
        if (d === 0x22) {
          j = finChaine(j);
          continue;
        }
        if (d === 0x7b || d === 0x5b) profondeur++;
        else if (d === 0x7d || d === 0x5d) profondeur--;
        j++;
      } while (profondeur > 0);
      return j;
    }
    while (j < n && !estBlanc(o[j]) && o[j] !== 0x2c && o[j] !== 0x7d && o[j] !== 0x5d) j++;
    return j;
  };

  // Arrays of bytes: digits only, read without strings or a list of numbers.
  function* lireOctets(): Generator<void, Uint8Array | undefined> {
    const debut = i;
    let tampon = new Uint8Array(1024);
    let taille = 0;
    i++; // [
    blancs();
    if (o[i] === 0x5d) {
      i++;
      return new Uint8Array(0);
    }
    let point = i + OCTETS_PAR_POINT;
    for (;;) {
      if (i >= point) {
        yield;
        point = i + OCTETS_PAR_POINT;
      }
      blancs();
      let v = 0;
      let chiffres = 0;
      while (i < n && o[i] >= 0x30 && o[i] <= 0x39 && chiffres < 4) {
        v = v * 10 + (o[i] - 0x30);
        i++;
        chiffres++;
      }
      const c = o[i];
      if (
        chiffres === 0 ||
        v > 255 ||
        (chiffres > 1 && o[i - chiffres] === 0x30) ||
        !(estBlanc(c) || c === 0x2c || c === 0x5d)
      ) {
        // Not a plain byte: the general reader decides.
        i = debut;
        return undefined;
      }
      if (taille === tampon.length) {
        const plus = new Uint8Array(tampon.length * 2);
        plus.set(tampon);
        tampon = plus;
      }
      tampon[taille++] = v;
      blancs();
      if (o[i] === 0x2c) {
        i++;
        continue;
      }
      if (o[i] === 0x5d) {
        i++;
        return tampon.slice(0, taille);
      }
      i = debut;
      return undefined;
    }
  }

  const resultat: FichierLu = {};
  attendre(0x7b);
  blancs();
  if (o[i] === 0x7d) {
    i++;
  } else {
    for (;;) {
      blancs();
      if (o[i] !== 0x22) throw new ErreurLecture('Clé attendue à la position ' + i);
      const finCle = finChaine(i);
      const cle = JSON.parse(DECODEUR.decode(o.subarray(i, finCle))) as string;
      i = finCle;
      attendre(0x3a);
      blancs();
      let valeur: unknown;
      const octets = TABLEAUX_OCTETS.has(cle) && o[i] === 0x5b ? yield* lireOctets() : undefined;
      if (octets) valeur = octets;
      else {
        const fin = finValeur(i);
        valeur = JSON.parse(DECODEUR.decode(o.subarray(i, fin)));
        i = fin;
      }
      // JSON.parse keeps the last of repeated keys; so does this reader.
      Object.defineProperty(resultat, cle, { value: valeur, enumerable: true, writable: true, configurable: true });
      blancs();
      if (o[i] === 0x2c) {
        i++;
        continue;
      }
      if (o[i] === 0x7d) {
        i++;
        break;
      }
      throw new ErreurLecture('Virgule ou accolade attendue à la position ' + i);
    }
  }
  blancs();
  if (i !== n) throw new ErreurLecture('Texte après la fin de l’objet');
  return resultat;
}
