import type { ComponentChildren, ComponentType } from 'preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import { CATALOGUE, moduleParId, type ModuleDescriptor } from '../catalogue';
import type { Compte } from '../access';
import { permissionsDuRoleShell } from './permissions';
import { ECRANS_DISPONIBLES, descripteurEcran, type Ecran } from './ecrans';
import { coucheAFermer, depilerHistorique, memeEmplacement, pousserHistorique, type NavigationEntry } from './navigation';
import { ajusterTexteLargeur, effacerAjustement } from './affichage';
import { historiqueNavigateur, type HistoriqueNavigateur } from './historiqueNavigateur';
import type { Theme } from './theme';
import { Icone } from './Icone';
import { calendrierDateOuvert } from '../ui';
import { dialogueSauvegardeOuvert, fermerDialogueSauvegarde, lireConflits, viderConflits } from '../backup';
import { AboutScreen, HelpScreen, TrainingScreen } from '../training';

// The module screen's contract is the workspace's own.
import type { ProprietesEspaceModule, SousVue } from '../workspace';
export type { ProprietesEspaceModule, SousVue };

export interface ProprietesShell {
  compte: Compte;
  nomOrganisme: string;
  theme: Theme;
  basculerTheme: () => void;
  verrouiller: () => void;
  modeTelephone: boolean;
  compteurs: Record<string, number>;
  recompter: () => void;
  // Screens: each gets what it needs from the shell.
  rendreAccueil: (nav: { ouvrirModule: (id: string) => void; ouvrirEcran: (e: Ecran, reset?: boolean) => void }) => ComponentChildren;
  rendreJournal: () => ComponentChildren;
  rendreParametres: () => ComponentChildren;
  // The team screen; absent, the screen is not offered.
  rendreEquipe?: () => ComponentChildren;
  chargerJournal: () => void;
  EspaceModule: ComponentType<ProprietesEspaceModule>;
  devise: string;
  /** Organisation settings, passed on to the module workspace. */
  structure?: ProprietesEspaceModule['structure'];
  // A collaborator's device: no team, journal or settings screen for any
  // role, and the padlock signs out of the Wi-Fi session instead of locking.
  collaborateur?: boolean;
  // Raised when records changed on another device; the open module reads them again.
  revisionDonnees?: number;
  banniere?: ComponentChildren;
}

interface EtatNavigation {
  ecran: Ecran;
  moduleId: string;
  historique: NavigationEntry[];
}

function emplacement(n: EtatNavigation): NavigationEntry {
  return n.ecran === 'module' ? { ecran: 'module', moduleId: n.moduleId } : { ecran: n.ecran };
}

export function Shell(p: ProprietesShell) {
  const permissions = permissionsDuRoleShell(p.compte.role);
  const [nav, setNav] = useState<EtatNavigation>({ ecran: 'accueil', moduleId: CATALOGUE[0].id, historique: [] });
  const [sousVue, setSousVue] = useState<SousVue>('liste');
  const [sale, setSale] = useState(false);
  const [enAttente, setEnAttente] = useState<(() => void) | null>(null);
  const [menuModules, setMenuModules] = useState(false);
  const [menuPlus, setMenuPlus] = useState(false);
  const [barreRepliee, setBarreRepliee] = useState(false);
  const [modeFormation, setModeFormation] = useState(false);
  const titre = useRef<HTMLHeadingElement>(null);

  const ecranPermis = (e: Ecran) =>
    ECRANS_DISPONIBLES.has(e) &&
    !(p.collaborateur && (e === 'equipe' || e === 'journal' || e === 'parametres')) &&
    (e !== 'equipe' || (permissions.peutGererEquipe && p.rendreEquipe !== undefined)) &&
    (e !== 'journal' || permissions.peutVoirAudit) &&
    (e !== 'parametres' || permissions.peutGererParametres);

  const fermerMenus = () => {
    setMenuModules(false);
    setMenuPlus(false);
  };

  // A navigation away from a form with unsaved changes waits for the user.
  const proteger = (action: () => void) => {
    if (nav.ecran === 'module' && sale) {
      fermerMenus();
      setEnAttente(() => action);
    } else {
      action();
    }
  };

  const arriver = (suivant: EtatNavigation) => {
    setSale(false);
    setSousVue('liste');
    setNav(suivant);
    fermerMenus();
    window.scrollTo?.(0, 0);
    if (suivant.ecran === 'accueil') p.recompter();
    if (suivant.ecran === 'journal') p.chargerJournal();
  };

  // Browser entries follow the shell's own navigations (see historiqueNavigateur).
  const navigateur = useRef<HistoriqueNavigateur | null>(null);

  const ouvrirEcran = (ecran: Ecran, reset = false) => {
    if (!ecranPermis(ecran)) return;
    proteger(() =>
      setNavEtArriver((n) => {
        if (!(reset || ecran === 'accueil') && !memeEmplacement(emplacement(n), { ecran })) navigateur.current?.naviguer();
        return {
        ...n,
        ecran,
        historique: reset || ecran === 'accueil' ? [] : pousserHistorique(n.historique, emplacement(n), { ecran }),
        };
      }),
    );
  };

  const ouvrirModule = (moduleId: string) =>
    proteger(() =>
      setNavEtArriver((n) => {
        if (!memeEmplacement(emplacement(n), { ecran: 'module', moduleId })) navigateur.current?.naviguer();
        return {
          ecran: 'module',
          moduleId,
          historique: pousserHistorique(n.historique, emplacement(n), { ecran: 'module', moduleId }),
        };
      }),
    );

  // Navigation always computes from the latest state.
  const navCourante = useRef(nav);
  navCourante.current = nav;
  const setNavEtArriver = (f: (n: EtatNavigation) => EtatNavigation) => arriver(f(navCourante.current));

  const revenirEnArriere = () => {
    const calendrier = calendrierDateOuvert();
    const couche = coucheAFermer({
      calendrier,
      dialogueQuitter: enAttente !== null,
      dialogueSauvegarde: dialogueSauvegardeOuvert(),
      conflits: lireConflits().length > 0,
      menus: menuModules || menuPlus,
    });
    if (couche === 'calendrier') return void window.dispatchEvent(new Event('vorela-back-cal'));
    if (couche === 'dialogueQuitter') return setEnAttente(null);
    if (couche === 'dialogueSauvegarde') return fermerDialogueSauvegarde();
    if (couche === 'conflits') return viderConflits();
    if (couche === 'menus') return fermerMenus();
    const evenement = new Event('vorela-back-module', { cancelable: true });
    if (nav.ecran === 'module' && !window.dispatchEvent(evenement)) return;
    const issue = depilerHistorique(nav.historique, nav.ecran);
    if (issue.type === 'rien') return;
    proteger(() =>
      arriver({
        ecran: issue.entree.ecran,
        moduleId: issue.entree.moduleId ?? navCourante.current.moduleId,
        historique: issue.historique,
      }),
    );
  };

  const retour = useRef(revenirEnArriere);
  retour.current = revenirEnArriere;
  useEffect(() => {
    const ecoute = () => retour.current();
    window.addEventListener('vorela-back', ecoute);
    return () => window.removeEventListener('vorela-back', ecoute);
  }, []);

  // Somewhere to go back to: the browser's Back must stay in the program.
  const garde = useRef(false);
  garde.current = nav.ecran !== 'accueil' || nav.historique.length > 0 || menuModules || menuPlus || enAttente !== null;
  useEffect(() => {
    if (typeof history === 'undefined') return;
    const h = historiqueNavigateur(history, { retour: () => retour.current(), besoinGarde: () => garde.current });
    navigateur.current = h;
    let differe = 0;
    const surPop = (e: PopStateEvent) => {
      h.surPopstate(e);
      window.clearTimeout(differe);
      differe = window.setTimeout(() => h.rearmer(), 0);
    };
    window.addEventListener('popstate', surPop);
    return () => {
      window.removeEventListener('popstate', surPop);
      window.clearTimeout(differe);
      navigateur.current = null;
    };
  }, []);
  useEffect(() => navigateur.current?.rearmer());

  // Closing or reloading the page with an unsaved form asks the browser's own confirmation.
  const formulaireSale = nav.ecran === 'module' && sale;
  useEffect(() => {
    if (!formulaireSale) return;
    const avantDechargement = (e: BeforeUnloadEvent) => {
      e.preventDefault();
      e.returnValue = '';
    };
    window.addEventListener('beforeunload', avantDechargement);
    return () => window.removeEventListener('beforeunload', avantDechargement);
  }, [formulaireSale]);

  useEffect(() => {
    const el = titre.current;
    if (!el) return;
    if (p.modeTelephone) ajusterTexteLargeur(el, { min: 10, max: 16.5 });
    else effacerAjustement(el);
  }, [p.modeTelephone, p.nomOrganisme]);

  // Practice: training mode on, then the module (from the training screen or the record form).
  const demarrerEntrainement = (moduleId: string) => {
    setModeFormation(true);
    if (nav.ecran !== 'module' || nav.moduleId !== moduleId) ouvrirModule(moduleId);
  };

  const descripteur = descripteurEcran(nav.ecran);
  const moduleCourant = moduleParId(nav.moduleId) ?? CATALOGUE[0];
  const actif = (e: NavigationEntry) =>
    e.ecran === nav.ecran && (e.ecran !== 'module' || e.moduleId === nav.moduleId) ? ' actif' : '';
  const lancer = (action: () => void) => () => {
    fermerMenus();
    action();
  };

  const entreesAdministration = (court: boolean) =>
    [
      { ecran: 'parametres' as Ecran, libelle: 'Paramètres', icone: 'parametres' },
      { ecran: 'equipe' as Ecran, libelle: 'Équipe & Wi-Fi', icone: 'equipe' },
      { ecran: 'journal' as Ecran, libelle: court ? 'Audit SHA-256' : 'Journal SHA-256', icone: 'journal' },
      { ecran: 'formation' as Ecran, libelle: 'Formation', icone: 'formation' },
      { ecran: 'aide' as Ecran, libelle: court ? 'Aide' : 'Aide interactive', icone: 'aide' },
      { ecran: 'apropos' as Ecran, libelle: 'À propos', icone: 'info' },
    ].filter((e) => ecranPermis(e.ecran));

  const Entree = (e: { libelle: string; icone: string; actif?: string; rouge?: boolean; action: () => void }) => (
    <button
      type="button"
      class={`vorela-menu-entree${e.actif ?? ''}${e.rouge ? ' rouge' : ''}`}
      onClick={lancer(e.action)}
    >
      <Icone nom={e.icone} />
      <span>{e.libelle}</span>
    </button>
  );
  const entreeTheme = (
    <Entree
      libelle={p.theme === 'clair' ? 'Mode sombre' : 'Mode clair'}
      icone={p.theme === 'clair' ? 'mode-sombre' : 'mode-clair'}
      action={p.basculerTheme}
    />
  );

  const barreInferieureVisible =
    descripteur.afficherBarreInferieure && !(nav.ecran === 'module' && sousVue !== 'liste');

  return (
    <div
      class={`vorela-shell${barreRepliee ? ' barre-repliee' : ''}${barreInferieureVisible ? '' : ' sans-barre-inferieure'}`}
      data-ecran={nav.ecran}
    >
      {p.banniere}
      {modeFormation && (
        <div class="vorela-banniere vorela-banniere-formation" role="status">
          <span>Mode formation — Données fictives isolées</span>
          <button type="button" class="vorela-bouton" onClick={() => setModeFormation(false)}>
            Revenir au mode opérationnel
          </button>
        </div>
      )}
      <header class="vorela-entete">
        <div class="vorela-entete-gauche">
          {nav.ecran !== 'accueil' && (
            <button type="button" class="vorela-bouton-entete tablette-seulement" onClick={revenirEnArriere} aria-label="Retour">
              <Icone nom="chevron-gauche" />
            </button>
          )}
          <button
            type="button"
            class="vorela-bouton-entete vorela-bouton-modules pas-bureau"
            aria-label="Modules"
            title="Modules"
            aria-expanded={menuModules}
            onClick={() => {
              setMenuPlus(false);
              setMenuModules((o) => !o);
            }}
          >
            <Icone nom="menu" />
            <span class="mot-modules">Modules</span>
          </button>
          <button
            type="button"
            class="vorela-bouton-entete bureau-seulement"
            onClick={() => setBarreRepliee((r) => !r)}
          >
            {barreRepliee ? 'Afficher menu' : 'Masquer menu'}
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
            aria-label={p.theme === 'clair' ? 'Mode sombre' : 'Mode clair'}
            title={p.theme === 'clair' ? 'Mode sombre' : 'Mode clair'}
          >
            <Icone nom={p.theme === 'clair' ? 'mode-sombre' : 'mode-clair'} />
          </button>
          {permissions.peutGererParametres && ecranPermis('parametres') && (
            <button
              type="button"
              class="vorela-bouton-entete pas-telephone"
              aria-label="Paramètres"
              title="Paramètres"
              onClick={() => ouvrirEcran('parametres')}
            >
              <Icone nom="parametres" />
            </button>
          )}
          <button
            type="button"
            class="vorela-bouton-entete vorela-bouton-verrou"
            aria-label={p.collaborateur ? 'Déconnecter la session Wi-Fi' : 'Verrouiller la session'}
            title={p.collaborateur ? `Déconnexion (${p.compte.identifiant})` : `Verrouiller (${p.compte.identifiant})`}
            onClick={() => {
              fermerMenus();
              p.verrouiller();
            }}
          >
            <Icone nom="cadenas" />
          </button>
        </div>
      </header>

      {menuModules && (
        <nav class="vorela-menu vorela-menu-modules" aria-label="Modules">
          <h2>Navigation</h2>
          <Entree libelle="Tableau de bord" icone="accueil" actif={actif({ ecran: 'accueil' })} action={() => ouvrirEcran('accueil', true)} />
          <h2>Modules métier</h2>
          {CATALOGUE.map((m) => (
            <Entree key={m.id} libelle={m.nom} icone={m.icone} actif={actif({ ecran: 'module', moduleId: m.id })} action={() => ouvrirModule(m.id)} />
          ))}
          {entreesAdministration(false).length > 0 && <h2>Administration & Outils</h2>}
          {entreesAdministration(false).map((e) => (
            <Entree key={e.ecran} libelle={e.libelle} icone={e.icone} actif={actif({ ecran: e.ecran })} action={() => ouvrirEcran(e.ecran)} />
          ))}
          <h2>Session & Affichage</h2>
          {entreeTheme}
          <Entree libelle={p.collaborateur ? 'Déconnexion Wi-Fi' : 'Verrouiller la session'} icone="cadenas" rouge action={p.verrouiller} />
        </nav>
      )}
      {menuPlus && (
        <nav class="vorela-menu vorela-menu-plus" aria-label="Plus">
          <h2>Autres modules</h2>
          {CATALOGUE.slice(3).map((m) => (
            <Entree key={m.id} libelle={m.nom} icone={m.icone} actif={actif({ ecran: 'module', moduleId: m.id })} action={() => ouvrirModule(m.id)} />
          ))}
          <h2>Administration & Outils</h2>
          <Entree libelle="Tableau de bord" icone="accueil" actif={actif({ ecran: 'accueil' })} action={() => ouvrirEcran('accueil', true)} />
          {entreesAdministration(true).map((e) => (
            <Entree key={e.ecran} libelle={e.libelle} icone={e.icone} actif={actif({ ecran: e.ecran })} action={() => ouvrirEcran(e.ecran)} />
          ))}
          <h2>Affichage & Session</h2>
          {entreeTheme}
          <Entree libelle={p.collaborateur ? 'Déconnexion Wi-Fi' : 'Verrouiller'} icone="cadenas" rouge action={p.verrouiller} />
        </nav>
      )}

      <div class="vorela-corps">
        <nav class="vorela-barre-laterale" aria-label="Navigation principale">
          <button type="button" class={`vorela-lateral-entree${actif({ ecran: 'accueil' })}`} onClick={() => ouvrirEcran('accueil', true)}>
            <Icone nom="accueil" />
            <span>Accueil</span>
          </button>
          {CATALOGUE.map((m) => (
            <button
              key={m.id}
              type="button"
              title={m.nom}
              class={`vorela-lateral-entree${actif({ ecran: 'module', moduleId: m.id })}`}
              onClick={() => ouvrirModule(m.id)}
            >
              <Icone nom={m.icone} />
              <span class="libelle-long">{m.nom}</span>
              <span class="libelle-court">{m.nomCourt ?? m.nom}</span>
            </button>
          ))}
          {(
            [
              ['equipe', 'Équipe', 'equipe'],
              ['journal', 'Audit', 'journal'],
              ['formation', 'Formation', 'formation'],
              ['aide', 'Aide', 'aide'],
              ['apropos', 'À propos', 'info'],
            ] as [Ecran, string, string][]
          )
            .filter(([e]) => ecranPermis(e))
            .map(([e, libelle, icone]) => (
              <button key={e} type="button" class={`vorela-lateral-entree${actif({ ecran: e })}`} onClick={() => ouvrirEcran(e)}>
                <Icone nom={icone} />
                <span>{libelle}</span>
              </button>
            ))}
        </nav>

        <main class="vorela-principal">
          {descripteur.afficherBarreContextuelle && (
            <div class="vorela-barre-contextuelle telephone-seulement">
              <button type="button" class="vorela-bouton-entete" onClick={revenirEnArriere}>
                <Icone nom="chevron-gauche" />
                <span>Retour</span>
              </button>
              <span class="vorela-barre-contextuelle-titre">{descripteur.titreDefaut}</span>
              {descripteur.afficherBoutonAccueil ? (
                <button type="button" class="vorela-bouton-entete" onClick={() => ouvrirEcran('accueil', true)}>
                  <Icone nom="accueil" />
                  <span>Accueil</span>
                </button>
              ) : (
                <span class="vorela-blanc-56" />
              )}
            </div>
          )}
          {nav.ecran === 'accueil' && p.rendreAccueil({ ouvrirModule, ouvrirEcran })}
          {nav.ecran === 'journal' && p.rendreJournal()}
          {nav.ecran === 'parametres' && p.rendreParametres()}
          {nav.ecran === 'equipe' && p.rendreEquipe?.()}
          {nav.ecran === 'formation' && (
            <TrainingScreen
              modules={CATALOGUE}
              apprenant={p.compte.nom_complet || p.compte.identifiant}
              demarrerEntrainement={demarrerEntrainement}
            />
          )}
          {nav.ecran === 'aide' && (
            <HelpScreen modules={CATALOGUE} ouvrirModule={ouvrirModule} ouvrirFormation={() => ouvrirEcran('formation')} />
          )}
          {nav.ecran === 'apropos' && <AboutScreen />}
          {nav.ecran === 'module' && (
            <p.EspaceModule
              module={moduleCourant}
              modeTelephone={p.modeTelephone}
              identifiant={p.compte.identifiant}
              role={p.compte.role}
              permissions={permissions}
              devise={p.devise}
              structure={p.structure}
              modeFormation={modeFormation}
              proposerEntrainement={() => demarrerEntrainement(moduleCourant.id)}
              signalerModification={setSale}
              signalerSousVue={setSousVue}
              donneesModifiees={p.recompter}
              revisionDonnees={p.revisionDonnees}
            />
          )}
        </main>
      </div>

      {barreInferieureVisible && (
        <nav class="vorela-barre-inferieure telephone-seulement" aria-label="Modules principaux">
          {CATALOGUE.slice(0, 3).map((m) => (
            <button
              key={m.id}
              type="button"
              class={`vorela-inferieur-entree${actif({ ecran: 'module', moduleId: m.id })}`}
              onClick={() => ouvrirModule(m.id)}
            >
              <Icone nom={m.icone} />
              <span>{m.nomCourt ?? m.nom}</span>
            </button>
          ))}
          <button
            type="button"
            class={`vorela-inferieur-entree${menuPlus ? ' actif' : ''}`}
            aria-expanded={menuPlus}
            onClick={() => {
              setMenuModules(false);
              setMenuPlus((o) => !o);
            }}
          >
            <Icone nom="bouton-plus" />
            <span>Plus</span>
          </button>
        </nav>
      )}

      {enAttente && (
        <div class="vorela-voile" role="presentation">
          <div class="vorela-dialogue" role="dialog" aria-modal="true" aria-labelledby="quitter-titre">
            <h2 id="quitter-titre">Modifications non enregistrées</h2>
            <p>
              Un formulaire en cours comporte des modifications non enregistrées. Voulez-vous rester sur ce formulaire
              ou quitter sans enregistrer ?
            </p>
            <div class="vorela-actions">
              <button type="button" class="vorela-bouton" onClick={() => setEnAttente(null)}>
                Continuer la saisie
              </button>
              <button
                type="button"
                class="vorela-bouton vorela-bouton-danger"
                onClick={() => {
                  const action = enAttente;
                  setEnAttente(null);
                  setSale(false);
                  action();
                }}
              >
                Quitter sans enregistrer
              </button>
            </div>
          </div>
        </div>
      )}
    </div>
  );
}
