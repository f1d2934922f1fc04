// Screens fetched on first use: the start-up script carries only what the
// first screen shows, and each other screen is a chunk of its own that the
// page loads when it is opened (then keeps).
import type { ComponentType, JSX } from 'preact';
import { useEffect, useState } from 'preact/hooks';

export const MESSAGE_ECRAN_INDISPONIBLE = "Impossible de charger cet écran. Vérifiez l'application puis réessayez.";

export interface Paresseux<P> {
  (props: P): JSX.Element | null;
  /** Starts the fetch without rendering (an idle moment, a hover). */
  precharger(): Promise<unknown>;
}

/** A component that renders `charger`'s component once it has been fetched. */
export function paresseux<P extends object>(charger: () => Promise<ComponentType<P>>): Paresseux<P> {
  let charge: ComponentType<P> | null = null;
  let enCours: Promise<ComponentType<P>> | null = null;
  const lancer = () => {
    enCours ??= charger().then(
      (c) => (charge = c),
      (e) => {
        enCours = null; // a later render tries again
        throw e;
      },
    );
    return enCours;
  };

  function Ecran(props: P) {
    const [, setPret] = useState(0);
    const [echec, setEchec] = useState(false);
    useEffect(() => {
      if (charge || echec) return;
      let actif = true;
      lancer().then(
        () => actif && setPret((n) => n + 1),
        (e) => {
          console.error(e);
          if (actif) setEchec(true);
        },
      );
      return () => {
        actif = false;
      };
    }, [echec]);
    if (charge) {
      const C = charge;
      return <C {...props} />;
    }
    if (echec) {
      return (
        <div class="vorela-message vorela-message-erreur" role="alert">
          <span>{MESSAGE_ECRAN_INDISPONIBLE}</span>{' '}
          <button type="button" class="vorela-bouton vorela-ws-petit" onClick={() => setEchec(false)}>
            Réessayer
          </button>
        </div>
      );
    }
    return (
      <p class="vorela-chargement" aria-busy="true">
        Chargement…
      </p>
    );
  }
  Ecran.precharger = () => lancer().catch(() => undefined);
  return Ecran;
}
