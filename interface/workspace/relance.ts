// The reminder of money owed noted on a record, as its sheet shows it.

import { nombreFormule, type ValeursFiche } from '../catalogue';

/** "Relancé le 14/12/2026 (2 relances)", or empty for a record never reminded. */
export function texteDerniereRelance(fiche: ValeursFiche): string {
  const n = nombreFormule(fiche.nombre_relances);
  const date = String(fiche.derniere_relance ?? '');
  if (!(n > 0) || date === '') return '';
  return 'Relancé le ' + date + ' (' + n + (n > 1 ? ' relances)' : ' relance)');
}
