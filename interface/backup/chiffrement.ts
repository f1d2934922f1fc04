// Encryption of a backup: PBKDF2-HMAC-SHA-256 derives an AES-256-GCM key
// from the passphrase; the payload's compact JSON is encrypted with a 128-bit
// tag appended and no additional data. Any standard implementation of the
// two algorithms reads the result.

import { pbkdf2Annulable } from '../crypto';
import { ITERATIONS_PAR_DEFAUT, type FichierLu, type FichierSauvegarde } from './format';
import { rendreBienForme } from './bienForme';

export const MESSAGE_PHRASE_TROP_COURTE = 'La phrase de sauvegarde doit contenir au moins 6 caractères.';
export const LONGUEUR_PHRASE_MIN = 6;
/** Iteration counts a file may ask for: ten times the standard's figure at most. */
export const ITERATIONS_MIN = 1;
export const ITERATIONS_MAX = 6_000_000;

const ENCODEUR = new TextEncoder();

function sousCrypto(): SubtleCrypto {
  const s = globalThis.crypto?.subtle;
  if (!s) throw new Error('Chiffrement indisponible : ouvrez l’application installée sur l’appareil principal.');
  return s;
}

// The key is derived where it can be stopped (see pbkdf2Annulable), then
// handed to the engine as a non-exportable AES-GCM key.
async function deriverCle(
  phrase: string,
  sel: Uint8Array,
  iterations: number,
  signal?: AbortSignal,
): Promise<CryptoKey> {
  const s = sousCrypto();
  const bits = await pbkdf2Annulable(ENCODEUR.encode(phrase), sel, iterations, signal);
  return s.importKey('raw', bits as BufferSource, { name: 'AES-GCM', length: 256 }, false, ['encrypt', 'decrypt']);
}

/** Number of characters as typed (a character outside the BMP counts once). */
export function longueurPhrase(phrase: string): number {
  return [...phrase].length;
}

/**
 * Encrypts the payload under the passphrase with a fresh salt and IV.
 * Refuses a passphrase shorter than 6 characters.
 */
export async function chiffrerSauvegarde(
  payload: unknown,
  phrase: string,
  iterations: number = ITERATIONS_PAR_DEFAUT,
  signal?: AbortSignal,
): Promise<FichierSauvegarde> {
  if (typeof phrase !== 'string' || longueurPhrase(phrase) < LONGUEUR_PHRASE_MIN) {
    throw new Error(MESSAGE_PHRASE_TROP_COURTE);
  }
  const sel = crypto.getRandomValues(new Uint8Array(16));
  const iv = crypto.getRandomValues(new Uint8Array(12));
  const cle = await deriverCle(phrase, sel, iterations, signal);
  const clair = ENCODEUR.encode(JSON.stringify(payload));
  const chiffre = await sousCrypto().encrypt({ name: 'AES-GCM', iv, tagLength: 128 }, cle, clair as BufferSource);
  return {
    version: 1,
    algorithme: 'AES-256-GCM',
    kdf: 'PBKDF2-SHA-256',
    iterations,
    sel,
    iv,
    donnees: new Uint8Array(chiffre),
  };
}

/** An array of integers 0–255 (or bytes already) as bytes; anything else is refused. */
function octets(valeur: unknown, nom: string): Uint8Array {
  if (valeur instanceof Uint8Array) return valeur;
  if (!Array.isArray(valeur)) throw new Error('Sauvegarde illisible : « ' + nom + ' » manque.');
  const o = new Uint8Array(valeur.length);
  for (let i = 0; i < valeur.length; i++) {
    const v = valeur[i];
    if (typeof v !== 'number' || !Number.isInteger(v) || v < 0 || v > 255) {
      throw new Error('Sauvegarde illisible : « ' + nom + ' » contient autre chose que des octets.');
    }
    o[i] = v;
  }
  return o;
}

/**
 * The iteration count of a file: 600000 when missing or zero; a count outside
 * 1 to 6,000,000 is refused before any work (a crafted file could otherwise
 * hold the page for most of an hour).
 */
export function iterationsDuFichier(valeur: unknown): number {
  if (valeur === undefined || valeur === null || valeur === 0) return ITERATIONS_PAR_DEFAUT;
  if (
    typeof valeur !== 'number' ||
    !Number.isSafeInteger(valeur) ||
    valeur < ITERATIONS_MIN ||
    valeur > ITERATIONS_MAX
  ) {
    throw new Error('Sauvegarde illisible : nombre d’itérations invalide.');
  }
  return valeur;
}

/**
 * Decrypts a backup file object (as read by `lireFichierSauvegarde`, or as
 * written by `chiffrerSauvegarde`) and gives the payload, its texts made
 * well-formed. `version`, `algorithme` and `kdf` are not examined. Throws on
 * a wrong passphrase, a damaged file (the tag is checked), a plaintext that
 * is not JSON, or when `signal` aborts.
 */
export async function dechiffrerSauvegarde(
  fichier: FichierLu | FichierSauvegarde,
  phrase: string,
  signal?: AbortSignal,
): Promise<unknown> {
  if (!fichier || typeof fichier !== 'object') throw new Error('Sauvegarde illisible.');
  const f = fichier as FichierLu;
  const iterations = iterationsDuFichier(f.iterations);
  const sel = octets(f.sel, 'sel');
  const iv = octets(f.iv, 'iv');
  const donnees = octets(f.donnees, 'donnees');
  const cle = await deriverCle(String(phrase), sel, iterations, signal);
  const clair = await sousCrypto().decrypt(
    { name: 'AES-GCM', iv: iv as BufferSource, tagLength: 128 },
    cle,
    donnees as BufferSource,
  );
  return rendreBienForme(JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(clair)));
}
