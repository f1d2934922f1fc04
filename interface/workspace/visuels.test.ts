import { describe, expect, it } from 'vitest';
import { MESSAGE_VISUEL_ILLISIBLE, TAILLE_MAX_VISUEL, lireVisuel, visuelDepuisOctets } from './visuels';

const PNG = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13];
const JPEG = [0xff, 0xd8, 0xff, 0xe0, 0, 16];
const WEBP = [...'RIFF']
  .map((c) => c.charCodeAt(0))
  .concat(
    [36, 0, 0, 0],
    [...'WEBPVP8 '].map((c) => c.charCodeAt(0)),
  );

describe('picture import', () => {
  it.each([
    ['PNG', PNG, 'data:image/png;base64,'],
    ['JPEG', JPEG, 'data:image/jpeg;base64,'],
    ['WebP', WEBP, 'data:image/webp;base64,'],
  ])('reads a %s file by its content', (_nom, octets, debut) => {
    const r = visuelDepuisOctets(new Uint8Array(octets));
    expect(r.ok && r.dataUrl.startsWith(debut)).toBe(true);
    if (r.ok)
      expect(Uint8Array.from(atob(r.dataUrl.slice(debut.length)), (c) => c.charCodeAt(0))).toEqual(
        new Uint8Array(octets),
      );
  });

  it('refuses other content whatever the file is called', () => {
    const r = visuelDepuisOctets(new TextEncoder().encode('<svg xmlns="http://www.w3.org/2000/svg"/>'));
    expect(r).toEqual({ ok: false, message: MESSAGE_VISUEL_ILLISIBLE });
  });

  it('refuses a file over 1 MiB and says its size', async () => {
    const gros = new Uint8Array(TAILLE_MAX_VISUEL + 300 * 1024);
    gros.set(PNG);
    const r = await lireVisuel(new Blob([gros]));
    expect(r.ok).toBe(false);
    if (!r.ok) expect(r.message).toMatch(/^Image trop volumineuse \(1,3 Mo\) : la limite est de 1 Mo par visuel\./);
    const limite = new Uint8Array(TAILLE_MAX_VISUEL);
    limite.set(PNG);
    expect((await lireVisuel(new Blob([limite]))).ok).toBe(true);
  });
});
