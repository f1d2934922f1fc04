// The pending-conflict list: one list for the page, fed by sync package
// imports (source "paquet") and by the main device's 409 answers to a
// collaborator (source "wifi"). Memory only, in arrival order; the conflict
// modal shows its first entry.

import { useEffect, useState } from 'preact/hooks';

export type SourceConflit = 'paquet' | 'wifi';

/** A record of the module tables, as either side holds it. */
export type FicheConflit = { [cle: string]: unknown };

export interface ConflitSync {
  table: string;
  id: string;
  /** This device's version. */
  local: FicheConflit;
  /** The package's record, or the main device's current record. */
  distant: FicheConflit;
  source: SourceConflit;
}

let liste: readonly ConflitSync[] = [];
const abonnes = new Set<(l: readonly ConflitSync[]) => void>();

function publier(suivante: readonly ConflitSync[]): void {
  liste = suivante;
  for (const f of [...abonnes]) f(liste);
}

/** The pending entries, first one first. */
export function lireConflits(): readonly ConflitSync[] {
  return liste;
}

/** Appends entries at the end of the list (the modal opens when it was empty). */
export function ajouterConflits(entrees: readonly ConflitSync[]): void {
  if (entrees.length > 0) publier([...liste, ...entrees]);
}

/** Removes the first entry (after a choice was applied to it). */
export function retirerPremierConflit(): void {
  if (liste.length > 0) publier(liste.slice(1));
}

/** Empties the list ("Reporter", closing the modal, the back action). */
export function viderConflits(): void {
  if (liste.length > 0) publier([]);
}

/** Called with the new list at every change; gives the unsubscribe function. */
export function abonnerConflits(f: (l: readonly ConflitSync[]) => void): () => void {
  abonnes.add(f);
  return () => abonnes.delete(f);
}

// Messages of settled conflicts, for whichever screen shows them (the team
// screen's message line); nobody listening drops them.
const auditeurs = new Set<(message: string) => void>();

export function publierMessageConflit(message: string): void {
  for (const f of [...auditeurs]) f(message);
}

export function abonnerMessagesConflit(f: (message: string) => void): () => void {
  auditeurs.add(f);
  return () => auditeurs.delete(f);
}

/** The list as component state. */
export function useConflits(): readonly ConflitSync[] {
  const [l, setL] = useState(liste);
  useEffect(() => {
    setL(liste);
    return abonnerConflits(setL);
  }, []);
  return l;
}
