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

/** The header and the data rows of a text, as cells. */
export function lireTableauCsv(texte: string): { entetes: string[]; lignes: string[][] } {
  const lignes = decouperLignes(texte);
  if (lignes.length === 0) return { entetes: [], lignes: [] };
  const separateur = choisirSeparateur(lignes[0]);
  return {
    entetes: lireCellules(lignes[0], separateur),
    lignes: lignes.slice(1).map((l) => lireCellules(l, separateur)),
  };
}
