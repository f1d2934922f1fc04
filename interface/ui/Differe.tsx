// A screen kept out of the start-up bundle: its chunk is fetched the first
// time it is shown, then the component is kept for later visits.

import type { ComponentType } from 'preact';
import { useEffect, useState } from 'preact/hooks';

type Chargeur<P> = () => Promise<ComponentType<P>>;

const charges = new Map<Chargeur<any>, ComponentType<any>>();

export function Differe<P extends object>({ charger, proprietes }: { charger: Chargeur<P>; proprietes: P }) {
  const [Composant, setComposant] = useState<ComponentType<P> | undefined>(() => charges.get(charger));
  const [echec, setEchec] = useState(false);
  useEffect(() => {
    if (Composant) return;
    let actif = true;
    charger().then(
      (c) => {
        charges.set(charger, c);
        if (actif) setComposant(() => c);
      },
      (e) => {
        console.error(e);
        if (actif) setEchec(true);
      },
    );
    return () => {
      actif = false;
    };
  }, [charger]);
  if (echec)
    return (
      <p class="vorela-message vorela-message-erreur" role="alert">
        Cet écran n’a pas pu être chargé. Redémarrez l’application.
      </p>
    );
  if (!Composant) return <p class="vorela-chargement">Chargement…</p>;
  return <Composant {...proprietes} />;
}
