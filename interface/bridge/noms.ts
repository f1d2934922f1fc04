import { sha256 } from '@noble/hashes/sha2.js';
import { bytesToHex, utf8ToBytes } from '@noble/hashes/utils.js';
import { IDENTIFIANT_PAQUET, NOM_APPLICATION } from './configuration';

/**
 * Name of the application's folder in Documents: the name with its accents
 * taken off its letters, every character other than A–Z, a–z, 0–9, space,
 * "_" and "-" removed, then trimmed; "VORELA" when nothing is left.
 */
export function nomDossierApp(nomApplication: string = NOM_APPLICATION): string {
  const nom = nomApplication
    .normalize('NFD')
    .replace(/\p{M}/gu, '')
    .replace(/[^A-Za-z0-9 _-]/g, '')
    .trim();
  return nom || 'VORELA';
}

/**
 * Short device identifier written into sync packages and shown on the home
 * screen: "KDZ-" and the first eight hex digits, upper case, of the SHA-256
 * of "<device identifier>|<package identifier>". Computed without WebCrypto,
 * which a collaborator's browser over plain http does not offer.
 */
export function identifiantCourtAppareil(identifiant: string, identifiantPaquet: string = IDENTIFIANT_PAQUET): string {
  const empreinte = bytesToHex(sha256(utf8ToBytes(`${identifiant}|${identifiantPaquet}`)));
  return 'KDZ-' + empreinte.slice(0, 8).toUpperCase();
}
