import { useEffect, useRef } from 'preact/hooks';
import { ajusterTexteLargeur, effacerAjustement } from './affichage';
import type { NavigationShell } from './useNavigationShell';
import type { Theme } from './theme';
import { Icone } from '../ui';

interface Props {
  nav: NavigationShell;
  theme: Theme;
  basculerTheme: () => void;
  // The settings button, for accounts that may open the settings.
  parametresOfferts: boolean;
  barreRepliee: boolean;
  basculerBarre: () => void;
  identifiant: string;
  collaborateur?: boolean;
  verrouiller: () => void;
  modeTelephone: boolean;
  // The title is fitted again when the organisation's name changes the layout.
  nomOrganisme: string;
}

// The shell's header: back, "Modules", the side bar's toggle and the product
// name on the left; theme, settings and the padlock on the right.
export function EnteteShell(p: Props) {
  const titre = useRef<HTMLHeadingElement>(null);
  useEffect(() => {
    const el = titre.current;
    if (!el) return;
    if (p.modeTelephone) ajusterTexteLargeur(el, { min: 10, max: 16.5 });
    else effacerAjustement(el);
  }, [p.modeTelephone, p.nomOrganisme]);

  const libelleTheme = p.theme === 'clair' ? 'Mode sombre' : 'Mode clair';
  return (
    <header class="vorela-entete">
      <div class="vorela-entete-gauche">
        {p.nav.ecran !== 'accueil' && (
          <button
            type="button"
            class="vorela-bouton-entete tablette-seulement"
            onClick={p.nav.revenirEnArriere}
            aria-label="Retour"
          >
            <Icone nom="chevron-gauche" />
          </button>
        )}
        <button
          type="button"
          class="vorela-bouton-entete vorela-bouton-modules pas-bureau"
          aria-label="Modules"
          title="Modules"
          aria-expanded={p.nav.menuModules}
          onClick={p.nav.basculerMenuModules}
        >
          <Icone nom="menu" />
          <span class="mot-modules">Modules</span>
        </button>
        <button type="button" class="vorela-bouton-entete bureau-seulement" onClick={p.basculerBarre}>
          {p.barreRepliee ? 'Afficher menu' : 'Masquer menu'}
        </button>
        <img class="vorela-icone-app" src="/medias/logos/favicon.svg" alt="" aria-hidden="true" />
        <span class="vorela-logo-marque bureau-seulement">
          <img src="/medias/logos/logo-kadenzo-hdr.svg" alt="" aria-hidden="true" />
        </span>
        <h1 class="vorela-titre-produit" ref={titre}>
          VORELA Kadenzo
        </h1>
      </div>
      <div class="vorela-entete-droite">
        <button
          type="button"
          class="vorela-bouton-entete pas-telephone"
          onClick={p.basculerTheme}
          aria-label={libelleTheme}
          title={libelleTheme}
        >
          <Icone nom={p.theme === 'clair' ? 'mode-sombre' : 'mode-clair'} />
        </button>
        {p.parametresOfferts && (
          <button
            type="button"
            class="vorela-bouton-entete pas-telephone"
            aria-label="Paramètres"
            title="Paramètres"
            onClick={() => p.nav.ouvrirEcran('parametres')}
          >
            <Icone nom="parametres" />
          </button>
        )}
        <button
          type="button"
          class="vorela-bouton-entete vorela-bouton-verrou"
          aria-label={p.collaborateur ? 'Déconnecter la session Wi-Fi' : 'Verrouiller la session'}
          title={p.collaborateur ? `Déconnexion (${p.identifiant})` : `Verrouiller (${p.identifiant})`}
          onClick={() => {
            p.nav.fermerMenus();
            p.verrouiller();
          }}
        >
          <Icone nom="cadenas" />
        </button>
      </div>
    </header>
  );
}
