// What the bin screen shows of its entries: pure, no store access.

import { champParCle, type ModuleDescriptor, type ValeursFiche } from '../catalogue';
import type { EntreeCorbeille } from '../store';

/** The bin's entries by module, in catalogue order, modules without any left out. */
export function groupesCorbeille(
  modules: readonly ModuleDescriptor[],
  entrees: readonly EntreeCorbeille[],
): { module: ModuleDescriptor; entrees: EntreeCorbeille[] }[] {
  return modules
    .map((module) => ({ module, entrees: entrees.filter((e) => e.table === module.table) }))
    .filter((g) => g.entrees.length > 0);
}

/** The record's second and third list columns that hold text ("Zako — Brazza Sunset"). */
export function libelleFiche(module: ModuleDescriptor, fiche: ValeursFiche): string {
  const textes = module.colonnes
    .slice(1)
    .filter((c) => champParCle(module, c)?.type === 'texte' || champParCle(module, c)?.type === 'select')
    .map((c) => String(fiche[c] ?? '').trim())
    .filter((t) => t !== '');
  return textes.slice(0, 2).join(' — ') || String(fiche.id ?? '').slice(0, 8);
}

/** "14/12/2026 à 09:05", in the device's time zone. */
export function momentSuppression(iso: string): string {
  const d = new Date(iso);
  if (Number.isNaN(d.getTime())) return iso;
  const deux = (n: number) => String(n).padStart(2, '0');
  return (
    deux(d.getDate()) +
    '/' +
    deux(d.getMonth() + 1) +
    '/' +
    d.getFullYear() +
    ' à ' +
    deux(d.getHours()) +
    ':' +
    deux(d.getMinutes())
  );
}
