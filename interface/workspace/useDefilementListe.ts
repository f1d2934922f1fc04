// The list's scroll position: remembered as the user scrolls and before the
// form or the sheet opens, and given back to the window when the list shows
// again (back from the form or the sheet, or the module reopened).

import { useEffect, useLayoutEffect, useRef } from 'preact/hooks';
import type { ModuleDescriptor } from '../catalogue';
import type { CritereListe } from './liste';
import { ecrireMemoireListe, lireMemoireListe } from './memoire';

export function useDefilementListe(module: ModuleDescriptor, critere: CritereListe, listeVisible: boolean) {
  const defilement = useRef(lireMemoireListe(module).scrollY);
  const aRestaurer = useRef<number | null>(null);

  /** The module opens: its list will show where it was left. */
  const reprendre = () => {
    defilement.current = lireMemoireListe(module).scrollY;
    aRestaurer.current = defilement.current > 0 ? defilement.current : null;
  };

  /** Before the form or the sheet opens. */
  const sauver = () => {
    defilement.current = typeof window !== 'undefined' ? window.scrollY : 0;
    ecrireMemoireListe(module.id, { ...critere, scrollY: defilement.current });
  };

  /** The list shows again at the position saved. */
  const restaurerAuRetour = () => {
    aRestaurer.current = defilement.current;
  };

  // List memory follows every change of search, filter and sort.
  useEffect(() => {
    ecrireMemoireListe(module.id, { ...critere, scrollY: defilement.current });
  }, [critere]);

  // Once the list's rows are laid out, the window returns at once to where
  // it was left (the table draws the rows of that position as it scrolls).
  useLayoutEffect(() => {
    if (!listeVisible || aRestaurer.current === null) return;
    const y = aRestaurer.current;
    aRestaurer.current = null;
    window.scrollTo?.(0, y);
  }, [listeVisible]);

  // The position is remembered as the user scrolls, so that it is known
  // however the module is left. Events that arrive once another module is
  // shown (the shell scrolls to the top on each navigation) are not this list's.
  const moduleAffiche = useRef(module.id);
  moduleAffiche.current = module.id;
  const critereCourant = useRef(critere);
  critereCourant.current = critere;
  useEffect(() => {
    if (!listeVisible || typeof window === 'undefined') return;
    const id = module.id;
    let image = 0;
    const noter = () => {
      image = 0;
      if (moduleAffiche.current !== id) return;
      defilement.current = window.scrollY;
      ecrireMemoireListe(id, { ...critereCourant.current, scrollY: window.scrollY });
    };
    const surDefilement = () => {
      if (!image) image = requestAnimationFrame(noter);
    };
    window.addEventListener('scroll', surDefilement, { passive: true });
    return () => {
      window.removeEventListener('scroll', surDefilement);
      if (image) cancelAnimationFrame(image);
    };
  }, [module.id, listeVisible]);

  return { reprendre, sauver, restaurerAuRetour };
}
