import type { RefObject } from 'preact';
import { useEffect, useRef } from 'preact/hooks';
import { historiqueNavigateur, type HistoriqueNavigateur } from './historiqueNavigateur';

// The shell's ties to the window: the "vorela-back" event and the browser's
// own Back run `retour`; the browser entries follow the shell's navigations
// (see historiqueNavigateur); closing or reloading the page with an unsaved
// form asks the browser's confirmation. `navigateur` is filled while mounted.
export function useHistoriqueShell(
  navigateur: RefObject<HistoriqueNavigateur | null>,
  retour: () => void,
  besoinGarde: boolean,
  formulaireSale: boolean,
) {
  const dernierRetour = useRef(retour);
  dernierRetour.current = retour;
  useEffect(() => {
    const ecoute = () => dernierRetour.current();
    window.addEventListener('vorela-back', ecoute);
    return () => window.removeEventListener('vorela-back', ecoute);
  }, []);

  // Somewhere to go back to: the browser's Back must stay in the program.
  const garde = useRef(false);
  garde.current = besoinGarde;
  useEffect(() => {
    if (typeof history === 'undefined') return;
    const h = historiqueNavigateur(history, {
      retour: () => dernierRetour.current(),
      besoinGarde: () => garde.current,
    });
    navigateur.current = h;
    let differe = 0;
    const surPop = (e: PopStateEvent) => {
      h.surPopstate(e);
      window.clearTimeout(differe);
      differe = window.setTimeout(() => h.rearmer(), 0);
    };
    window.addEventListener('popstate', surPop);
    return () => {
      window.removeEventListener('popstate', surPop);
      window.clearTimeout(differe);
      navigateur.current = null;
    };
  }, []);
  useEffect(() => navigateur.current?.rearmer());

  useEffect(() => {
    if (!formulaireSale) return;
    const avantDechargement = (e: BeforeUnloadEvent) => {
      e.preventDefault();
      e.returnValue = '';
    };
    window.addEventListener('beforeunload', avantDechargement);
    return () => window.removeEventListener('beforeunload', avantDechargement);
  }, [formulaireSale]);
}
