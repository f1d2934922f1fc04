// Light and dark themes, stored for the device and, once someone is signed
// in, for that account (the key lives with the others in the store's names).

import { CLE_THEME } from '../store';

export type Theme = 'clair' | 'sombre';

export { CLE_THEME };
const cleCompte = (compteId: string) => `${CLE_THEME}-${compteId}`;

function lire(cle: string): Theme | null {
  try {
    const brut = localStorage.getItem(cle);
    if (brut === null) return null;
    // Stored as JSON; a bare word written by hand is accepted too.
    let valeur: unknown = brut;
    try {
      valeur = JSON.parse(brut);
    } catch {
      /* bare text */
    }
    return valeur === 'clair' || valeur === 'sombre' ? valeur : null;
  } catch {
    return null;
  }
}

function ecrire(cle: string, theme: Theme) {
  try {
    localStorage.setItem(cle, JSON.stringify(theme));
  } catch {
    /* storage unavailable: the choice lasts for this run only */
  }
}

export function lireTheme(compteId?: string): Theme {
  return (compteId ? lire(cleCompte(compteId)) : null) ?? lire(CLE_THEME) ?? 'clair';
}

export function enregistrerTheme(theme: Theme, compteId?: string) {
  ecrire(CLE_THEME, theme);
  if (compteId) ecrire(cleCompte(compteId), theme);
}

export function appliquerTheme(theme: Theme) {
  document.documentElement.setAttribute('data-theme', theme);
}

export const themeInverse = (t: Theme): Theme => (t === 'clair' ? 'sombre' : 'clair');
