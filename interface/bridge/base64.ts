// Base64 of texts and bytes, for payloads of several megabytes.

const TRANCHE = 32768;

/** Standard base64 (with "=" padding) of the bytes. */
export function octetsEnBase64(octets: Uint8Array): string {
  // The engine's own encoder where it has one (several times faster on megabytes).
  const natif = (octets as Uint8Array & { toBase64?: () => string }).toBase64;
  if (typeof natif === 'function') return natif.call(octets);
  // String.fromCharCode takes its bytes as arguments: slices keep each call
  // well under the engines' argument limits.
  const morceaux: string[] = [];
  for (let debut = 0; debut < octets.length; debut += TRANCHE) {
    morceaux.push(String.fromCharCode.apply(null, octets.subarray(debut, debut + TRANCHE) as unknown as number[]));
  }
  return btoa(morceaux.join(''));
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
