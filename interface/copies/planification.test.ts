import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DELAI_CALME_MS, INTERVALLE_COPIES_MS, PERIODE_SURVEILLANCE_MS, PlanCopies } from './planification';

const MINUTE = 60_000;

// A planner over a fake store generation and a fake host, on fake time.
function banc(options: { derniere?: number | null; echoue?: () => boolean } = {}) {
  let generation = 0;
  const copies: number[] = [];
  const echecs: string[] = [];
  const plan = new PlanCopies({
    generation: () => generation,
    copier: async () => {
      if (options.echoue?.()) throw new Error('disque plein');
      copies.push(Date.now());
    },
    derniereCopie: async () => (options.derniere === undefined ? null : options.derniere),
    signalerEchec: (m) => echecs.push(m),
  });
  return {
    plan,
    copies,
    echecs,
    changer: () => void generation++,
  };
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date(2026, 11, 14, 9, 0));
});
afterEach(() => vi.useRealTimers());

describe('when automatic copies are taken', () => {
  it.each([
    ['no copy yet', null, 1],
    ['a copy of yesterday', new Date(2026, 11, 13, 23, 59).getTime(), 1],
    ['a copy of this morning', new Date(2026, 11, 14, 7, 0).getTime(), 0],
  ])('at a session opening with %s', async (_cas, derniere, attendues) => {
    const b = banc({ derniere });
    await b.plan.ouvertureSession();
    expect(b.copies).toHaveLength(attendues);
  });

  it('after a calm following changes, then at most every ten minutes while they go on', async () => {
    const b = banc();
    b.plan.demarrer();
    b.changer();
    await vi.advanceTimersByTimeAsync(PERIODE_SURVEILLANCE_MS + DELAI_CALME_MS);
    expect(b.copies).toHaveLength(1);
    // A save every minute for half an hour: a copy every ten minutes.
    for (let i = 0; i < 30; i++) {
      b.changer();
      await vi.advanceTimersByTimeAsync(MINUTE);
    }
    expect(b.copies).toHaveLength(4);
    const ecarts = b.copies.slice(1).map((t, i) => t - b.copies[i]);
    expect(Math.min(...ecarts)).toBeGreaterThanOrEqual(INTERVALLE_COPIES_MS);
    // Nothing changes any more: nothing more is copied.
    await vi.advanceTimersByTimeAsync(60 * MINUTE);
    expect(b.copies).toHaveLength(4);
    b.plan.arreter();
  });

  it('never while an import or a restore runs; the copy follows it', async () => {
    const b = banc();
    b.plan.demarrer();
    const reprendre = b.plan.suspendre();
    b.changer();
    await vi.advanceTimersByTimeAsync(PERIODE_SURVEILLANCE_MS + DELAI_CALME_MS);
    await b.plan.copierMaintenant(); // sharing stopped meanwhile
    expect(b.copies).toHaveLength(0);
    reprendre();
    await vi.advanceTimersByTimeAsync(0);
    expect(b.copies).toHaveLength(1);
    b.plan.arreter();
  });

  it('a copy asked for while one runs is taken after it, and the request resolves only then', async () => {
    let finir: () => void = () => {};
    let n = 0;
    const plan = new PlanCopies({
      generation: () => 0,
      copier: () => new Promise<void>((ok) => ((finir = ok), n++)),
      derniereCopie: async () => null,
      signalerEchec: () => {},
    });
    const premiere = plan.copierMaintenant();
    let fini = false;
    const seconde = plan.copierMaintenant().then(() => (fini = true));
    expect(n).toBe(1);
    finir();
    await premiere;
    await vi.advanceTimersByTimeAsync(0);
    expect([n, fini]).toEqual([2, false]);
    finir();
    await seconde;
    expect(fini).toBe(true);
  });

  it('reports a failure once, and tries again at the next occasion', async () => {
    let panne = true;
    const b = banc({ echoue: () => panne });
    b.plan.demarrer();
    for (let i = 0; i < 3; i++) {
      b.changer();
      await vi.advanceTimersByTimeAsync(INTERVALLE_COPIES_MS + DELAI_CALME_MS);
    }
    expect(b.echecs).toEqual(['disque plein']);
    panne = false;
    await vi.advanceTimersByTimeAsync(INTERVALLE_COPIES_MS + DELAI_CALME_MS);
    expect(b.copies).toHaveLength(1);
    // A new failure after a success is reported again.
    panne = true;
    b.changer();
    await vi.advanceTimersByTimeAsync(INTERVALLE_COPIES_MS + DELAI_CALME_MS);
    expect(b.echecs).toHaveLength(2);
    b.plan.arreter();
  });
});
