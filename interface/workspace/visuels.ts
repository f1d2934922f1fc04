// Pictures imported on the settings screen (logo, signature, seal): which
// files are accepted and how they become data URLs.

import { octetsEnBase64 } from '../bridge';
/** Largest picture file accepted, in bytes. The picture travels in every backup and Wi-Fi snapshot. */
export const TAILLE_MAX_VISUEL = 1024 * 1024;

export const MESSAGE_VISUEL_ILLISIBLE = 'Impossible de charger ce fichier image.';
export const MESSAGE_VISUEL_IMPORTE = 'Visuel importé et activé pour vos documents A4.';

/** Accepted formats, recognised by their first bytes rather than by the file name. */
export type FormatVisuel = 'image/png' | 'image/jpeg' | 'image/webp';

export function formatVisuel(debut: Uint8Array): FormatVisuel | null {
  const b = debut;
  if (
    b.length >= 8 &&
    b[0] === 0x89 &&
    b[1] === 0x50 &&
    b[2] === 0x4e &&
    b[3] === 0x47 &&
    b[4] === 0x0d &&
    b[5] === 0x0a &&
    b[6] === 0x1a &&
    b[7] === 0x0a
  ) {
    return 'image/png';
  }
  if (b.length >= 3 && b[0] === 0xff && b[1] === 0xd8 && b[2] === 0xff) return 'image/jpeg';
  if (
    b.length >= 12 &&
    String.fromCharCode(b[0], b[1], b[2], b[3]) === 'RIFF' &&
    String.fromCharCode(b[8], b[9], b[10], b[11]) === 'WEBP'
  ) {
    return 'image/webp';
  }
  return null;
}

/** "1,4 Mo" */
function enMo(octets: number): string {
  return (Math.ceil((octets / (1024 * 1024)) * 10) / 10).toString().replace('.', ',') + ' Mo';
}

export function messageVisuelTropLourd(octets: number): string {
  return (
    'Image trop volumineuse (' +
    enMo(octets) +
    ') : la limite est de 1 Mo par visuel. Réduisez-la (par exemple en PNG ou JPEG de 800 pixels de large) puis importez-la de nouveau.'
  );
}

export type ResultatVisuel = { ok: true; dataUrl: string } | { ok: false; message: string };

/**
 * The data URL of a picture file: PNG, JPEG or WebP (by content) of at most
 * 1 MiB. The type in the data URL is the one the content shows.
 */
export function visuelDepuisOctets(octets: Uint8Array): ResultatVisuel {
  if (octets.length > TAILLE_MAX_VISUEL) return { ok: false, message: messageVisuelTropLourd(octets.length) };
  const format = formatVisuel(octets);
  if (!format) return { ok: false, message: MESSAGE_VISUEL_ILLISIBLE };
  return { ok: true, dataUrl: 'data:' + format + ';base64,' + octetsEnBase64(octets) };
}

/** Reads a chosen file and gives its data URL or the message to show. */
export async function lireVisuel(fichier: Blob): Promise<ResultatVisuel> {
  if (fichier.size > TAILLE_MAX_VISUEL) return { ok: false, message: messageVisuelTropLourd(fichier.size) };
  try {
    return visuelDepuisOctets(new Uint8Array(await fichier.arrayBuffer()));
  } catch {
    return { ok: false, message: MESSAGE_VISUEL_ILLISIBLE };
  }
}
