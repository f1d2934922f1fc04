import { beforeEach, describe, expect, it } from 'vitest';
import { TABLES_MODULES } from '../catalogue';
import { lireJournal, lireToutesFiches, restaurerTables, structureParDefaut, verifierJournal } from '../store';
import { baseNeuve, ecrireBrut, ligne, tout } from '../store/outils-test';
import { chiffrerSauvegarde } from './chiffrement';
import { lireFichierSauvegarde, serialiserFichierSauvegarde } from './format';
import {
  MESSAGE_RESTAURATION_IMPOSSIBLE,
  construirePayload,
  exporterSauvegarde,
  restaurerSauvegarde,
} from './sauvegarde';

const [T1, T2, T3, T4, T5] = TABLES_MODULES;

function fiche(id: string, extra: object = {}) {
  return {
    id,
    op_uuid: 'op-' + id,
    version_enregistrement: 2,
    cree_le: 'c',
    modifie_le: 'm',
    est_exemple: false,
    est_formation: false,
    ...extra,
  };
}

async function fichierDe(payload: unknown, phrase = 'phrase-secrete'): Promise<Uint8Array> {
  return serialiserFichierSauvegarde(await chiffrerSauvegarde(payload, phrase, 1000));
}

async function etatStore() {
  return {
    tables: await lireToutesFiches(),
    structure: await ligne('parametres', 'structure'),
    journal: (await lireJournal()).length,
  };
}

const etapes: string[] = [];
const etape = (t: string) => void etapes.push(t);

beforeEach(async () => {
  await baseNeuve();
  etapes.length = 0;
  for (const t of TABLES_MODULES) await ecrireBrut(t, fiche('local-' + t));
});

describe('backup export', () => {
  it('carries every record of the five tables (training and examples included) and the settings, then saves in pieces', async () => {
    await ecrireBrut(T1, fiche('formation', { est_formation: true }));
    const structure = { ...structureParDefaut(), nomOrganisme: 'Studio Ébène' };
    const payload = await construirePayload(structure, { lireToutesFiches }, new Date('2026-12-13T10:00:00.000Z'));
    expect(Object.keys(payload)).toEqual(['application', 'exporte_le', 'structure', ...TABLES_MODULES]);
    expect(payload.application).toBe('com.vorela.kadenzo_app');
    expect((payload[T1] as unknown[]).length).toBe(2);

    const enregistres: { nom: string; octets: Uint8Array }[] = [];
    const r = await exporterSauvegarde(
      'phrase-secrete',
      structure,
      etape,
      {
        lireToutesFiches,
        restaurerTables,
        async enregistrerFichierEnMorceaux(nom, _mime, morceaux) {
          const tous = [...morceaux];
          const octets = new Uint8Array(tous.reduce((n, m) => n + m.length, 0));
          let pos = 0;
          for (const m of tous) octets.set(m, (pos += m.length) - m.length);
          enregistres.push({ nom, octets });
          return { ok: true, chemin: '/d/' + nom, message: 'Fichier enregistré dans : /d/' + nom };
        },
      },
      1000,
    );
    expect(r).toEqual({
      fermer: true,
      message: expect.stringMatching(
        /^Sauvegarde chiffrée AES-256-GCM créée\. Fichier enregistré dans : \/d\/kdz-sauvegarde-\d{13}\.vorela\.json$/,
      ),
    });
    expect(etapes).toContain('Chiffrement…');
    expect(enregistres[0].nom).toMatch(/^kdz-sauvegarde-\d+\.vorela\.json$/);
    const restaure = await restaurerSauvegarde(enregistres[0].octets, 'phrase-secrete', 'patron', etape);
    expect(restaure).toMatchObject({ ok: true, message: 'Sauvegarde restaurée : 5 module(s), 6 fiche(s).' });
  });

  it('reports a refused save alone, closing the dialog', async () => {
    const r = await exporterSauvegarde(
      'phrase-secrete',
      structureParDefaut(),
      etape,
      {
        lireToutesFiches,
        restaurerTables,
        enregistrerFichierEnMorceaux: async () => ({
          ok: false,
          message: "Échec d'enregistrement Windows : disque plein",
        }),
      },
      1000,
    );
    expect(r).toEqual({ fermer: true, message: "Échec d'enregistrement Windows : disque plein" });
  });
});

describe('backup restore', () => {
  it('replaces the tables the payload holds, keeps the others, and restores the settings', async () => {
    await ecrireBrut('comptes', { id: 'c1', identifiant: 'patron' });
    const payload = {
      application: 'com.vorela.kadenzo_app',
      structure: { nomOrganisme: 'Autre Studio' },
      [T1]: [fiche('a'), fiche('b', { version_enregistrement: 7 })],
      [T3]: [],
      [T4]: 'pas un tableau',
    };
    const r = await restaurerSauvegarde(await fichierDe(payload), 'phrase-secrete', 'patron', etape);
    expect(r).toMatchObject({ ok: true, message: 'Sauvegarde restaurée : 2 module(s), 2 fiche(s).' });
    if (!r.ok) return;
    expect(r.structure).toMatchObject({ nomOrganisme: 'Autre Studio', villeSignature: 'Brazzaville' });
    const tables = await lireToutesFiches();
    expect(tables[T1].map((f) => [f.id, f.version_enregistrement])).toEqual([
      ['a', 2],
      ['b', 7],
    ]);
    expect(tables[T3]).toEqual([]);
    for (const t of [T2, T4, T5]) expect(tables[t].map((f) => f.id)).toEqual(['local-' + t]);
    expect(await tout('comptes')).toHaveLength(1);
    const [derniere] = (await lireJournal()).slice(-1);
    expect([derniere.action, derniere.cible, derniere.details]).toEqual([
      'RESTAURATION_SAUVEGARDE',
      'base_locale',
      'tables=2;lignes=2',
    ]);
    expect(etapes).toEqual(['Lecture du fichier…', 'Déchiffrement…', 'Restauration de 2 module(s), 2 fiche(s)…']);
  });

  it('refuses, changing nothing, a wrong passphrase, a tampered file, a sync package, non-JSON and a record without id', async () => {
    const bon = await fichierDe({ [T1]: [fiche('x')] });
    const abime = bon.slice();
    abime[abime.length - 10] = abime[abime.length - 10] === 0x31 ? 0x32 : 0x31; // a digit of donnees
    const paquet = new TextEncoder().encode(
      JSON.stringify({ version_format: 1, tables: { [T1]: [fiche('x')] }, tombstones: [] }, null, 2),
    );
    const sansId = await fichierDe({ [T1]: [fiche('x')], [T2]: [{ nom: 'sans id' }] });
    const cas: [string, Uint8Array | string, string][] = [
      ['one character off', bon, 'phrase-secretE'],
      ['tampered byte', abime, 'phrase-secrete'],
      ['sync package', paquet, 'phrase-secrete'],
      ['not JSON', 'ceci n’est pas du JSON', 'phrase-secrete'],
      ['record without id', sansId, 'phrase-secrete'],
    ];
    const avant = await etatStore();
    for (const [nom, contenu, phrase] of cas) {
      expect(await restaurerSauvegarde(contenu, phrase, 'patron', etape), nom).toEqual({
        ok: false,
        erreur: MESSAGE_RESTAURATION_IMPOSSIBLE,
      });
    }
    expect(await etatStore()).toEqual(avant);
    expect((await verifierJournal()).intact).toBe(true);
    expect(lireFichierSauvegarde(bon).donnees).toBeInstanceOf(Uint8Array);
  });
});
