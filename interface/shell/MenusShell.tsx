import { CATALOGUE } from '../catalogue';
import type { Ecran } from './ecrans';
import type { NavigationShell } from './useNavigationShell';
import type { Theme } from './theme';
import { Icone } from './Icone';

// The two pull-down menus of the shell: "Modules" from the header's "☰",
// "Plus" from the phone's bottom bar. An entry closes the menus, then acts.

export interface ProprietesMenus {
  nav: NavigationShell;
  theme: Theme;
  basculerTheme: () => void;
  verrouiller: () => void;
  collaborateur?: boolean;
}

interface ProprietesEntree {
  libelle: string;
  icone: string;
  actif?: string;
  rouge?: boolean;
  action: () => void;
  fermerMenus: () => void;
}

function Entree(e: ProprietesEntree) {
  return (
    <button
      type="button"
      class={`vorela-menu-entree${e.actif ?? ''}${e.rouge ? ' rouge' : ''}`}
      onClick={() => {
        e.fermerMenus();
        e.action();
      }}
    >
      <Icone nom={e.icone} />
      <span>{e.libelle}</span>
    </button>
  );
}

// The administration screens this account may open; `court` for the narrow "Plus" menu.
function entreesAdministration(court: boolean, ecranPermis: (e: Ecran) => boolean) {
  return [
    { ecran: 'parametres' as Ecran, libelle: 'Paramètres', icone: 'parametres' },
    { ecran: 'equipe' as Ecran, libelle: 'Équipe & Wi-Fi', icone: 'equipe' },
    { ecran: 'journal' as Ecran, libelle: court ? 'Audit SHA-256' : 'Journal SHA-256', icone: 'journal' },
    { ecran: 'formation' as Ecran, libelle: 'Formation', icone: 'formation' },
    { ecran: 'aide' as Ecran, libelle: court ? 'Aide' : 'Aide interactive', icone: 'aide' },
    { ecran: 'apropos' as Ecran, libelle: 'À propos', icone: 'info' },
  ].filter((e) => ecranPermis(e.ecran));
}

function EntreeTheme({ theme, basculerTheme, fermerMenus }: { theme: Theme; basculerTheme: () => void; fermerMenus: () => void }) {
  return (
    <Entree
      libelle={theme === 'clair' ? 'Mode sombre' : 'Mode clair'}
      icone={theme === 'clair' ? 'mode-sombre' : 'mode-clair'}
      action={basculerTheme}
      fermerMenus={fermerMenus}
    />
  );
}

export function MenuModules({ nav, theme, basculerTheme, verrouiller, collaborateur }: ProprietesMenus) {
  const { actif, fermerMenus, ouvrirEcran, ouvrirModule } = nav;
  const administration = entreesAdministration(false, nav.ecranPermis);
  return (
    <nav class="vorela-menu vorela-menu-modules" aria-label="Modules">
      <h2>Navigation</h2>
      <Entree
        libelle="Tableau de bord"
        icone="accueil"
        actif={actif({ ecran: 'accueil' })}
        action={() => ouvrirEcran('accueil', true)}
        fermerMenus={fermerMenus}
      />
      <h2>Modules métier</h2>
      {CATALOGUE.map((m) => (
        <Entree
          key={m.id}
          libelle={m.nom}
          icone={m.icone}
          actif={actif({ ecran: 'module', moduleId: m.id })}
          action={() => ouvrirModule(m.id)}
          fermerMenus={fermerMenus}
        />
      ))}
      {administration.length > 0 && <h2>Administration & Outils</h2>}
      {administration.map((e) => (
        <Entree
          key={e.ecran}
          libelle={e.libelle}
          icone={e.icone}
          actif={actif({ ecran: e.ecran })}
          action={() => ouvrirEcran(e.ecran)}
          fermerMenus={fermerMenus}
        />
      ))}
      <h2>Session & Affichage</h2>
      <EntreeTheme theme={theme} basculerTheme={basculerTheme} fermerMenus={fermerMenus} />
      <Entree
        libelle={collaborateur ? 'Déconnexion Wi-Fi' : 'Verrouiller la session'}
        icone="cadenas"
        rouge
        action={verrouiller}
        fermerMenus={fermerMenus}
      />
    </nav>
  );
}

export function MenuPlus({ nav, theme, basculerTheme, verrouiller, collaborateur }: ProprietesMenus) {
  const { actif, fermerMenus, ouvrirEcran, ouvrirModule } = nav;
  return (
    <nav class="vorela-menu vorela-menu-plus" aria-label="Plus">
      <h2>Autres modules</h2>
      {CATALOGUE.slice(3).map((m) => (
        <Entree
          key={m.id}
          libelle={m.nom}
          icone={m.icone}
          actif={actif({ ecran: 'module', moduleId: m.id })}
          action={() => ouvrirModule(m.id)}
          fermerMenus={fermerMenus}
        />
      ))}
      <h2>Administration & Outils</h2>
      <Entree
        libelle="Tableau de bord"
        icone="accueil"
        actif={actif({ ecran: 'accueil' })}
        action={() => ouvrirEcran('accueil', true)}
        fermerMenus={fermerMenus}
      />
      {entreesAdministration(true, nav.ecranPermis).map((e) => (
        <Entree
          key={e.ecran}
          libelle={e.libelle}
          icone={e.icone}
          actif={actif({ ecran: e.ecran })}
          action={() => ouvrirEcran(e.ecran)}
          fermerMenus={fermerMenus}
        />
      ))}
      <h2>Affichage & Session</h2>
      <EntreeTheme theme={theme} basculerTheme={basculerTheme} fermerMenus={fermerMenus} />
      <Entree
        libelle={collaborateur ? 'Déconnexion Wi-Fi' : 'Verrouiller'}
        icone="cadenas"
        rouge
        action={verrouiller}
        fermerMenus={fermerMenus}
      />
    </nav>
  );
}
