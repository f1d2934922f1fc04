// Status badge coloured from the status text, and the grey example badge.

import { couleurBadge } from '../catalogue';

export function Badge({ statut, petit = false }: { statut: string; petit?: boolean }) {
  const couleur = couleurBadge(statut);
  return (
    <span
      class={
        'vorela-ws-badge' + (couleur ? ' vorela-ws-badge--' + couleur : '') + (petit ? ' vorela-ws-badge--petit' : '')
      }
    >
      {statut}
    </span>
  );
}

export function BadgeExemple({ court = false }: { court?: boolean }) {
  return (
    <span class="vorela-ws-badge vorela-ws-badge--gris vorela-ws-badge--exemple" title="Enregistrement d'exemple">
      {court ? 'EX' : 'EXEMPLE'}
    </span>
  );
}
