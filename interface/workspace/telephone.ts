// Phone mode when the shell does not say: the interface's one phone rule on
// the current window.

import { useEffect, useState } from 'preact/hooks';
import { estModeTelephone, fenetreCourante } from '../ui/telephone';

function mesurer(): boolean {
  return typeof window !== 'undefined' && estModeTelephone(fenetreCourante());
}

/** The shell's phone mode when given, else the window's, followed on resize. */
export function useModeTelephone(duShell?: boolean): boolean {
  const [mesure, setMesure] = useState(mesurer);
  useEffect(() => {
    if (duShell !== undefined) return;
    const suivre = () => setMesure(mesurer());
    window.addEventListener('resize', suivre);
    window.addEventListener('orientationchange', suivre);
    return () => {
      window.removeEventListener('resize', suivre);
      window.removeEventListener('orientationchange', suivre);
    };
  }, [duShell === undefined]);
  return duShell ?? mesure;
}
