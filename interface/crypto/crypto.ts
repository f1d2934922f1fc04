// Credential hash, text digest, salts and random ids.
//
// Two paths give the same results: WebCrypto where the page runs in a secure
// context (the desktop window, the loopback browser mode), and @noble/hashes
// plus `crypto.getRandomValues` where it does not. A collaborator's browser
// opens the main device over plain http:// on a LAN address; there
// `crypto.subtle` and `crypto.randomUUID` are missing while
// `crypto.getRandomValues` remains.

import { pbkdf2Async } from '@noble/hashes/pbkdf2.js';
import { sha256 } from '@noble/hashes/sha2.js';
import { bytesToHex, hexToBytes, utf8ToBytes } from '@noble/hashes/utils.js';
import { pbkdf2HorsFil } from './empreinteIsolee';

/** PBKDF2 iterations of the credential hash (and the default of backups). */
export const ITERATIONS_EMPREINTE = 600000;

/** Size of an account salt in bytes (32 hex digits). */
export const OCTETS_SEL = 16;

const OCTETS_EMPREINTE = 32;

const encodeur = new TextEncoder();

/**
 * SHA-256 of the UTF-8 bytes of a text, as 64 lower-case hex digits.
 * Synchronous on purpose: the audit chain is hashed inside IndexedDB
 * transactions, which must not wait on anything but their own requests.
 */
export function sha256Hex(texte: string): string {
  return bytesToHex(sha256(encodeur.encode(texte)));
}

function selEnOctets(selHex: string): Uint8Array {
  if (typeof selHex !== 'string' || !/^(?:[0-9a-fA-F]{2})*$/.test(selHex)) {
    throw new Error('Sel hexadécimal invalide.');
  }
  return hexToBytes(selHex.toLowerCase());
}

function verifierIterations(iterations: number): void {
  if (!Number.isSafeInteger(iterations) || iterations < 1) {
    throw new Error("Nombre d'itérations PBKDF2 invalide.");
  }
}

/** PBKDF2-HMAC-SHA-256 in plain JavaScript; yields to the page while it runs. */
export async function deriverEmpreinteNoble(
  secret: string,
  selHex: string,
  iterations: number = ITERATIONS_EMPREINTE,
): Promise<string> {
  verifierIterations(iterations);
  const sortie = await pbkdf2Async(sha256, utf8ToBytes(secret), selEnOctets(selHex), {
    c: iterations,
    dkLen: OCTETS_EMPREINTE,
    asyncTick: 16,
  });
  return bytesToHex(sortie);
}

/**
 * PBKDF2-HMAC-SHA-256 through the WebAssembly module, in a worker when the
 * page can start one (else on this thread), then plain JavaScript as a last resort.
 */
export async function deriverEmpreinteWasm(
  secret: string,
  selHex: string,
  iterations: number = ITERATIONS_EMPREINTE,
): Promise<string> {
  verifierIterations(iterations);
  try {
    return bytesToHex(await pbkdf2HorsFil(utf8ToBytes(secret), selEnOctets(selHex), iterations));
  } catch {
    return deriverEmpreinteNoble(secret, selHex, iterations);
  }
}

/** PBKDF2-HMAC-SHA-256 through WebCrypto; only where `subtle` exists. */
export async function deriverEmpreinteWebCrypto(
  subtle: SubtleCrypto,
  secret: string,
  selHex: string,
  iterations: number = ITERATIONS_EMPREINTE,
): Promise<string> {
  verifierIterations(iterations);
  const sel = selEnOctets(selHex);
  const cle = await subtle.importKey('raw', utf8ToBytes(secret), 'PBKDF2', false, ['deriveBits']);
  const bits = await subtle.deriveBits(
    { name: 'PBKDF2', hash: 'SHA-256', salt: sel as BufferSource, iterations },
    cle,
    OCTETS_EMPREINTE * 8,
  );
  return bytesToHex(new Uint8Array(bits));
}

/**
 * Credential hash of a PIN or password: PBKDF2-HMAC-SHA-256 over the UTF-8
 * bytes of the secret exactly as typed, under the salt given in hex, 256 bits,
 * as 64 lower-case hex digits. A secret is checked by recomputing this hash
 * under the account's `sel_hex` and comparing the texts.
 */
export async function deriverEmpreinte(
  secret: string,
  selHex: string,
  iterations: number = ITERATIONS_EMPREINTE,
): Promise<string> {
  verifierIterations(iterations);
  selEnOctets(selHex);
  const subtle = globalThis.crypto?.subtle;
  if (subtle) {
    try {
      return await deriverEmpreinteWebCrypto(subtle, secret, selHex, iterations);
    } catch {
      // Some engines refuse unusual inputs (an empty secret); the plain
      // implementation gives the same bytes.
    }
  }
  return deriverEmpreinteWasm(secret, selHex, iterations);
}

function octetsAleatoires(nombre: number): Uint8Array {
  const c = globalThis.crypto;
  if (!c || typeof c.getRandomValues !== 'function') {
    throw new Error('Générateur aléatoire sécurisé indisponible sur ce navigateur.');
  }
  const octets = new Uint8Array(nombre);
  // getRandomValues fills at most 65536 bytes per call.
  for (let debut = 0; debut < nombre; debut += 65536) {
    c.getRandomValues(octets.subarray(debut, Math.min(nombre, debut + 65536)));
  }
  return octets;
}

/** That many bytes from the secure random generator, as lower-case hex. */
export function genererSelHex(octets: number = OCTETS_SEL): string {
  if (!Number.isSafeInteger(octets) || octets < 0) throw new Error('Taille de sel invalide.');
  return bytesToHex(octetsAleatoires(octets));
}

/** A version 4 UUID built from 16 random bytes (the path without `randomUUID`). */
export function uuidDepuisOctets(octets: Uint8Array): string {
  const b = Uint8Array.from(octets.subarray(0, 16));
  b[6] = (b[6] & 0x0f) | 0x40;
  b[8] = (b[8] & 0x3f) | 0x80;
  const h = bytesToHex(b);
  return h.slice(0, 8) + '-' + h.slice(8, 12) + '-' + h.slice(12, 16) + '-' + h.slice(16, 20) + '-' + h.slice(20);
}

/** A new random UUID (version 4, canonical lower-case text). */
export function nouvelUuid(): string {
  const c = globalThis.crypto;
  if (c && typeof c.randomUUID === 'function') return c.randomUUID();
  return uuidDepuisOctets(octetsAleatoires(16));
}
