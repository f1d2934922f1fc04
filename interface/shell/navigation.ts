// Back history and the resolution of the single back action. Pure: the shell
// component applies the outcome.

import type { Ecran } from './ecrans';

export interface NavigationEntry {
  ecran: Ecran;
  moduleId?: string;
}

export const HISTORIQUE_MAX = 40;

export function memeEmplacement(a: NavigationEntry, b: NavigationEntry): boolean {
  return a.ecran === b.ecran && (a.moduleId ?? '') === (b.moduleId ?? '');
}

// Pushes the current location before moving to `cible`, unless both are the
// same place. The oldest entry is dropped past 40.
export function pousserHistorique(
  historique: readonly NavigationEntry[],
  courant: NavigationEntry,
  cible: NavigationEntry,
): NavigationEntry[] {
  if (memeEmplacement(courant, cible)) return [...historique];
  const suite = [...historique, courant];
  return suite.length > HISTORIQUE_MAX ? suite.slice(suite.length - HISTORIQUE_MAX) : suite;
}

// What "Retour" does once nothing in front of the page (calendar, dialog,
// menus, the workspace's own sub-views) claimed it.
export type IssueRetour = { type: 'aller'; entree: NavigationEntry; historique: NavigationEntry[] } | { type: 'rien' };

export function depilerHistorique(historique: readonly NavigationEntry[], ecranCourant: Ecran): IssueRetour {
  if (historique.length > 0) {
    return { type: 'aller', entree: historique[historique.length - 1], historique: historique.slice(0, -1) };
  }
  if (ecranCourant !== 'accueil') return { type: 'aller', entree: { ecran: 'accueil' }, historique: [] };
  return { type: 'rien' };
}

// The layers in front of the page that "Retour" closes first, in order.
export interface CouchesOuvertes {
  calendrier: boolean;
  dialogueQuitter: boolean;
  dialogueSauvegarde: boolean;
  conflits: boolean;
  menus: boolean;
}

export type CoucheRetour = 'calendrier' | 'dialogueQuitter' | 'dialogueSauvegarde' | 'conflits' | 'menus' | null;

export function coucheAFermer(c: CouchesOuvertes): CoucheRetour {
  if (c.calendrier) return 'calendrier';
  if (c.dialogueQuitter) return 'dialogueQuitter';
  if (c.dialogueSauvegarde) return 'dialogueSauvegarde';
  if (c.conflits) return 'conflits';
  if (c.menus) return 'menus';
  return null;
}
