import { useEffect, useRef } from 'preact/hooks';
import { PERIODE_CONTROLE_MS } from './session';

export type MotifVerrou = 'inactivite' | 'arriere-plan';

// Watches inactivity and time spent hidden while a session is open; calls
// `verrouiller` once a limit is reached. Removed while `active` is false.
export function useVeilleVerrouillage(active: boolean, limiteMs: number, verrouiller: (motif: MotifVerrou) => void) {
  const rappel = useRef(verrouiller);
  rappel.current = verrouiller;

  useEffect(() => {
    if (!active) return;
    let derniereActivite = Date.now();
    let cacheDepuis: number | null = null;
    const activite = () => (derniereActivite = Date.now());
    const controle = () => {
      if (Date.now() - derniereActivite >= limiteMs) rappel.current('inactivite');
    };
    const visibilite = () => {
      if (document.visibilityState === 'hidden') {
        cacheDepuis = Date.now();
      } else if (cacheDepuis !== null) {
        const duree = Date.now() - cacheDepuis;
        cacheDepuis = null;
        if (duree >= limiteMs) rappel.current('arriere-plan');
      }
    };
    window.addEventListener('pointerdown', activite, true);
    window.addEventListener('keydown', activite, true);
    document.addEventListener('visibilitychange', visibilite);
    const minuterie = window.setInterval(controle, PERIODE_CONTROLE_MS);
    return () => {
      window.removeEventListener('pointerdown', activite, true);
      window.removeEventListener('keydown', activite, true);
      document.removeEventListener('visibilitychange', visibilite);
      window.clearInterval(minuterie);
    };
  }, [active, limiteMs]);
}
