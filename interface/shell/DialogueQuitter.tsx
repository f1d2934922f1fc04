import { useRef } from 'preact/hooks';
import { useModale } from '../ui';
import type { NavigationShell } from './useNavigationShell';

// The question asked before leaving a form with unsaved changes.
export function DialogueQuitter({ nav }: { nav: NavigationShell }) {
  const boite = useRef<HTMLDivElement>(null);
  const garderFocus = useModale(boite);
  return (
    <div class="vorela-voile" role="presentation" onKeyDown={garderFocus}>
      <div ref={boite} class="vorela-dialogue" role="dialog" aria-modal="true" aria-labelledby="quitter-titre">
        <h2 id="quitter-titre">Modifications non enregistrées</h2>
        <p>
          Un formulaire en cours comporte des modifications non enregistrées. Voulez-vous rester sur ce formulaire ou
          quitter sans enregistrer ?
        </p>
        <div class="vorela-actions">
          <button type="button" class="vorela-bouton" onClick={nav.continuerSaisie}>
            Continuer la saisie
          </button>
          <button type="button" class="vorela-bouton vorela-bouton-danger" onClick={nav.quitterSansEnregistrer}>
            Quitter sans enregistrer
          </button>
        </div>
      </div>
    </div>
  );
}
