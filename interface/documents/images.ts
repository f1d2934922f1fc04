// The PDF engine embeds PNG and JPEG pictures only. A picture stored in
// another format the settings accept (WebP) is redrawn as PNG in the page
// before rendering; one that cannot be redrawn is left out of the PDF, as if
// its flag were off, rather than making every document fail.

import { base64EnOctets } from '../bridge';
import type { OrganisationSettings } from '../store';
import type { DocumentRequest } from './types';

const CHAMPS_IMAGES = ['logoDataUrl', 'signatureDataUrl', 'cachetDataUrl'] as const;

export function imageCompatiblePdf(dataUrl: string): boolean {
  return /^data:image\/(png|jpe?g);base64,/i.test(dataUrl);
}

const conversions = new Map<string, Promise<string | undefined>>();

async function redessinerEnPng(dataUrl: string): Promise<string | undefined> {
  if (typeof document === 'undefined' || typeof createImageBitmap !== 'function') return undefined;
  try {
    // Decoded here: the page's policy lets no data: address be fetched.
    const m = /^data:([^;,]+);base64,(.*)$/s.exec(dataUrl);
    if (!m) return undefined;
    const blob = new Blob([base64EnOctets(m[2].replace(/\s/g, '')) as Uint8Array<ArrayBuffer>], { type: m[1] });
    const image = await createImageBitmap(blob);
    const toile = document.createElement('canvas');
    toile.width = image.width;
    toile.height = image.height;
    toile.getContext('2d')?.drawImage(image, 0, 0);
    image.close();
    const png = toile.toDataURL('image/png');
    return imageCompatiblePdf(png) ? png : undefined;
  } catch {
    return undefined;
  }
}

function convertir(dataUrl: string): Promise<string | undefined> {
  let c = conversions.get(dataUrl);
  if (!c) {
    c = redessinerEnPng(dataUrl);
    conversions.set(dataUrl, c);
  }
  return c;
}

/** The request with its pictures in formats the engine embeds. */
export async function avecImagesPdf(r: DocumentRequest): Promise<DocumentRequest> {
  let structure: OrganisationSettings | undefined;
  for (const champ of CHAMPS_IMAGES) {
    const valeur = r.structure[champ];
    if (typeof valeur !== 'string' || valeur.trim() === '' || imageCompatiblePdf(valeur)) continue;
    structure ??= { ...r.structure };
    structure[champ] = await convertir(valeur);
  }
  return structure ? { ...r, structure } : r;
}
