import { useRef, useState } from 'preact/hooks';
import { CATALOGUE } from '../catalogue';
import type { PermissionSet } from '../access';
import type { SousVue } from '../workspace';
import { calendrierDateOuvert } from '../ui';
import { dialogueSauvegardeOuvert, fermerDialogueSauvegarde, lireConflits, viderConflits } from '../backup';
import type { Ecran } from './ecrans';
import {
  coucheAFermer,
  depilerHistorique,
  memeEmplacement,
  pousserHistorique,
  type NavigationEntry,
} from './navigation';
import type { HistoriqueNavigateur } from './historiqueNavigateur';
import { useHistoriqueShell } from './useHistoriqueShell';

interface EtatNavigation {
  ecran: Ecran;
  moduleId: string;
  historique: NavigationEntry[];
}

function emplacement(n: EtatNavigation): NavigationEntry {
  return n.ecran === 'module' ? { ecran: 'module', moduleId: n.moduleId } : { ecran: n.ecran };
}

export interface OptionsNavigation {
  permissions: PermissionSet;
  // A collaborator's device: no team, journal or settings screen for any role.
  collaborateur: boolean;
  equipeDisponible: boolean;
  recompter: () => void;
  chargerJournal: () => void;
}

export type NavigationShell = ReturnType<typeof useNavigationShell>;

// The shell's controller: the current screen and its history, the sub-view
// and unsaved state of the module screen, the open menus, and the dialog that
// holds a navigation away from an unsaved form.
export function useNavigationShell(o: OptionsNavigation) {
  const [nav, setNav] = useState<EtatNavigation>({ ecran: 'accueil', moduleId: CATALOGUE[0].id, historique: [] });
  const [sousVue, setSousVue] = useState<SousVue>('liste');
  const [sale, setSale] = useState(false);
  const [enAttente, setEnAttente] = useState<(() => void) | null>(null);
  const [menuModules, setMenuModules] = useState(false);
  const [menuPlus, setMenuPlus] = useState(false);

  const ecranPermis = (e: Ecran) =>
    !(o.collaborateur && (e === 'equipe' || e === 'journal' || e === 'parametres')) &&
    (e !== 'equipe' || (o.permissions.peutGererEquipe && o.equipeDisponible)) &&
    (e !== 'journal' || o.permissions.peutVoirAudit) &&
    (e !== 'parametres' || o.permissions.peutGererParametres) &&
    // The bin and the reminders work on the main device's store: the bin for
    // those who may delete, the reminders (noted on their records) for those who may write.
    (e !== 'corbeille' || (!o.collaborateur && o.permissions.peutSupprimer)) &&
    (e !== 'relances' || (!o.collaborateur && o.permissions.peutEcrire));

  const fermerMenus = () => {
    setMenuModules(false);
    setMenuPlus(false);
  };
  const basculerMenuModules = () => {
    setMenuPlus(false);
    setMenuModules((ouvert) => !ouvert);
  };
  const basculerMenuPlus = () => {
    setMenuModules(false);
    setMenuPlus((ouvert) => !ouvert);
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
    if (suivant.ecran === 'accueil') o.recompter();
    if (suivant.ecran === 'journal') o.chargerJournal();
  };

  // Browser entries follow the shell's own navigations.
  const navigateur = useRef<HistoriqueNavigateur | null>(null);

  // Navigation always computes from the latest state.
  const navCourante = useRef(nav);
  navCourante.current = nav;
  const setNavEtArriver = (f: (n: EtatNavigation) => EtatNavigation) => arriver(f(navCourante.current));

  const ouvrirEcran = (ecran: Ecran, reset = false) => {
    if (!ecranPermis(ecran)) return;
    proteger(() =>
      setNavEtArriver((n) => {
        if (!(reset || ecran === 'accueil') && !memeEmplacement(emplacement(n), { ecran }))
          navigateur.current?.naviguer();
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

  // Back closes the topmost layer first, then leaves the module's sub-view,
  // then pops the history.
  const revenirEnArriere = () => {
    const couche = coucheAFermer({
      calendrier: calendrierDateOuvert(),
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

  useHistoriqueShell(
    navigateur,
    revenirEnArriere,
    nav.ecran !== 'accueil' || nav.historique.length > 0 || menuModules || menuPlus || enAttente !== null,
    nav.ecran === 'module' && sale,
  );

  // The unsaved-form dialog's two answers.
  const continuerSaisie = () => setEnAttente(null);
  const quitterSansEnregistrer = () => {
    const action = enAttente;
    setEnAttente(null);
    setSale(false);
    action?.();
  };

  // " actif" for the menu entry of the current screen.
  const actif = (e: NavigationEntry) =>
    e.ecran === nav.ecran && (e.ecran !== 'module' || e.moduleId === nav.moduleId) ? ' actif' : '';

  return {
    ecran: nav.ecran,
    moduleId: nav.moduleId,
    sousVue,
    setSousVue,
    setSale,
    dialogueQuitter: enAttente !== null,
    continuerSaisie,
    quitterSansEnregistrer,
    menuModules,
    menuPlus,
    basculerMenuModules,
    basculerMenuPlus,
    fermerMenus,
    ecranPermis,
    actif,
    ouvrirEcran,
    ouvrirModule,
    revenirEnArriere,
  };
}
