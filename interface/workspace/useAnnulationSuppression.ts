// "Annuler" after a deletion: for ten seconds the deleted records can be
// taken back from the bin at once.

import { useEffect, useRef, useState } from 'preact/hooks';
import type { ServicesEspace } from './services';

/** How long the message offers to undo a deletion. */
export const DUREE_ANNULATION_MS = 10_000;

export function useAnnulationSuppression(
  services: ServicesEspace,
  table: string,
  identifiant: string,
  apresRestauration: (restaurees: Promise<number>) => Promise<void>,
) {
  const [offre, setOffre] = useState<{ ids: readonly string[]; texte: string } | null>(null);
  const minuterie = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  const oublier = () => {
    clearTimeout(minuterie.current);
    setOffre(null);
  };
  useEffect(() => oublier, []);
  useEffect(oublier, [table]);

  /** Offers, beside the message `texte`, to undo the deletion of `supprimes` (records that went to the bin). */
  const offrir = (supprimes: readonly string[], texte: string) => {
    clearTimeout(minuterie.current);
    if (!services.restaurerFiches || supprimes.length === 0) return setOffre(null);
    setOffre({ ids: supprimes, texte });
    minuterie.current = setTimeout(() => setOffre(null), DUREE_ANNULATION_MS);
  };

  /** The undo of the message `texte`, while it is offered. */
  const annulerPour = (texte: string | null) => {
    const restaurer = services.restaurerFiches;
    if (!offre || !restaurer || texte !== offre.texte) return undefined;
    return async () => {
      oublier();
      await apresRestauration(restaurer(table, offre.ids, identifiant).then((r) => r.restaurees.length));
    };
  };

  return { offrir, oublier, annulerPour };
}
