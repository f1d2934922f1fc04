// Long writes to the store (a restore, an import) hold the automatic copies
// back while they run: the copy that follows holds their whole result.

type Reprise = () => void;

let suspendre: (() => Reprise) | null = null;

/** Set by the copies' planner while it runs (null when it stops). */
export function brancherSuspension(f: (() => Reprise) | null): void {
  suspendre = f;
}

/** Runs `travail` with the automatic copies held back until it ends. */
export async function sansCopiePendant<T>(travail: () => Promise<T>): Promise<T> {
  const reprendre = suspendre?.() ?? (() => {});
  try {
    return await travail();
  } finally {
    reprendre();
  }
}
