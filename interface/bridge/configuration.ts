// Configuration values of the bridge helpers, in one place.

/** Application name, from which the Documents sub-folder is derived. */
export const NOM_APPLICATION = 'VORELA Kadenzo';

// The package identifier is defined once, with the store it names; it also
// enters the short device identifier.
export { IDENTIFIANT_PAQUET } from '../store';

/** WhatsApp's click-to-chat host (the host's allow-list names the same one). */
export const HOTE_WHATSAPP = 'wa.me';

/**
 * The support line's number (help and about screens, certificates), digits
 * only with the country code: a build setting (`VORELA_NUMERO_SUPPORT`, see
 * the README and vite.config.ts). Records and invitations never go to it.
 */
export const NUMERO_CONTACT_DEFAUT: string = __VORELA_NUMERO_SUPPORT__;

/**
 * Local-storage key of the browser's own device identifier. Changing it gives
 * every browser a new identifier, and so a new short identifier.
 */
export const CLE_IDENTIFIANT_APPAREIL = 'vorela-device-id';

/** Answer of "lire_source_appareil" when the machine has no identifier. */
export const IDENTIFIANT_HOTE_ABSENT = 'POSTE-LOCAL-FALLBACK';

/** Answer of the mobile plug-in when the phone has no identifier. */
export const IDENTIFIANT_MOBILE_ABSENT = 'ANDROID-FALLBACK';

/** How long a browser download keeps its temporary object address. */
export const DELAI_LIBERATION_TELECHARGEMENT_MS = 1500;
