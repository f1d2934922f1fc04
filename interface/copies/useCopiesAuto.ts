import { useEffect, useRef, useState } from 'preact/hooks';
import { PlanCopies, PERIODE_SURVEILLANCE_MS } from './planification';
import type { ServicesCopies } from './services';
import { brancherSuspension } from './travaux';

/** Shown once when a copy fails; the next occasion tries again. */
export const MESSAGE_ECHEC_COPIE = 'La copie automatique de vos données n’a pas pu être faite : ';

/**
 * Runs the automatic copies of the main device once it has an account
 * (`actif`; also while locked, as collaborators' changes still arrive): one
 * at each session opening when the day has none yet, then after changes,
 * and `copierMaintenant` for the moments that deserve one (sharing
 * stopped). Gives the warning to show, if any, and a way to dismiss it.
 */
export function useCopiesAuto(
  copies: ServicesCopies | undefined,
  actif: boolean,
  sessionOuverte: boolean,
  nomOrganisme: () => string,
) {
  const [avertissement, setAvertissement] = useState<string | null>(null);
  const plan = useRef<PlanCopies | null>(null);
  const nom = useRef(nomOrganisme);
  nom.current = nomOrganisme;

  useEffect(() => {
    if (!copies || !copies.disponible() || !actif) return;
    const p = new PlanCopies({
      generation: () => copies.generation(),
      copier: async () => {
        await copies.prendre(nom.current());
        setAvertissement(null);
      },
      derniereCopie: async () => (await copies.lister()).copies[0]?.instantMs ?? null,
      signalerEchec: (message) => setAvertissement(MESSAGE_ECHEC_COPIE + message),
    });
    plan.current = p;
    brancherSuspension(() => p.suspendre());
    p.demarrer();
    return () => {
      p.arreter();
      brancherSuspension(null);
      if (plan.current === p) plan.current = null;
    };
  }, [copies, actif]);

  useEffect(() => {
    if (sessionOuverte) void plan.current?.ouvertureSession();
  }, [sessionOuverte, actif]);

  return {
    avertissement,
    fermerAvertissement: () => setAvertissement(null),
    copierMaintenant: () => plan.current?.copierMaintenant() ?? Promise.resolve(),
  };
}

export { PERIODE_SURVEILLANCE_MS };
