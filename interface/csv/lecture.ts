// Reading a CSV file: bytes to text (strict UTF-8, else Windows-1252, the
// encoding of French spreadsheets), rows split outside quotes, the
// separator, and the cells of a row.

export type Encodage = 'utf-8' | 'windows-1252';

export type TexteDecode = { ok: true; texte: string; encodage: Encodage } | { ok: false };

// Windows-1252 bytes 0x80–0x9F; the five undefined bytes keep their C1 code
// point, as browsers decode them. Every other byte is its Latin-1 character.
const CP1252_80_9F = [
  0x20ac, 0x81, 0x201a, 0x192, 0x201e, 0x2026, 0x2020, 0x2021, 0x2c6, 0x2030, 0x160, 0x2039, 0x152, 0x8d, 0x17d, 0x8f,
  0x90, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014, 0x2dc, 0x2122, 0x161, 0x203a, 0x153, 0x9d, 0x17e, 0x178,
];

export function decoderWindows1252(octets: Uint8Array): string {
  let texte = '';
  const morceau: number[] = [];
  for (let i = 0; i < octets.length; i++) {
    const o = octets[i];
    morceau.push(o >= 0x80 && o <= 0x9f ? CP1252_80_9F[o - 0x80] : o);
    if (morceau.length === 8192) {
      texte += String.fromCharCode(...morceau);
      morceau.length = 0;
    }
  }
  return texte + String.fromCharCode(...morceau);
}

/**
 * A file holding control characters other than tab, line feed, form feed
 * and carriage return is not text (a spreadsheet's own format, a picture,
 * UTF-16): nothing is read from it.
 */
function estBinaire(texte: string): boolean {
  return /[\u0000-\u0008\u000B\u000E-\u001F\u007F]/.test(texte);
}

/** Strict UTF-8, else Windows-1252; one leading byte-order mark removed. */
export function decoderCsv(octets: Uint8Array): TexteDecode {
  let texte: string;
  let encodage: Encodage = 'utf-8';
  try {
    texte = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true }).decode(octets);
  } catch {
    texte = decoderWindows1252(octets);
    encodage = 'windows-1252';
  }
  if (texte.charCodeAt(0) === 0xfeff) texte = texte.slice(1);
  if (estBinaire(texte)) return { ok: false };
  return { ok: true, texte, encodage };
}

/**
 * Rows of the text, split at LF or CR LF outside double-quoted values (a
 * line break inside quotes belongs to the value); rows that are empty or
 * hold only white space are dropped.
 */
export function decouperLignes(texte: string): string[] {
  const lignes: string[] = [];
  let entreGuillemets = false;
  let debut = 0;
  const garder = (fin: number) => {
    const ligne = texte.slice(debut, fin);
    if (ligne.trim() !== '') lignes.push(ligne);
  };
  for (let i = 0; i < texte.length; i++) {
    const c = texte.charCodeAt(i);
    if (c === 34) entreGuillemets = !entreGuillemets;
    else if (c === 10 && !entreGuillemets) {
      garder(i > debut && texte.charCodeAt(i - 1) === 13 ? i - 1 : i);
      debut = i + 1;
    }
  }
  garder(texte.length);
  return lignes;
}

/** ";" when the first row holds one, else ",". */
export function choisirSeparateur(premiereLigne: string): ';' | ',' {
  return premiereLigne.includes(';') ? ';' : ',';
}

/**
 * Cells of one row, character by character: outside quotes a double quote
 * opens a quoted part wherever it stands and the separator ends the cell;
 * inside, two quotes give one, a single quote closes the part, and anything
 * else (separators and line breaks included) belongs to the value. Every
 * cell is trimmed.
 */
export function lireCellules(ligne: string, separateur: string): string[] {
  const cellules: string[] = [];
  const guillemet = 34;
  const sep = separateur.charCodeAt(0);
  const n = ligne.length;
  let cellule = '';
  let entreGuillemets = false;
  let i = 0;
  // Runs of ordinary characters are taken as slices, not one by one.
  while (i < n) {
    if (entreGuillemets) {
      const q = ligne.indexOf('"', i);
      if (q < 0) {
        cellule += ligne.slice(i);
        break;
      }
      cellule += ligne.slice(i, q);
      if (ligne.charCodeAt(q + 1) === guillemet) {
        cellule += '"';
        i = q + 2;
      } else {
        entreGuillemets = false;
        i = q + 1;
      }
    } else {
      let j = i;
      while (j < n) {
        const c = ligne.charCodeAt(j);
        if (c === guillemet || c === sep) break;
        j++;
      }
      cellule += ligne.slice(i, j);
      if (j >= n) break;
      if (ligne.charCodeAt(j) === guillemet) entreGuillemets = true;
      else {
        cellules.push(cellule.trim());
        cellule = '';
      }
      i = j + 1;
    }
  }
  cellules.push(cellule.trim());
  return cellules;
}

/** Longest value, row and file the import reads (a value as long as Python's `csv` allows). */
export const TAILLE_MAX_VALEUR = 128 * 1024;
export const TAILLE_MAX_LIGNE = 1024 * 1024;
export const TAILLE_MAX_FICHIER = 32 * 1024 * 1024;

/** Characters read between two turns given back to the page. */
const PAS_LECTURE = 256 * 1024;

export const MESSAGE_CSV_TROP_GROS =
  'Fichier CSV trop volumineux : 32 Mo au maximum. Découpez-le en plusieurs fichiers.';

export function messageValeurTropLongue(ligne: number): string {
  return (
    'Ligne ' +
    ligne +
    ' du fichier CSV : une valeur dépasse 128 Ko (guillemet jamais fermé ?). ' +
    "Import refusé, rien n'a été enregistré."
  );
}

export function messageLigneTropLongue(ligne: number): string {
  return 'Ligne ' + ligne + " du fichier CSV : la ligne dépasse 1 Mo. Import refusé, rien n'a été enregistré.";
}

export interface TableauCsv {
  entetes: string[];
  lignes: string[][];
  /** Line of the file where each data row begins (1 for the first line). */
  numeros: number[];
}

export type LectureTableau = { ok: true; tableau: TableauCsv } | { ok: false; message: string };

/** The first row that is not blank, as `decouperLignes` would give it (at most one row's length). */
function premiereLigne(texte: string): string {
  let entreGuillemets = false;
  let debut = 0;
  for (let i = 0; i < texte.length; i++) {
    const c = texte.charCodeAt(i);
    if (c === 34) entreGuillemets = !entreGuillemets;
    else if (c === 10 && !entreGuillemets) {
      const ligne = texte.slice(debut, i);
      if (ligne.trim() !== '') return ligne;
      debut = i + 1;
    }
    if (i - debut > TAILLE_MAX_LIGNE) break;
  }
  return texte.slice(debut, debut + TAILLE_MAX_LIGNE + 1);
}

function estEspace(c: number): boolean {
  if (c > 32 && c < 127) return false;
  return /\s/.test(String.fromCharCode(c));
}

/**
 * One pass over the text with the rules of `decouperLignes` and
 * `lireCellules`, bounded: a value longer than `TAILLE_MAX_VALEUR` or a row
 * longer than `TAILLE_MAX_LIGNE` stops the reading with a message naming the
 * line where it begins. Yields the position reached every `PAS_LECTURE`
 * characters, so that a caller can give the page a turn.
 */
function* analyserTableau(texte: string): Generator<number, LectureTableau> {
  const n = texte.length;
  const sep = choisirSeparateur(premiereLigne(texte)).charCodeAt(0);
  const rangees: string[][] = [];
  const numeros: number[] = [];
  let cellules: string[] = [];
  let cellule = '';
  let morceau = 0; // start of the characters not yet added to `cellule`
  let entreGuillemets = false;
  let vide = true;
  let ligne = 1;
  let ligneRangee = 1;
  let ligneValeur = 1;
  let debutRangee = 0;
  let arret = PAS_LECTURE;
  const finirCellule = (fin: number) => {
    cellules.push((cellule + texte.slice(morceau, fin)).trim());
    cellule = '';
  };
  for (let i = 0; i < n; i++) {
    if (i >= arret) {
      yield i;
      arret = i + PAS_LECTURE;
    }
    if (cellule.length + i - morceau > TAILLE_MAX_VALEUR)
      return { ok: false, message: messageValeurTropLongue(ligneValeur) };
    if (i - debutRangee > TAILLE_MAX_LIGNE) return { ok: false, message: messageLigneTropLongue(ligneRangee) };
    const c = texte.charCodeAt(i);
    if (c === 34) {
      cellule += texte.slice(morceau, i);
      vide = false;
      if (entreGuillemets && texte.charCodeAt(i + 1) === 34) {
        cellule += '"';
        i++;
      } else entreGuillemets = !entreGuillemets;
      morceau = i + 1;
    } else if (c === 10) {
      ligne++;
      if (entreGuillemets) continue;
      finirCellule(i);
      if (!vide) {
        rangees.push(cellules);
        numeros.push(ligneRangee);
      }
      cellules = [];
      vide = true;
      morceau = debutRangee = i + 1;
      ligneRangee = ligneValeur = ligne;
    } else if (entreGuillemets) {
      continue;
    } else if (c === sep) {
      vide = false;
      finirCellule(i);
      morceau = i + 1;
      ligneValeur = ligne;
    } else if (vide && !estEspace(c)) {
      vide = false;
    }
  }
  finirCellule(n);
  if (!vide) {
    rangees.push(cellules);
    numeros.push(ligneRangee);
  }
  if (rangees.length === 0) return { ok: true, tableau: { entetes: [], lignes: [], numeros: [] } };
  return { ok: true, tableau: { entetes: rangees[0], lignes: rangees.slice(1), numeros: numeros.slice(1) } };
}

/** The header and the data rows of a text, as cells, read at once. */
export function lireTableauCsv(texte: string): LectureTableau {
  const lecture = analyserTableau(texte);
  for (;;) {
    const r = lecture.next();
    if (r.done) return r.value;
  }
}

/**
 * The same reading in slices: between two slices the page gets a turn and
 * `progression` the share of the text read (0 to 1).
 */
export async function lireTableauCsvParTranches(
  texte: string,
  progression: (part: number) => void = () => {},
): Promise<LectureTableau> {
  const lecture = analyserTableau(texte);
  for (;;) {
    const r = lecture.next();
    if (r.done) return r.value;
    progression(r.value / texte.length);
    await new Promise((ok) => setTimeout(ok, 0));
  }
}
