import { describe, expect, it } from 'vitest';
import { historiqueNavigateur } from './historiqueNavigateur';

/** A browser history: a stack of states and a cursor, Back and Forward fire popstate. */
function fauxNavigateur(etatInitial: unknown = null) {
  const pile: unknown[] = [etatInitial];
  let i = 0;
  const h = {
    get state() {
      return pile[i];
    },
    pushState(d: unknown) {
      pile.splice(i + 1, pile.length, d);
      i++;
    },
    replaceState(d: unknown) {
      pile[i] = d;
    },
  };
  return { h, pile, position: () => i, aller: (pas: number) => (i += pas) };
}

describe('browser history kept inside the shell', () => {
  it('turns Back into the shell back action and leaves only from the bare dashboard', () => {
    const nav = fauxNavigateur({ autre: 'page' });
    let garde = false;
    let retours = 0;
    const hn = historiqueNavigateur(nav.h, { retour: () => retours++, besoinGarde: () => garde });
    expect(nav.h.state).toEqual({ autre: 'page', vorela: 0 });
    const back = () => {
      nav.aller(-1);
      hn.surPopstate({ state: nav.h.state });
    };

    // Dashboard → module: one entry.
    hn.naviguer();
    garde = true;
    expect(nav.pile).toHaveLength(2);
    // Back while a form asks to stay: the action runs, the guard is re-armed.
    back();
    expect(retours).toBe(1);
    hn.rearmer();
    expect(nav.position()).toBe(1);
    // Back again: the shell reaches the dashboard, nothing is re-armed.
    back();
    garde = false;
    hn.rearmer();
    expect([retours, nav.position()]).toEqual([2, 0]);
  });

  it('treats Forward as no back action', () => {
    const nav = fauxNavigateur();
    let retours = 0;
    const hn = historiqueNavigateur(nav.h, { retour: () => retours++, besoinGarde: () => false });
    hn.naviguer();
    hn.naviguer();
    nav.aller(-1);
    hn.surPopstate({ state: nav.h.state });
    nav.aller(1);
    hn.surPopstate({ state: nav.h.state });
    expect(retours).toBe(1);
    // The next navigation continues from the real depth.
    hn.naviguer();
    expect(nav.h.state).toEqual({ vorela: 3 });
  });
});
