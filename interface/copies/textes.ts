// Texts shown about a copy: its date, its content per module.

import { CATALOGUE } from '../catalogue';
import type { EntreeCopie } from '../bridge';

const deux = (n: number) => String(n).padStart(2, '0');

/** "14/12/2026 à 03:12", local time. */
export function dateCopie(ms: number): string {
  const d = new Date(ms);
  return `${deux(d.getDate())}/${deux(d.getMonth() + 1)}/${d.getFullYear()} à ${deux(d.getHours())}:${deux(d.getMinutes())}`;
}

/** One line per module: its short name and its number of records. */
export function contenuParModule(
  entree: Pick<EntreeCopie, 'fiches'>,
): { module: string; nom: string; nombre: number }[] {
  return CATALOGUE.map((m) => ({ module: m.id, nom: m.nomCourt ?? m.nom, nombre: entree.fiches[m.id] ?? 0 }));
}

/** "2,4 Mo" and the like. */
export function tailleLisible(octets: number): string {
  if (octets < 1024) return octets + ' o';
  if (octets < 1024 * 1024) return (octets / 1024).toFixed(1).replace('.', ',') + ' Ko';
  if (octets < 1024 * 1024 * 1024) return (octets / (1024 * 1024)).toFixed(1).replace('.', ',') + ' Mo';
  return (octets / (1024 * 1024 * 1024)).toFixed(1).replace('.', ',') + ' Go';
}

export const TITRE_OFFRE_COPIE = 'Une copie automatique de vos données a été trouvée sur cet appareil';
export const MESSAGE_COPIE_RESTAUREE =
  'Copie automatique restaurée. Saisissez votre code PIN à 6 chiffres pour accéder à vos données locales.';
export const MESSAGE_RESTAURATION_COPIE_IMPOSSIBLE =
  'La copie n’a pas pu être restaurée : vos données sont restées telles quelles. ';
