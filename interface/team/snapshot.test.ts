import { beforeEach, describe, expect, it } from 'vitest';
import { baseNeuve } from '../store/outils-test';
import { chargerExemples, enregistrerFiche, restaurerTables, supprimerFiches } from '../store';
import { creerConstructeurSnapshot } from './snapshot';

const source = { structureCourante: () => null, invitationsCourantes: () => [] };
const T = 'ventes_licences_beats';

beforeEach(baseNeuve);

describe('construireSnapshot', () => {
  it('gives after each kind of write the same text as a build from scratch', async () => {
    const construire = creerConstructeurSnapshot(source);
    const premiere = await enregistrerFiche(T, { id: 'b', nom_artiste: 'B' }, 'patron');
    await enregistrerFiche(T, { id: 'd', nom_artiste: 'D' }, 'patron');
    const ecritures: (() => Promise<unknown>)[] = [
      async () => undefined, // nothing changed
      () => enregistrerFiche(T, { id: 'b', nom_artiste: 'B modifié' }, 'awa'),
      () => enregistrerFiche(T, { id: 'a', nom_artiste: 'Nouveau, rangé avant' }, 'awa'),
      () => enregistrerFiche(T, { id: 'c', nom_artiste: 'Formation' }, 'awa', true),
      () => supprimerFiches(T, ['d', 'absent'], 'awa'),
      () => enregistrerFiche(T, { ...premiere, nom_artiste: 'Rejoué' }, 'awa'), // same op_uuid: unchanged
      () => chargerExemples('patron'), // a write that does not say which records
      () => restaurerTables({ [T]: [{ id: 'z', nom_artiste: 'Restauré' }] }, 'patron'),
    ];
    for (const ecrire of ecritures) {
      await construire();
      await ecrire();
      const texte = await construire();
      expect(texte).toBe(await creerConstructeurSnapshot(source)());
    }
    const snap = JSON.parse(await construire());
    expect(Object.keys(snap)).toEqual([
      'app_nom',
      'app_version',
      'identifiant_paquet',
      'structure',
      'comptes',
      'invitations',
      'tables',
      'tombstones',
    ]);
    expect(snap.tables[T].map((f: { id: string }) => f.id)).toEqual(['z']);
  });

  it('keeps store order when records come and go within and across id groups', async () => {
    const construire = creerConstructeurSnapshot(source);
    // Ids sharing their first characters or not, one character long or more.
    const ids = ['f3', 'a', 'ab9', 'ab1', 'b', 'ab', 'f30', 'c7e', 'a0', 'f2', 'ab10', 'c'];
    for (const id of ids.slice(0, 6)) await enregistrerFiche(T, { id, nom_artiste: id }, 'patron');
    await construire();
    const ecritures: (() => Promise<unknown>)[] = [
      ...ids.slice(6).map((id) => () => enregistrerFiche(T, { id, nom_artiste: id }, 'awa')),
      () => supprimerFiches(T, ['ab1', 'b'], 'awa'),
      () => enregistrerFiche(T, { id: 'ab1', nom_artiste: 'revenu' }, 'awa'),
      () => supprimerFiches(T, ['c7e', 'c'], 'awa'), // a whole group emptied
      () => enregistrerFiche(T, { id: 'c5', nom_artiste: 'seul' }, 'awa'),
    ];
    for (const ecrire of ecritures) {
      await ecrire();
      expect(await construire()).toBe(await creerConstructeurSnapshot(source)());
    }
    const snap = JSON.parse(await construire());
    expect(snap.tables[T].map((f: { id: string }) => f.id)).toEqual([
      'a',
      'a0',
      'ab',
      'ab1',
      'ab10',
      'ab9',
      'c5',
      'f2',
      'f3',
      'f30',
    ]);
  });

  it('leaves training records out and gives invitations their expiry in milliseconds', async () => {
    await enregistrerFiche(T, { id: 'f', nom_artiste: 'Formation' }, 'patron', true);
    const construire = creerConstructeurSnapshot({
      structureCourante: () => null,
      invitationsCourantes: () => [{ code: '123456', expire_le: '2026-12-13T10:15:00.000Z' }],
    });
    const snap = JSON.parse(await construire());
    expect(snap.tables[T]).toEqual([]);
    expect(snap.invitations).toEqual([
      { code: '123456', expire_le: '2026-12-13T10:15:00.000Z', expire_le_ms: Date.parse('2026-12-13T10:15:00.000Z') },
    ]);
  });
});
