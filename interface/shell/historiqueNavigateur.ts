// The browser's own history (its Back button, a mouse's back button) kept
// inside the program. Each navigation of the shell pushes a browser entry
// marked with its depth; a Back press pops one and runs the shell's back
// action instead of leaving the page. When that action did not lead back to
// the bare dashboard (a dialog asked to stay, a sub-view closed, a menu
// shut) and no entry of ours is left to pop, a guard entry is pushed again,
// so the next Back press is ours too. Only from the dashboard, with nothing
// left to go back to, does Back leave the page.

/** What of `History` this needs (a test passes its own). */
export interface HistoriqueMinimal {
  readonly state: unknown;
  pushState(data: unknown, unused: string): void;
  replaceState(data: unknown, unused: string): void;
}

const CLE = 'vorela';

function profondeurDe(etat: unknown): number {
  const n = etat && typeof etat === 'object' ? (etat as Record<string, unknown>)[CLE] : undefined;
  return typeof n === 'number' && Number.isSafeInteger(n) && n >= 0 ? n : 0;
}

export interface HistoriqueNavigateur {
  /** A navigation of the shell: one more browser entry. */
  naviguer(): void;
  /** After a back action has settled: re-arms a guard entry if the shell still has somewhere to go back to. */
  rearmer(): void;
  /** Handler of the window's `popstate`. */
  surPopstate(e: { state: unknown }): void;
}

export function historiqueNavigateur(
  h: HistoriqueMinimal,
  options: { retour: () => void; besoinGarde: () => boolean },
): HistoriqueNavigateur {
  // The page's own entry is depth 0 (whatever another page left there).
  let profondeur = profondeurDe(h.state);
  if (profondeur === 0) h.replaceState({ ...(typeof h.state === 'object' ? (h.state as object) : {}), [CLE]: 0 }, '');

  const pousser = () => {
    profondeur += 1;
    h.pushState({ [CLE]: profondeur }, '');
  };

  return {
    naviguer: pousser,
    rearmer() {
      if (profondeur === 0 && options.besoinGarde()) pousser();
    },
    surPopstate(e) {
      const suivante = profondeurDe(e.state);
      const avant = suivante > profondeur;
      profondeur = suivante;
      // Forward only moves the marker: the shell has no forward history.
      if (!avant) options.retour();
    },
  };
}
