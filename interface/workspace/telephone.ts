// Phone mode when the shell does not say: a window at most 639 px wide, or a
// coarse pointer on a low (at most 500 px) window at most 920 px wide.

import { useEffect, useState } from 'preact/hooks';

function mesurer(): boolean {
  if (typeof window === 'undefined') return false;
  const l = window.innerWidth > 0 ? window.innerWidth : 1024;
  const h = window.innerHeight > 0 ? window.innerHeight : 800;
  const grossier = !!window.matchMedia?.('(pointer: coarse)').matches;
  return l <= 639 || (grossier && h <= 500 && l <= 920);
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
