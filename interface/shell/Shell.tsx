import type { ComponentChildren, ComponentType } from 'preact';
import { useState } from 'preact/hooks';
import { CATALOGUE, moduleParId } from '../catalogue';
import type { Compte } from '../access';
import { paresseux } from '../ui';
import { permissionsDuRoleShell } from './permissions';
import { descripteurEcran, type Ecran } from './ecrans';
import type { Theme } from './theme';
import { useNavigationShell } from './useNavigationShell';
import { EnteteShell } from './EnteteShell';
import { MenuModules, MenuPlus } from './MenusShell';
import { BarreContextuelle, BarreInferieure, BarreLaterale } from './BarresShell';
import { DialogueQuitter } from './DialogueQuitter';

// The bin, the reminders and the month chart above a module's list: each a
// chunk fetched when first shown.
const EcranCorbeille = paresseux(() => import('../corbeille').then((m) => m.EcranCorbeille));
const EcranRelances = paresseux(() => import('../relances').then((m) => m.EcranRelances));
const GraphiqueModule = paresseux(() => import('../graphique').then((m) => m.GraphiqueModule));

// Training, help and about are not shown at start-up: they come as one
// chunk when one of them is first opened.
const TrainingScreen = paresseux(() => import('../training').then((m) => m.TrainingScreen));
const HelpScreen = paresseux(() => import('../training').then((m) => m.HelpScreen));
const AboutScreen = paresseux(() => import('../training').then((m) => m.AboutScreen));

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
  rendreAccueil: (nav: {
    ouvrirModule: (id: string) => void;
    ouvrirEcran: (e: Ecran, reset?: boolean) => void;
  }) => ComponentChildren;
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

export function Shell(p: ProprietesShell) {
  const permissions = permissionsDuRoleShell(p.compte.role);
  const nav = useNavigationShell({
    permissions,
    collaborateur: !!p.collaborateur,
    equipeDisponible: p.rendreEquipe !== undefined,
    recompter: p.recompter,
    chargerJournal: p.chargerJournal,
  });
  const [barreRepliee, setBarreRepliee] = useState(false);
  const [modeFormation, setModeFormation] = useState(false);

  // Practice: training mode on, then the module (from the training screen or the record form).
  const demarrerEntrainement = (moduleId: string) => {
    setModeFormation(true);
    if (nav.ecran !== 'module' || nav.moduleId !== moduleId) nav.ouvrirModule(moduleId);
  };

  const moduleCourant = moduleParId(nav.moduleId) ?? CATALOGUE[0];
  const barreInferieureVisible =
    descripteurEcran(nav.ecran).afficherBarreInferieure && !(nav.ecran === 'module' && nav.sousVue !== 'liste');
  const menus = {
    nav,
    theme: p.theme,
    basculerTheme: p.basculerTheme,
    verrouiller: p.verrouiller,
    collaborateur: p.collaborateur,
  };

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
      <EnteteShell
        nav={nav}
        theme={p.theme}
        basculerTheme={p.basculerTheme}
        parametresOfferts={permissions.peutGererParametres && nav.ecranPermis('parametres')}
        barreRepliee={barreRepliee}
        basculerBarre={() => setBarreRepliee((r) => !r)}
        identifiant={p.compte.identifiant}
        collaborateur={p.collaborateur}
        verrouiller={p.verrouiller}
        modeTelephone={p.modeTelephone}
        nomOrganisme={p.nomOrganisme}
      />
      {nav.menuModules && <MenuModules {...menus} />}
      {nav.menuPlus && <MenuPlus {...menus} />}

      <div class="vorela-corps">
        <BarreLaterale nav={nav} />
        <main class="vorela-principal">
          <BarreContextuelle nav={nav} />
          {nav.ecran === 'accueil' && p.rendreAccueil({ ouvrirModule: nav.ouvrirModule, ouvrirEcran: nav.ouvrirEcran })}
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
            <HelpScreen
              modules={CATALOGUE}
              ouvrirModule={nav.ouvrirModule}
              ouvrirFormation={() => nav.ouvrirEcran('formation')}
            />
          )}
          {nav.ecran === 'apropos' && <AboutScreen />}
          {nav.ecran === 'corbeille' && (
            <EcranCorbeille identifiant={p.compte.identifiant} donneesModifiees={p.recompter} />
          )}
          {nav.ecran === 'relances' && (
            <EcranRelances
              identifiant={p.compte.identifiant}
              devise={p.devise}
              structure={p.structure}
              donneesModifiees={p.recompter}
            />
          )}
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
              signalerModification={nav.setSale}
              signalerSousVue={nav.setSousVue}
              donneesModifiees={p.recompter}
              revisionDonnees={p.revisionDonnees}
              graphique={
                moduleCourant.indicateurs.some((i) => i.estMontant)
                  ? (fiches) => (
                      <div class="vorela-graphique-place">
                        <GraphiqueModule module={moduleCourant} fiches={fiches} devise={p.devise} />
                      </div>
                    )
                  : undefined
              }
            />
          )}
        </main>
      </div>

      {barreInferieureVisible && <BarreInferieure nav={nav} />}
      {nav.dialogueQuitter && <DialogueQuitter nav={nav} />}
    </div>
  );
}
