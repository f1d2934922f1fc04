// Backup files keep their format: a file written by an earlier build
// (fixtures/, made before the writer and reader were moved) still restores,
// and a file written today has the same text layout and decrypts with a
// plain JSON reader and WebCrypto, as an earlier reader does it.
import { beforeEach, expect, it } from 'vitest';
import { readFileSync } from 'node:fs';
import { TABLES_MODULES } from '../catalogue';
import { lireToutesFiches, restaurerTables } from '../store';
import { baseNeuve, tout } from '../store/outils-test';
import { exporterSauvegarde, restaurerSauvegarde } from './sauvegarde';

const PHRASE = 'phrase-de-fixture';
const FIXTURE = new Uint8Array(readFileSync(new URL('./fixtures/sauvegarde-1000.vorela.json', import.meta.url)));

// The text with every number replaced, so that two files compare by layout.
const gabarit = (octets: Uint8Array) => new TextDecoder().decode(octets).replace(/\d+/g, '0');

async function dechiffrerCommeAvant(octets: Uint8Array): Promise<any> {
  const f = JSON.parse(new TextDecoder().decode(octets));
  const cle = await crypto.subtle.deriveKey(
    { name: 'PBKDF2', hash: 'SHA-256', salt: new Uint8Array(f.sel), iterations: f.iterations },
    await crypto.subtle.importKey('raw', new TextEncoder().encode(PHRASE), 'PBKDF2', false, ['deriveKey']),
    { name: 'AES-GCM', length: 256 },
    false,
    ['decrypt'],
  );
  const clair = await crypto.subtle.decrypt(
    { name: 'AES-GCM', iv: new Uint8Array(f.iv) },
    cle,
    new Uint8Array(f.donnees),
  );
  return JSON.parse(new TextDecoder().decode(clair));
}

beforeEach(baseNeuve);

it('restores a backup file written by an earlier build, and writes the same format back', async () => {
  const r = await restaurerSauvegarde(FIXTURE, PHRASE, 'patron', () => {});
  expect(r).toMatchObject({ ok: true, message: 'Sauvegarde restaurée : 5 module(s), 5 fiche(s).' });
  const [t0, , , , t4] = TABLES_MODULES;
  expect(await tout(t0)).toMatchObject([{ id: 'fiche-0', libelle: 'Fiche « 0 » — Studio Ébène · 25 000 FCFA' }]);
  expect(await tout(t4)).toMatchObject([{ id: 'fiche-4', version_enregistrement: 5, est_formation: true }]);
  expect(r.ok && r.structure?.nomOrganisme).toBe('Studio Ébène');

  const avant = await dechiffrerCommeAvant(FIXTURE);
  let ecrit = new Uint8Array();
  const issue = await exporterSauvegarde(
    PHRASE,
    avant.structure,
    () => {},
    {
      lireToutesFiches,
      restaurerTables,
      async enregistrerFichierEnMorceaux(nom, _mime, morceaux) {
        const tous = [...morceaux];
        ecrit = new Uint8Array(tous.reduce((s, m) => s + m.length, 0));
        tous.reduce((p, m) => (ecrit.set(m, p), p + m.length), 0);
        return { ok: true, chemin: '/d/' + nom, message: 'Fichier enregistré dans : /d/' + nom };
      },
    },
    1000,
  );
  expect(issue).toMatchObject({ fermer: true });
  expect(gabarit(ecrit)).toBe(gabarit(FIXTURE));
  const apres = await dechiffrerCommeAvant(ecrit);
  expect({ ...apres, exporte_le: '' }).toEqual({ ...avant, exporte_le: '' });
});
