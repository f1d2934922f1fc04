// Base64 of texts and bytes, for payloads of several megabytes.

const ALPHABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
const CODES = Uint8Array.from(ALPHABET, (c) => c.charCodeAt(0));
const EGAL = 0x3d;
// Texts of many megabytes are built as ASCII bytes, then decoded once.
const DECODEUR_ASCII = new TextDecoder();

/** Standard base64 (with "=" padding) of the bytes. */
export function octetsEnBase64(octets: Uint8Array): string {
  // The engine's own encoder where it has one (several times faster on megabytes).
  const natif = (octets as Uint8Array & { toBase64?: () => string }).toBase64;
  if (typeof natif === 'function') return natif.call(octets);
  const n = octets.length;
  const sortie = new Uint8Array(Math.ceil(n / 3) * 4);
  let j = 0;
  let i = 0;
  for (; i + 2 < n; i += 3) {
    const v = (octets[i] << 16) | (octets[i + 1] << 8) | octets[i + 2];
    sortie[j++] = CODES[v >>> 18];
    sortie[j++] = CODES[(v >>> 12) & 63];
    sortie[j++] = CODES[(v >>> 6) & 63];
    sortie[j++] = CODES[v & 63];
  }
  if (i < n) {
    const deux = i + 1 < n;
    const v = (octets[i] << 16) | (deux ? octets[i + 1] << 8 : 0);
    sortie[j++] = CODES[v >>> 18];
    sortie[j++] = CODES[(v >>> 12) & 63];
    sortie[j++] = deux ? CODES[(v >>> 6) & 63] : EGAL;
    sortie[j++] = EGAL;
  }
  return DECODEUR_ASCII.decode(sortie);
}

/** Standard base64 (with "=" padding) of the text's UTF-8 bytes. */
export function texteEnBase64(texte: string): string {
  return octetsEnBase64(new TextEncoder().encode(texte));
}

/** Bytes of a base64 text; throws on a character outside the alphabet. */
export function base64EnOctets(base64: string): Uint8Array {
  const binaire = atob(base64);
  const octets = new Uint8Array(binaire.length);
  for (let i = 0; i < binaire.length; i++) octets[i] = binaire.charCodeAt(i);
  return octets;
}
