import { webcrypto } from 'node:crypto';
import { describe, expect, it } from 'vitest';
import {
  deriverEmpreinte,
  deriverEmpreinteNoble,
  deriverEmpreinteWasm,
  deriverEmpreinteWebCrypto,
  genererSelHex,
  nouvelUuid,
  sha256Hex,
  uuidDepuisOctets,
} from './crypto';

const subtle = webcrypto.subtle as unknown as SubtleCrypto;
const hex = (t: string) => Buffer.from(t, 'utf8').toString('hex');

// PBKDF2-HMAC-SHA-256, first 32 bytes of the published outputs:
// RFC 7914 §11 ("passwd"/"salt", c=1) and the widely used
// "password"/"salt" vectors (c=1, 2, 4096).
const VECTEURS = [
  { secret: 'passwd', sel: 'salt', c: 1, attendu: '55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc' },
  {
    secret: 'password',
    sel: 'salt',
    c: 1,
    attendu: '120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b',
  },
  {
    secret: 'password',
    sel: 'salt',
    c: 2,
    attendu: 'ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43',
  },
  {
    secret: 'password',
    sel: 'salt',
    c: 4096,
    attendu: 'c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a',
  },
];

describe('deriverEmpreinte', () => {
  it.each(VECTEURS)('gives the published vector on both paths ($secret, c=$c)', async ({ secret, sel, c, attendu }) => {
    expect(await deriverEmpreinteNoble(secret, hex(sel), c)).toBe(attendu);
    expect(await deriverEmpreinteWebCrypto(subtle, secret, hex(sel), c)).toBe(attendu);
    expect(await deriverEmpreinteWasm(secret, hex(sel), c)).toBe(attendu);
    expect(await deriverEmpreinte(secret, hex(sel), c)).toBe(attendu);
  });

  it('agrees between the two paths on PINs, accents, blanks and the empty secret', async () => {
    const sel = 'a3f09c11d2e84b7766554433221100ff';
    // 64 and 65 bytes: the longest key used as it is and the first one hashed.
    for (const secret of ['123456', ' 123456 ', 'Kadénzo « Brazza » ✓', '', 'p'.repeat(64), 'p'.repeat(65)]) {
      const noble = await deriverEmpreinteNoble(secret, sel, 1000);
      expect(noble).toMatch(/^[0-9a-f]{64}$/);
      expect(await deriverEmpreinteWebCrypto(subtle, secret, sel, 1000)).toBe(noble);
      expect(await deriverEmpreinteWasm(secret, sel, 1000)).toBe(noble);
    }
    // Salts that end on either side of a block boundary inside the first round.
    for (const octets of [0, 55, 56, 64, 200]) {
      const long = 'ab'.repeat(octets);
      expect(await deriverEmpreinteWasm('123456', long, 3)).toBe(await deriverEmpreinteNoble('123456', long, 3));
    }
    // The secret is used exactly as typed: no trimming.
    expect(await deriverEmpreinte(' 123456', sel, 10)).not.toBe(await deriverEmpreinte('123456', sel, 10));
    // Upper-case salt digits name the same bytes.
    expect(await deriverEmpreinte('123456', sel.toUpperCase(), 10)).toBe(await deriverEmpreinte('123456', sel, 10));
  });

  it('agrees between the two paths at the full 600000 iterations', async () => {
    const sel = '00112233445566778899aabbccddeeff';
    const web = await deriverEmpreinteWebCrypto(subtle, '482915', sel);
    expect(await deriverEmpreinteNoble('482915', sel)).toBe(web);
    expect(await deriverEmpreinteWasm('482915', sel)).toBe(web);
    expect(await deriverEmpreinte('482915', sel)).toBe(web);
  }, 20_000);

  it('refuses a salt that is not hex and a bad iteration count', async () => {
    for (const sel of ['abc', 'zz', '0x12']) {
      await expect(deriverEmpreinte('123456', sel, 1)).rejects.toThrow('Sel hexadécimal invalide.');
    }
    for (const c of [0, -1, 1.5, Number.NaN]) {
      await expect(deriverEmpreinte('123456', 'aa', c)).rejects.toThrow("Nombre d'itérations PBKDF2 invalide.");
    }
  });
});

describe('sha256Hex', () => {
  it('matches the published digests and WebCrypto on UTF-8 text', async () => {
    expect(sha256Hex('')).toBe('e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855');
    expect(sha256Hex('abc')).toBe('ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad');
    for (const texte of [
      '0'.repeat(64) + '|2026-11-29T14:03:07.512Z|proprietaire|CREATION|t:x|',
      'Opérateur « é » — ·',
      'x'.repeat(1000),
    ]) {
      const web = Buffer.from(await subtle.digest('SHA-256', new TextEncoder().encode(texte))).toString('hex');
      expect(sha256Hex(texte)).toBe(web);
    }
  });
});

describe('random helpers', () => {
  it('gives salts of the asked size in lower-case hex, different each time', () => {
    expect(genererSelHex()).toMatch(/^[0-9a-f]{32}$/);
    expect(genererSelHex(4)).toMatch(/^[0-9a-f]{8}$/);
    expect(genererSelHex(0)).toBe('');
    expect(genererSelHex(70000)).toHaveLength(140000);
    expect(genererSelHex()).not.toBe(genererSelHex());
    expect(() => genererSelHex(-1)).toThrow('Taille de sel invalide.');
  });

  it('gives version 4 UUIDs with and without crypto.randomUUID', () => {
    const v4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;
    expect(uuidDepuisOctets(new Uint8Array(16).fill(0xff))).toBe('ffffffff-ffff-4fff-bfff-ffffffffffff');
    expect(uuidDepuisOctets(new Uint8Array(16))).toBe('00000000-0000-4000-8000-000000000000');
    const randomUUID = globalThis.crypto.randomUUID;
    try {
      // An insecure context (http:// on a LAN address) has no randomUUID.
      Object.defineProperty(globalThis.crypto, 'randomUUID', { value: undefined, configurable: true });
      const vus = new Set(Array.from({ length: 200 }, () => nouvelUuid()));
      expect(vus.size).toBe(200);
      for (const u of vus) expect(u).toMatch(v4);
    } finally {
      Object.defineProperty(globalThis.crypto, 'randomUUID', { value: randomUUID, configurable: true });
    }
    expect(nouvelUuid()).toMatch(v4);
  });
});
