// The set-up assistant's first card when the store starts empty and the
// host holds copies: bring the newest back, or start afresh.

import { useState } from 'preact/hooks';
import type { EntreeCopie } from '../bridge';
import type { ResultatRestaurationCopie } from '../store';
import type { ServicesCopies } from './services';
import { MESSAGE_RESTAURATION_COPIE_IMPOSSIBLE, TITRE_OFFRE_COPIE, contenuParModule, dateCopie } from './textes';
import { sansCopiePendant } from './travaux';
import './copies.css';

interface Props {
  copie: EntreeCopie;
  copies: ServicesCopies;
  restauree: (r: ResultatRestaurationCopie) => void;
  nouvelleInstallation: () => void;
}

export function OffreCopie({ copie, copies, restauree, nouvelleInstallation }: Props) {
  const [etape, setEtape] = useState<string | null>(null);
  const [erreur, setErreur] = useState<string | null>(null);

  const restaurer = async () => {
    setErreur(null);
    setEtape('Lecture de la copie…');
    try {
      const r = await sansCopiePendant(() => copies.restaurer(copie, 'proprietaire', setEtape));
      restauree(r);
    } catch (e) {
      console.error(e);
      setErreur(MESSAGE_RESTAURATION_COPIE_IMPOSSIBLE + (e instanceof Error ? e.message : String(e)));
      setEtape(null);
    }
  };

  return (
    <section class="vorela-carte vorela-acces vorela-offre-copie" aria-labelledby="offre-copie-titre">
      <h1 id="offre-copie-titre" class="vorela-acces-titre">
        {TITRE_OFFRE_COPIE}
      </h1>
      <p data-copie-date="">Copie du {dateCopie(copie.instantMs)}</p>
      <p>
        Structure : <strong>{copie.nomOrganisme || 'Mon Entreprise'}</strong>
      </p>
      <ul class="vorela-copie-modules">
        {contenuParModule(copie).map((l) => (
          <li key={l.module} data-copie-module={l.module}>
            {l.nom} : {l.nombre}
          </li>
        ))}
      </ul>
      {etape && (
        <p role="status" aria-live="polite">
          {etape}
        </p>
      )}
      {erreur && (
        <p class="vorela-message vorela-message-erreur" role="alert">
          {erreur}
        </p>
      )}
      <div class="vorela-actions">
        <button type="button" class="vorela-bouton" disabled={etape !== null} onClick={nouvelleInstallation}>
          Commencer une nouvelle installation
        </button>
        <button
          type="button"
          class="vorela-bouton vorela-bouton-principal"
          disabled={etape !== null}
          onClick={() => void restaurer()}
        >
          Restaurer cette copie
        </button>
      </div>
    </section>
  );
}
