import { useEffect, useState } from 'preact/hooks';
import { estModeTelephone, fenetreCourante } from './affichage';
import { appliquerTheme, enregistrerTheme, lireTheme, themeInverse, type Theme } from './theme';
import type { ServicesShell } from './services';
import { useClavierVirtuel } from './useClavierVirtuel';

// How the main device's interface looks: the theme (the signed-in account's
// one wins over the device's), phone or desktop layout as the window changes,
// the account's form display, the on-screen keyboard's class.
export function useAffichageApp(services: Pick<ServicesShell, 'appliquerAffichage'>, compteId: string | undefined) {
  const [theme, setTheme] = useState<Theme>(() => lireTheme());
  const [modeTelephone, setModeTelephone] = useState(() => estModeTelephone(fenetreCourante()));

  useEffect(() => setTheme(lireTheme(compteId)), [compteId]);
  useEffect(() => services.appliquerAffichage?.(modeTelephone, compteId), [services, modeTelephone, compteId]);
  useEffect(() => appliquerTheme(theme), [theme]);

  useEffect(() => {
    const evaluer = () => setModeTelephone(estModeTelephone(fenetreCourante()));
    window.addEventListener('resize', evaluer);
    window.addEventListener('orientationchange', evaluer);
    return () => {
      window.removeEventListener('resize', evaluer);
      window.removeEventListener('orientationchange', evaluer);
    };
  }, []);

  useClavierVirtuel();

  const basculerTheme = () => {
    const suivant = themeInverse(theme);
    enregistrerTheme(suivant, compteId);
    setTheme(suivant);
  };

  return { theme, basculerTheme, modeTelephone };
}
