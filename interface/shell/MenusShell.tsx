import { CATALOGUE } from '../catalogue';
import type { Ecran } from './ecrans';
import type { NavigationShell } from './useNavigationShell';
import type { Theme } from './theme';
import { Icone } from '../ui';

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
    { ecran: 'relances' as Ecran, libelle: 'Relances', icone: 'cloche' },
    { ecran: 'corbeille' as Ecran, libelle: 'Corbeille', icone: 'corbeille' },
    { ecran: 'formation' as Ecran, libelle: 'Formation', icone: 'formation' },
    { ecran: 'aide' as Ecran, libelle: court ? 'Aide' : 'Aide interactive', icone: 'aide' },
    { ecran: 'apropos' as Ecran, libelle: 'À propos', icone: 'info' },
  ].filter((e) => ecranPermis(e.ecran));
}

// The administration screens open to this account, as menu entries.
function EntreesAdministration({ nav, court }: { nav: NavigationShell; court: boolean }) {
  return (
    <>
      {entreesAdministration(court, nav.ecranPermis).map((e) => (
        <Entree
          key={e.ecran}
          libelle={e.libelle}
          icone={e.icone}
          actif={nav.actif({ ecran: e.ecran })}
          action={() => nav.ouvrirEcran(e.ecran)}
          fermerMenus={nav.fermerMenus}
        />
      ))}
    </>
  );
}

function EntreesModules({ nav, modules }: { nav: NavigationShell; modules: typeof CATALOGUE }) {
  return (
    <>
      {modules.map((m) => (
        <Entree
          key={m.id}
          libelle={m.nom}
          icone={m.icone}
          actif={nav.actif({ ecran: 'module', moduleId: m.id })}
          action={() => nav.ouvrirModule(m.id)}
          fermerMenus={nav.fermerMenus}
        />
      ))}
    </>
  );
}

function EntreeAccueil({ nav }: { nav: NavigationShell }) {
  return (
    <Entree
      libelle="Tableau de bord"
      icone="accueil"
      actif={nav.actif({ ecran: 'accueil' })}
      action={() => nav.ouvrirEcran('accueil', true)}
      fermerMenus={nav.fermerMenus}
    />
  );
}

// The closing group of both menus: the theme, then the padlock.
function EntreesSession(p: ProprietesMenus & { titre: string; libelleVerrou: string }) {
  const fermerMenus = p.nav.fermerMenus;
  return (
    <>
      <h2>{p.titre}</h2>
      <Entree
        libelle={p.theme === 'clair' ? 'Mode sombre' : 'Mode clair'}
        icone={p.theme === 'clair' ? 'mode-sombre' : 'mode-clair'}
        action={p.basculerTheme}
        fermerMenus={fermerMenus}
      />
      <Entree
        libelle={p.collaborateur ? 'Déconnexion Wi-Fi' : p.libelleVerrou}
        icone="cadenas"
        rouge
        action={p.verrouiller}
        fermerMenus={fermerMenus}
      />
    </>
  );
}

export function MenuModules(p: ProprietesMenus) {
  return (
    <nav class="vorela-menu vorela-menu-modules" aria-label="Modules">
      <h2>Navigation</h2>
      <EntreeAccueil nav={p.nav} />
      <h2>Modules métier</h2>
      <EntreesModules nav={p.nav} modules={CATALOGUE} />
      {entreesAdministration(false, p.nav.ecranPermis).length > 0 && <h2>Administration & Outils</h2>}
      <EntreesAdministration nav={p.nav} court={false} />
      <EntreesSession {...p} titre="Session & Affichage" libelleVerrou="Verrouiller la session" />
    </nav>
  );
}

export function MenuPlus(p: ProprietesMenus) {
  return (
    <nav class="vorela-menu vorela-menu-plus" aria-label="Plus">
      <h2>Autres modules</h2>
      <EntreesModules nav={p.nav} modules={CATALOGUE.slice(3)} />
      <h2>Administration & Outils</h2>
      <EntreeAccueil nav={p.nav} />
      <EntreesAdministration nav={p.nav} court={true} />
      <EntreesSession {...p} titre="Affichage & Session" libelleVerrou="Verrouiller" />
    </nav>
  );
}
