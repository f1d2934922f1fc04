import { spawnSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { MESSAGE_DERIVATION_ANNULEE } from '../crypto';
import {
  MESSAGE_PHRASE_TROP_COURTE,
  chiffrerSauvegarde,
  dechiffrerSauvegarde,
  iterationsDuFichier,
} from './chiffrement';
import {
  lireFichierSauvegarde,
  lireFichierSauvegardeParTranches,
  serialiserFichierSauvegarde,
  type FichierSauvegarde,
} from './format';

const FICHIER_ESSAI: FichierSauvegarde = {
  version: 1,
  algorithme: 'AES-256-GCM',
  kdf: 'PBKDF2-SHA-256',
  iterations: 600000,
  sel: new Uint8Array(16).fill(7),
  iv: new Uint8Array(12).fill(9),
  donnees: new Uint8Array(0),
};

const SCRIPT = join(__dirname, 'essai_croise.py');
const PAYLOAD = {
  application: 'com.vorela.kadenzo_app',
  exporte_le: '2026-12-13T10:00:00.000Z',
  structure: { nomOrganisme: 'Studio Ébène « Brazza »', devise: 'FCFA' },
  ventes_licences_beats: [{ id: 'a1', version_enregistrement: 3, prix_unitaire: 65000, observations: 'Ligne\n2 — ✓' }],
  caisse_beatmaking: [],
};

function texte(f: FichierSauvegarde): string {
  return new TextDecoder().decode(serialiserFichierSauvegarde(f));
}

function python(args: string[], entree?: string): string {
  const r = spawnSync('python3', [SCRIPT, ...args], { input: entree, encoding: 'utf-8', maxBuffer: 64 << 20 });
  if (r.status !== 0) throw new Error(r.stderr);
  return r.stdout;
}

describe('backup file text', () => {
  it('is exactly JSON.stringify with two-space indentation, in the key order, for every array size', () => {
    const cas: [number, number, number][] = [
      [16, 12, 17],
      [0, 1, 300],
      [1, 0, 16],
    ];
    for (const [ns, ni, nd] of cas) {
      const f: FichierSauvegarde = {
        version: 1,
        algorithme: 'AES-256-GCM',
        kdf: 'PBKDF2-SHA-256',
        iterations: 600000,
        sel: Uint8Array.from({ length: ns }, (_, i) => (i * 37) % 256),
        iv: Uint8Array.from({ length: ni }, (_, i) => 255 - i),
        donnees: Uint8Array.from({ length: nd }, (_, i) => (i * 101) % 256),
      };
      const attendu = JSON.stringify({ ...f, sel: [...f.sel], iv: [...f.iv], donnees: [...f.donnees] }, null, 2);
      expect(texte(f)).toBe(attendu);
      const lu = lireFichierSauvegarde(attendu);
      expect([lu.sel, lu.iv, lu.donnees, lu.iterations]).toEqual([f.sel, f.iv, f.donnees, 600000]);
    }
  });

  it('reads what other writers produce and refuses what is not JSON', () => {
    // Compact, spaces, repeated key (the last wins), numbers written otherwise.
    const lu = lireFichierSauvegarde('{"sel":[1,2], "iv" : [ 3 , 4 ],"donnees":[1.0,2e0],"iv":[9],"x":{"y":"]"}}');
    expect(lu.sel).toEqual(new Uint8Array([1, 2]));
    expect(lu.iv).toEqual(new Uint8Array([9]));
    expect(lu.donnees).toEqual([1, 2]);
    expect(lu.x).toEqual({ y: ']' });
    for (const mauvais of ['', '[]', '{"sel":[1,2}', '{"sel":[01]}', '{"a":1} x', '{"a":tru}', '{"sel":[1,]}']) {
      expect(() => lireFichierSauvegarde(mauvais), mauvais).toThrow();
    }
  });

  it('reads a large file in slices, handing the page back, to the same result', async () => {
    const donnees = Uint8Array.from({ length: 300_000 }, (_, i) => (i * 7919) % 256);
    const ecrit = serialiserFichierSauvegarde({ ...FICHIER_ESSAI, donnees });
    let cessions = 0;
    let t = 0;
    const lu = await lireFichierSauvegardeParTranches(
      ecrit,
      async () => void cessions++,
      8,
      () => (t += 5),
    );
    expect(lu).toEqual(lireFichierSauvegarde(ecrit));
    expect(lu.donnees).toEqual(donnees);
    expect(cessions).toBeGreaterThan(3);
    for (const mauvais of ['{"donnees":[1,2}', '{"donnees":[1,2]} x'])
      await expect(lireFichierSauvegardeParTranches(mauvais, async () => {})).rejects.toThrow();
  });
});

describe('chiffrerSauvegarde / dechiffrerSauvegarde', () => {
  it('refuses a passphrase shorter than 6 characters before any work', async () => {
    for (const phrase of ['', 'abcde', '12345']) {
      await expect(chiffrerSauvegarde(PAYLOAD, phrase, 1000)).rejects.toThrow(MESSAGE_PHRASE_TROP_COURTE);
    }
  });

  it('draws a fresh salt and IV: two exports of the same data differ in sel, iv and donnees', async () => {
    const a = await chiffrerSauvegarde(PAYLOAD, 'phrase-secrete', 1000);
    const b = await chiffrerSauvegarde(PAYLOAD, 'phrase-secrete', 1000);
    expect(a.sel).toHaveLength(16);
    expect(a.iv).toHaveLength(12);
    expect(a.donnees.length).toBe(new TextEncoder().encode(JSON.stringify(PAYLOAD)).length + 16);
    expect(a.sel).not.toEqual(b.sel);
    expect(a.iv).not.toEqual(b.iv);
    expect(a.donnees).not.toEqual(b.donnees);
  });

  it('refuses a wrong passphrase, a tampered byte, a sync package and a truncated file', async () => {
    const f = await chiffrerSauvegarde(PAYLOAD, 'phrase-secrete', 1000);
    const lu = lireFichierSauvegarde(texte(f));
    await expect(dechiffrerSauvegarde(lu, 'phrase-secrete')).resolves.toEqual(PAYLOAD);
    await expect(dechiffrerSauvegarde(lu, 'phrase-secretf')).rejects.toThrow();
    const abime = new Uint8Array(f.donnees);
    abime[5] ^= 1;
    await expect(dechiffrerSauvegarde({ ...f, donnees: abime }, 'phrase-secrete')).rejects.toThrow();
    const paquet = { version_format: 1, appareil_emetteur: 'KDZ-1234ABCD', genere_le: '', tables: {}, tombstones: [] };
    await expect(
      dechiffrerSauvegarde(lireFichierSauvegarde(JSON.stringify(paquet, null, 2)), 'phrase-secrete'),
    ).rejects.toThrow();
    await expect(
      dechiffrerSauvegarde({ ...f, donnees: f.donnees.subarray(0, 10) }, 'phrase-secrete'),
    ).rejects.toThrow();
  });
});

describe('what a crafted backup can make the page do', () => {
  it('refuses an iteration count outside 1 to 6,000,000 before deriving anything', async () => {
    const f = await chiffrerSauvegarde(PAYLOAD, 'phrase-secrete', 1000);
    for (const iterations of [4294967295, 6_000_001, -1, 1.5, '1000', Number.MAX_SAFE_INTEGER]) {
      const debut = performance.now();
      await expect(
        dechiffrerSauvegarde({ ...f, iterations } as never, 'phrase-secrete'),
        String(iterations),
      ).rejects.toThrow('nombre d’itérations invalide');
      expect(performance.now() - debut).toBeLessThan(100);
    }
    // The bounds themselves and a missing count keep their meaning.
    expect(iterationsDuFichier(1)).toBe(1);
    expect(iterationsDuFichier(6_000_000)).toBe(6_000_000);
    expect(iterationsDuFichier(undefined)).toBe(600_000);
    expect(iterationsDuFichier(0)).toBe(600_000);
  });

  it('stops a derivation when asked, with nothing decrypted', async () => {
    const f = await chiffrerSauvegarde(PAYLOAD, 'phrase-secrete', 1000);
    const arret = new AbortController();
    arret.abort();
    await expect(dechiffrerSauvegarde(f, 'phrase-secrete', arret.signal)).rejects.toThrow(MESSAGE_DERIVATION_ANNULEE);
  });

  it('gives texts with lone surrogates made well-formed, keys included', async () => {
    // Lone surrogates travel in the encrypted JSON as "\\ud800" escapes.
    const brut = {
      structure: { nomOrganisme: 'Studio \ud800 X' },
      ventes_licences_beats: [{ id: 'a', 'cl\udc00': 'ok 😀 \udbff' }],
    };
    const f = await chiffrerSauvegarde(brut, 'phrase-secrete', 1000);
    expect(await dechiffrerSauvegarde(f, 'phrase-secrete')).toEqual({
      structure: { nomOrganisme: 'Studio \uFFFD X' },
      ventes_licences_beats: [{ id: 'a', 'cl\uFFFD': 'ok 😀 \uFFFD' }],
    });
  });
});

describe('agreement with an independent implementation (Python cryptography)', () => {
  const dossier = mkdtempSync(join(tmpdir(), 'kdz-sauvegarde-'));

  it('a backup written here with 600000 iterations decrypts in Python to the same payload', async () => {
    const f = await chiffrerSauvegarde(PAYLOAD, 'Clé-Studio 2026');
    const chemin = join(dossier, 'ecrite-ici.vorela.json');
    writeFileSync(chemin, serialiserFichierSauvegarde(f));
    expect(JSON.parse(python(['dechiffrer', chemin, 'Clé-Studio 2026']))).toEqual(PAYLOAD);
  });

  it.each([
    ['another iteration count', ['1000']],
    ['no iterations key (600000)', []],
  ])('a file Python writes with %s decrypts here', async (_nom, extra) => {
    const ecrit = python(['chiffrer', 'phrase-python', ...extra], JSON.stringify(PAYLOAD));
    const lu = lireFichierSauvegarde(ecrit);
    expect('iterations' in lu).toBe(extra.length > 0);
    await expect(dechiffrerSauvegarde(lu, 'phrase-python')).resolves.toEqual(PAYLOAD);
  });
});
