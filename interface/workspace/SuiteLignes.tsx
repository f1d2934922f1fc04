// Progressive rendering of long lists: the rows beyond those rendered are
// added in steps when this marker scrolls into view (or when its button is
// used), so every row stays reachable while a keystroke re-renders only the
// first rows.

import { useEffect, useRef } from 'preact/hooks';

/** Rows rendered at first, and added at each step. */
export const PAS_LIGNES = 50;

export function SuiteLignes({ restant, onPlus }: { restant: number; onPlus: () => void }) {
  const marque = useRef<HTMLDivElement>(null);
  const plus = useRef(onPlus);
  plus.current = onPlus;

  useEffect(() => {
    const el = marque.current;
    if (!el || typeof IntersectionObserver === 'undefined') return;
    const obs = new IntersectionObserver(
      (entrees) => {
        if (entrees.some((e) => e.isIntersecting)) plus.current();
      },
      { rootMargin: '600px 0px' },
    );
    obs.observe(el);
    return () => obs.disconnect();
  }, [restant]);

  if (restant <= 0) return null;
  return (
    <div ref={marque} class="vorela-ws-suite">
      <button type="button" class="vorela-bouton" onClick={onPlus}>
        {'Afficher les lignes suivantes (' + restant + ' restantes)'}
      </button>
    </div>
  );
}
