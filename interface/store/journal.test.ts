import { createHash } from 'node:crypto';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { module1 } from '../catalogue';
import { comparerEntrees, texteChaine, verifierChaine } from './chaine';
import { enregistrerFiche, supprimerFiches } from './fiches';
import { ajouterJournal, lireJournal, lireJournalRecent, verifierJournal } from './journal';
import { baseNeuve, ecrireBrut, supprimerBrut } from './outils-test';
import type { AuditEntry } from './types';

const T = module1.table;
const ZEROS = '0'.repeat(64);
const sha = (t: string) => createHash('sha256').update(t, 'utf8').digest('hex');

beforeEach(async () => {
  await baseNeuve();
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date('2026-11-29T14:03:07.512Z'));
});
afterEach(() => vi.useRealTimers());

/** n entries one minute apart, through stand-alone appends. */
async function journalDe(n: number): Promise<AuditEntry[]> {
  for (let i = 0; i < n; i++) {
    await ajouterJournal('u' + i, 'ACTION', 'cible' + i, i % 3 === 0 ? '' : 'nb=' + i);
    vi.setSystemTime(Date.now() + 60_000);
  }
  return lireJournal();
}

describe('appending', () => {
  it('links the first entry to 64 zeros and hashes the six parts joined by "|"', async () => {
    const e = await ajouterJournal('proprietaire', 'MAJ_PARAMETRES', 'structure', '');
    expect(e).toMatchObject({ horodatage: '2026-11-29T14:03:07.512Z', hash_precedent: ZEROS, seq: 1 });
    expect(texteChaine(e)).toBe(ZEROS + '|2026-11-29T14:03:07.512Z|proprietaire|MAJ_PARAMETRES|structure|');
    expect(e.hash_courant).toBe(sha(ZEROS + '|2026-11-29T14:03:07.512Z|proprietaire|MAJ_PARAMETRES|structure|'));
    const f = await ajouterJournal('awa', 'ARRET_WIFI_LOCAL', 'serveur_lan', 'arrete');
    expect(f.hash_precedent).toBe(e.hash_courant);
    expect(f.hash_courant).toBe(
      sha([e.hash_courant, f.horodatage, 'awa', 'ARRET_WIFI_LOCAL', 'serveur_lan', 'arrete'].join('|')),
    );
    expect(await lireJournal()).toEqual([e, f]);
  });

  it('keeps the order of appends made in the same millisecond, alone or inside record operations', async () => {
    // The clock stands still: every entry shares one horodatage.
    const travaux: Promise<unknown>[] = [];
    for (let i = 0; i < 30; i++) {
      travaux.push(ajouterJournal('admin', 'ACTE', 'n' + i, ''));
      travaux.push(enregistrerFiche(T, { id: 'f' + (i % 4) }, 'u'));
      if (i % 10 === 0) travaux.push(supprimerFiches(T, ['z' + i], 'u'));
    }
    await Promise.all(travaux);
    const journal = await lireJournal();
    expect(journal.length).toBe(63);
    expect(new Set(journal.map((e) => e.horodatage)).size).toBe(1);
    expect(journal.map((e) => e.seq)).toEqual(Array.from({ length: 63 }, (_, i) => i + 1));
    expect(await verifierJournal()).toEqual({ intact: true, total: 63 });
    const recentes = await lireJournalRecent(5);
    expect(recentes.map((e) => e.seq)).toEqual([63, 62, 61, 60, 59]);
  });

  it('never dates an entry before the previous one when the clock goes back', async () => {
    await ajouterJournal('u', 'A', 'c', '1');
    vi.setSystemTime(new Date('2026-11-29T13:00:00.000Z'));
    await ajouterJournal('u', 'A', 'c', '2');
    vi.setSystemTime(new Date('2026-11-29T15:00:00.000Z'));
    await ajouterJournal('u', 'A', 'c', '3');
    expect((await lireJournal()).map((e) => [e.details, e.horodatage])).toEqual([
      ['1', '2026-11-29T14:03:07.512Z'],
      ['2', '2026-11-29T14:03:07.512Z'],
      ['3', '2026-11-29T15:00:00.000Z'],
    ]);
    expect(await verifierJournal()).toEqual({ intact: true, total: 3 });
  });
});

describe('verifierJournal', () => {
  it('reports an empty journal as intact', async () => {
    expect(await verifierJournal()).toEqual({ intact: true, total: 0 });
  });

  it('reports the position of a changed field of entry k', async () => {
    const journal = await journalDe(8);
    const k = 3;
    const changements: [keyof AuditEntry, string][] = [
      ['utilisateur', 'u4'],
      ['action', 'ACTIOn'],
      ['cible', 'cible3 '],
      ['details', 'nb=4'],
      // One second later, still between its neighbours.
      ['horodatage', journal[k].horodatage.replace(':07.512Z', ':08.512Z')],
      ['hash_courant', journal[k].hash_courant.replace(/^./, (c) => (c === 'a' ? 'b' : 'a'))],
      ['hash_precedent', ZEROS],
    ];
    for (const [champ, valeur] of changements) {
      expect(valeur).not.toBe(journal[k][champ]);
      await ecrireBrut('journal', { ...journal[k], [champ]: valeur });
      expect([champ, await verifierJournal()]).toEqual([champ, { intact: false, total: 8, anomalieIndex: k }]);
      await ecrireBrut('journal', journal[k]);
    }
    expect(await verifierJournal()).toEqual({ intact: true, total: 8 });
  });

  it('reports a deleted entry at its position, and a deleted last entry not at all', async () => {
    const journal = await journalDe(6);
    await supprimerBrut('journal', journal[2].id);
    expect(await verifierJournal()).toEqual({ intact: false, total: 5, anomalieIndex: 2 });
    await ecrireBrut('journal', journal[2]);

    await supprimerBrut('journal', journal[5].id);
    expect(await verifierJournal()).toEqual({ intact: true, total: 5 });
    // The next append links to the entry that is now last.
    const suivante = await ajouterJournal('u', 'A', 'c', '');
    expect(suivante.hash_precedent).toBe(journal[4].hash_courant);
    expect(await verifierJournal()).toEqual({ intact: true, total: 6 });
  });

  it('verifies 250 entries while the screen reads the 80 newest, newest first', async () => {
    const journal = await journalDe(250);
    expect(await verifierJournal()).toEqual({ intact: true, total: 250 });
    const recentes = await lireJournalRecent();
    expect(recentes.length).toBe(80);
    expect(recentes).toEqual(journal.slice(170).reverse());
  });
});

describe('chain functions', () => {
  it('orders by horodatage, then by append position', () => {
    const e = (horodatage: string, seq: number) => ({ horodatage, seq });
    const triees = [
      e('2026-01-01T00:00:00.001Z', 2),
      e('2026-01-01T00:00:00.000Z', 9),
      e('2026-01-01T00:00:00.001Z', 1),
    ].sort(comparerEntrees);
    expect(triees).toEqual([
      e('2026-01-01T00:00:00.000Z', 9),
      e('2026-01-01T00:00:00.001Z', 1),
      e('2026-01-01T00:00:00.001Z', 2),
    ]);
  });

  it('finds entries put out of order', async () => {
    const journal = await journalDe(4);
    expect(verifierChaine(journal)).toEqual({ intact: true, total: 4 });
    expect(verifierChaine([journal[0], journal[2], journal[1], journal[3]])).toEqual({
      intact: false,
      total: 4,
      anomalieIndex: 1,
    });
    expect(verifierChaine(journal.slice(1))).toEqual({ intact: false, total: 3, anomalieIndex: 0 });
  });
});
