// Credential hash, text digest, salts and random ids, with their fallbacks
// for pages that run outside a secure context. This folder imports nothing
// of the program's own: the store and access control both build on it.

export {
  ITERATIONS_EMPREINTE,
  OCTETS_SEL,
  deriverEmpreinte,
  deriverEmpreinteNoble,
  deriverEmpreinteWasm,
  deriverEmpreinteWebCrypto,
  genererSelHex,
  nouvelUuid,
  sha256Hex,
  uuidDepuisOctets,
} from './crypto';
export { MESSAGE_DERIVATION_ANNULEE, pbkdf2Annulable } from './pbkdf2Annulable';
