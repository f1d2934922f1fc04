import { describe, expect, it } from 'vitest';
import { demanderStockagePersistant, lireEtatStockage } from './stockage';

describe('persistent storage of the store', () => {
  it.each([
    ['an engine without the API', undefined, null, 0],
    ['already persistent', { persisted: async () => true, persist: async () => false }, true, 0],
    ['granted on request', { persisted: async () => false, persist: async () => true }, true, 1],
    ['refused', { persisted: async () => false, persist: async () => false }, false, 1],
    ['a request that throws', { persist: async () => Promise.reject(new Error('x')) }, null, 1],
  ])('%s', async (_cas, api, attendu, demandes) => {
    let n = 0;
    const g = api && { ...api, persist: async () => (n++, api.persist()) };
    expect(await demanderStockagePersistant(g as any)).toBe(attendu);
    expect(n).toBe(demandes);
  });

  it('tells how much room the store takes, where the engine says', async () => {
    expect(
      await lireEtatStockage({
        persisted: async () => true,
        estimate: async () => ({ usage: 2048, quota: 1e9 }),
      } as any),
    ).toEqual({
      persistant: true,
      utilise: 2048,
      quota: 1e9,
    });
    expect(await lireEtatStockage(undefined)).toEqual({ persistant: null, utilise: null, quota: null });
  });
});
