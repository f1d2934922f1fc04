// A small QR code encoder for join addresses (QR Code Model 2): byte mode,
// error-correction level L, versions 1 to 8, mask pattern 0. Pure and
// synchronous; the largest symbol is 49 × 49 modules.

/** One row per version: data codewords, EC codewords per block, blocks, alignment centres. */
interface Version {
  readonly donnees: number;
  readonly ecParBloc: number;
  readonly blocs: number;
  readonly alignements: readonly number[];
}

const VERSIONS: readonly Version[] = [
  { donnees: 19, ecParBloc: 7, blocs: 1, alignements: [] },
  { donnees: 34, ecParBloc: 10, blocs: 1, alignements: [6, 18] },
  { donnees: 55, ecParBloc: 15, blocs: 1, alignements: [6, 22] },
  { donnees: 80, ecParBloc: 20, blocs: 1, alignements: [6, 26] },
  { donnees: 108, ecParBloc: 26, blocs: 1, alignements: [6, 30] },
  { donnees: 136, ecParBloc: 18, blocs: 2, alignements: [6, 34] },
  { donnees: 156, ecParBloc: 20, blocs: 2, alignements: [6, 22, 38] },
  { donnees: 194, ecParBloc: 24, blocs: 2, alignements: [6, 24, 42] },
];

/** Bytes a version-8 symbol carries (its data codewords less mode and length). */
export const OCTETS_QR_MAX = 192;

/** Format word of level L with mask 0, already masked with the standard's pattern. */
const FORMAT_L_MASQUE0 = 30660;

/** 18-bit version words of versions 7 and 8. */
const MOTS_VERSION: { readonly [version: number]: number } = { 7: 31892, 8: 34236 };

const MARGE = 4;
const FOND = '#FFFFFF';
const ENCRE = '#111318';
export const TAILLE_QR_PAR_DEFAUT = 220;

// GF(256) on x^8 + x^4 + x^3 + x^2 + 1; the exponent table is doubled so that
// a sum of two logarithms indexes it without reduction.
const EXP = new Uint8Array(512);
const LOG = new Uint8Array(256);
{
  let x = 1;
  for (let i = 0; i < 255; i++) {
    EXP[i] = x;
    LOG[x] = i;
    x <<= 1;
    if (x & 0x100) x ^= 285;
  }
  for (let i = 255; i < 512; i++) EXP[i] = EXP[i - 255];
}

const multiplier = (a: number, b: number) => (a === 0 || b === 0 ? 0 : EXP[LOG[a] + LOG[b]]);

/** Coefficients of (x − α^0)…(x − α^(e−1)), highest degree first, the leading 1 left out. */
function generateur(e: number): Uint8Array {
  let poly = [1];
  for (let i = 0; i < e; i++) {
    const suivant = new Array<number>(poly.length + 1).fill(0);
    for (let j = 0; j < poly.length; j++) {
      suivant[j] ^= poly[j];
      suivant[j + 1] ^= multiplier(poly[j], EXP[i]);
    }
    poly = suivant;
  }
  return Uint8Array.from(poly.slice(1));
}

/** Remainder of block · x^e divided by the generator: the block's e EC codewords. */
export function resteReedSolomon(bloc: ArrayLike<number>, e: number): Uint8Array {
  const gen = generateur(e);
  const reste = new Uint8Array(e);
  for (let i = 0; i < bloc.length; i++) {
    const facteur = bloc[i] ^ reste[0];
    reste.copyWithin(0, 1);
    reste[e - 1] = 0;
    for (let j = 0; j < e; j++) reste[j] ^= multiplier(gen[j], facteur);
  }
  return reste;
}

/** Data codewords of a version: byte mode, the length, the bytes, terminator and padding. */
function motsDonnees(octets: Uint8Array, version: Version): Uint8Array {
  const capaciteBits = version.donnees * 8;
  const bits: number[] = [];
  const ajouter = (valeur: number, longueur: number) => {
    for (let i = longueur - 1; i >= 0; i--) bits.push((valeur >>> i) & 1);
  };
  ajouter(0b0100, 4);
  ajouter(octets.length, 8);
  for (const o of octets) ajouter(o, 8);
  for (let i = 0; i < 4 && bits.length < capaciteBits; i++) bits.push(0);
  while (bits.length % 8 !== 0) bits.push(0);
  const mots = new Uint8Array(version.donnees);
  let n = 0;
  for (; n < bits.length / 8; n++) {
    let octet = 0;
    for (let b = 0; b < 8; b++) octet = (octet << 1) | bits[n * 8 + b];
    mots[n] = octet;
  }
  for (let pad = 0; n < version.donnees; n++, pad++) mots[n] = pad % 2 === 0 ? 236 : 17;
  return mots;
}

/** Data then EC codewords, each interleaved column by column across the blocks. */
function sequenceFinale(donnees: Uint8Array, version: Version): Uint8Array {
  const longueurBloc = version.donnees / version.blocs;
  const blocs: Uint8Array[] = [];
  const corrections: Uint8Array[] = [];
  for (let b = 0; b < version.blocs; b++) {
    const bloc = donnees.subarray(b * longueurBloc, (b + 1) * longueurBloc);
    blocs.push(bloc);
    corrections.push(resteReedSolomon(bloc, version.ecParBloc));
  }
  const sortie: number[] = [];
  for (let i = 0; i < longueurBloc; i++) for (const bloc of blocs) sortie.push(bloc[i]);
  for (let i = 0; i < version.ecParBloc; i++) for (const ec of corrections) sortie.push(ec[i]);
  return Uint8Array.from(sortie);
}

export interface SymboleQr {
  /** 1 to 8. */
  version: number;
  /** Modules per side (17 + 4 × version). */
  taille: number;
  /** Row-major, true for a dark module. */
  modules: boolean[][];
  /** How many bytes of the text the symbol carries. */
  octetsEncodes: number;
}

/** The symbol of a text's UTF-8 bytes (the first 192 when there are more). */
export function symboleQr(texte: unknown): SymboleQr {
  let octets = new TextEncoder().encode(String(texte));
  let indice = VERSIONS.findIndex((v) => v.donnees >= octets.length + 2);
  if (indice < 0) {
    indice = VERSIONS.length - 1;
    octets = octets.subarray(0, OCTETS_QR_MAX);
  }
  const version = VERSIONS[indice];
  const numero = indice + 1;
  const taille = 17 + 4 * numero;
  const modules = Array.from({ length: taille }, () => new Array<boolean>(taille).fill(false));
  const reserve = Array.from({ length: taille }, () => new Array<boolean>(taille).fill(false));
  const poser = (r: number, c: number, sombre: boolean) => {
    modules[r][c] = sombre;
    reserve[r][c] = true;
  };

  // Finder patterns with their separators inside the symbol.
  for (const [r0, c0] of [
    [0, 0],
    [0, taille - 7],
    [taille - 7, 0],
  ]) {
    for (let dr = -1; dr <= 7; dr++) {
      for (let dc = -1; dc <= 7; dc++) {
        const r = r0 + dr;
        const c = c0 + dc;
        if (r < 0 || c < 0 || r >= taille || c >= taille) continue;
        const distance = Math.max(Math.abs(dr - 3), Math.abs(dc - 3));
        poser(r, c, distance !== 2 && distance !== 4);
      }
    }
  }
  // Timing patterns.
  for (let i = 8; i <= taille - 9; i++) {
    poser(6, i, i % 2 === 0);
    poser(i, 6, i % 2 === 0);
  }
  // Alignment patterns, except where they would fall on a finder.
  const centres = version.alignements;
  for (const r of centres) {
    for (const c of centres) {
      if ((r === 6 && c === 6) || (r === 6 && c === taille - 7) || (r === taille - 7 && c === 6)) continue;
      for (let dr = -2; dr <= 2; dr++) {
        for (let dc = -2; dc <= 2; dc++) poser(r + dr, c + dc, Math.max(Math.abs(dr), Math.abs(dc)) !== 1);
      }
    }
  }
  // The dark module, then the format areas (written after masking).
  poser(taille - 8, 8, true);
  for (let i = 0; i <= 8; i++) {
    if (i === 6) continue;
    reserve[8][i] = true;
    reserve[i][8] = true;
  }
  for (let i = 0; i < 8; i++) {
    reserve[8][taille - 1 - i] = true;
    reserve[taille - 1 - i][8] = true;
  }
  // Version information blocks.
  const motVersion = MOTS_VERSION[numero];
  if (motVersion !== undefined) {
    for (let i = 0; i < 18; i++) {
      const bit = ((motVersion >>> i) & 1) === 1;
      const a = Math.floor(i / 3);
      const b = taille - 11 + (i % 3);
      poser(a, b, bit);
      poser(b, a, bit);
    }
  }

  // Data placement: column pairs from the right, alternating up and down.
  const sequence = sequenceFinale(motsDonnees(octets, version), version);
  const totalBits = sequence.length * 8;
  let k = 0;
  let montant = true;
  for (let droite = taille - 1; droite >= 1; droite -= 2) {
    if (droite === 6) droite = 5;
    for (let pas = 0; pas < taille; pas++) {
      const r = montant ? taille - 1 - pas : pas;
      for (let j = 0; j < 2; j++) {
        const c = droite - j;
        if (reserve[r][c]) continue;
        if (k < totalBits) {
          modules[r][c] = ((sequence[k >>> 3] >>> (7 - (k & 7))) & 1) === 1;
          k++;
        }
      }
    }
    montant = !montant;
  }
  // Mask 0 on every module that is not reserved.
  for (let r = 0; r < taille; r++) {
    for (let c = 0; c < taille; c++) if (!reserve[r][c] && (r + c) % 2 === 0) modules[r][c] = !modules[r][c];
  }
  // Format information, twice.
  const bitFormat = (i: number) => ((FORMAT_L_MASQUE0 >>> i) & 1) === 1;
  for (let i = 0; i <= 5; i++) modules[i][8] = bitFormat(i);
  modules[7][8] = bitFormat(6);
  modules[8][8] = bitFormat(7);
  for (let i = 8; i <= 14; i++) modules[taille - 15 + i][8] = bitFormat(i);
  for (let i = 0; i <= 7; i++) modules[8][taille - 1 - i] = bitFormat(i);
  modules[8][7] = bitFormat(8);
  for (let i = 9; i <= 14; i++) modules[8][14 - i] = bitFormat(i);

  return { version: numero, taille, modules, octetsEncodes: octets.length };
}

/** The SVG document of a symbol: a white background and one path of unit squares. */
export function svgQr(symbole: SymboleQr, taillePixels: number): string {
  const n = symbole.taille + 2 * MARGE;
  let chemin = '';
  symbole.modules.forEach((ligne, r) =>
    ligne.forEach((sombre, c) => {
      if (sombre) chemin += `M${c + MARGE},${r + MARGE}h1v1h-1z`;
    }),
  );
  return (
    `<svg xmlns="http://www.w3.org/2000/svg" width="${taillePixels}" height="${taillePixels}" viewBox="0 0 ${n} ${n}">` +
    `<rect width="100%" height="100%" fill="${FOND}"/>` +
    `<path fill="${ENCRE}" d="${chemin}"/>` +
    `</svg>`
  );
}

/** The QR code of a text as an SVG image in a data address, ready for an `img` source. */
export function encoderQrSvg(texte: unknown, taillePixels: number = TAILLE_QR_PAR_DEFAUT): string {
  return 'data:image/svg+xml;charset=utf-8,' + encodeURIComponent(svgQr(symboleQr(texte), taillePixels));
}
