import { describe, expect, it } from 'vitest';
import { contenuDiffere, fusionnerParVersion } from './fusion';

const base = {
  id: 'f1',
  op_uuid: 'op-a',
  modifie_le: '2026-01-01T00:00:00.000Z',
  version_enregistrement: 3,
  prix_unitaire: 65000,
};

describe('fusionnerParVersion', () => {
  const cas: [string, object | undefined, object, 'ajoutes' | 'remplaces' | 'conflits' | 'rien'][] = [
    ['no local record → add', undefined, base, 'ajoutes'],
    ['higher incoming version → replace', base, { ...base, version_enregistrement: 4 }, 'remplaces'],
    ['equal versions, different amount → conflict', base, { ...base, prix_unitaire: 70000 }, 'conflits'],
    ['equal versions, field on one side only → conflict', base, { ...base, observations: 'x' }, 'conflits'],
    [
      'equal versions, only modifie_le and op_uuid differ → nothing',
      base,
      { ...base, op_uuid: 'op-b', modifie_le: '2026-02-02T00:00:00.000Z' },
      'rien',
    ],
    [
      'equal versions, key order differs → nothing',
      base,
      { prix_unitaire: 65000, version_enregistrement: 3, id: 'f1', op_uuid: 'op-a', modifie_le: base.modifie_le },
      'rien',
    ],
    ['lower incoming version → nothing', base, { ...base, version_enregistrement: 2, prix_unitaire: 1 }, 'rien'],
    ['missing versions count as 1', { id: 'f1', a: 1 }, { id: 'f1', a: 2, version_enregistrement: 1 }, 'conflits'],
  ];
  it.each(cas)('%s', (_nom, local, entrant, attendu) => {
    const r = fusionnerParVersion(local ? [local as never] : [], [entrant as never], 'ventes_licences_beats');
    const tailles = { ajoutes: r.ajoutes.length, remplaces: r.remplaces.length, conflits: r.conflits.length };
    expect(tailles).toEqual({
      ajoutes: attendu === 'ajoutes' ? 1 : 0,
      remplaces: attendu === 'remplaces' ? 1 : 0,
      conflits: attendu === 'conflits' ? 1 : 0,
    });
    if (attendu === 'conflits') {
      expect(r.conflits[0]).toEqual({
        table: 'ventes_licences_beats',
        id: 'f1',
        local,
        distant: entrant,
        source: 'paquet',
      });
    }
  });

  it('keeps package order and compares nested values by content', () => {
    const locales = [{ id: 'b', version_enregistrement: 1, n: { x: 1, y: [1, 2] } }];
    const r = fusionnerParVersion(
      locales,
      [
        { id: 'c', version_enregistrement: 1 },
        { id: 'b', version_enregistrement: 1, n: { y: [1, 2], x: 1 } },
        { id: 'a', version_enregistrement: 1 },
      ],
      't',
    );
    expect(r.ajoutes.map((f) => f.id)).toEqual(['c', 'a']);
    expect(r.conflits).toEqual([]);
    expect(contenuDiffere({ a: [1, 2] }, { a: [2, 1] })).toBe(true);
  });
});
