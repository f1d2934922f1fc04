// List memory: per module, the search, filter, sort and scroll position last
// used during this run of the interface. Kept in memory only: a reload opens
// every module with its default sort.

import type { ModuleDescriptor, SensTri } from '../catalogue';
import { FILTRE_TOUS } from './liste';
import type { PeriodeListe } from './periode';

export interface MemoireListe {
  recherche: string;
  filtreStatut: string;
  periode?: PeriodeListe;
  triColonne: string | null;
  triSens: SensTri;
  scrollY: number;
}

const memoires = new Map<string, MemoireListe>();

/** The remembered state of a module's list, else the empty search, "TOUS" and the default sort. */
export function lireMemoireListe(module: ModuleDescriptor): MemoireListe {
  const m = memoires.get(module.id);
  if (m) return { ...m };
  return {
    recherche: '',
    filtreStatut: FILTRE_TOUS,
    triColonne: module.triDefaut.colonne,
    triSens: module.triDefaut.sens,
    scrollY: 0,
  };
}

export function ecrireMemoireListe(moduleId: string, memoire: MemoireListe): void {
  memoires.set(moduleId, { ...memoire });
}

/** Forgets every module's list state (tests). */
export function oublierMemoiresListe(): void {
  memoires.clear();
}
