// Controller of the module workspace: the state of the list, the record
// form and the record sheet of one module, and everything the user can do
// with them. The views only render what this returns.

import type { ComponentChildren } from 'preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import type { ModuleDescriptor, ValeursFiche } from '../catalogue';
import type { PermissionSet } from '../access';
import {
  ACTIONS_ESPACE,
  actionInactive,
  actionsVisibles,
  executerAction,
  type ActionEspace,
  type ContexteAction,
  type EmplacementAction,
} from './actions';
import { prechaufferAuRepos } from '../documents';
import { FILTRE_TOUS, fichesDuMode, type CritereListe } from './liste';
import { lireMemoireListe } from './memoire';
import type { Orientation, OrganisationSettings, TypeDocument } from '../store';
import { RefusEcriture, useServices } from './services';
import { useAlignement } from './useAlignement';
import { useAnnulationSuppression } from './useAnnulationSuppression';
import { useDefilementListe } from './useDefilementListe';
import { useFormulaireFiche } from './useFormulaireFiche';
import { sousTitreListe } from './periode';
import { useListeAffichee } from './useListeAffichee';
import { useModeTelephone } from './telephone';

export type SousVue = 'liste' | 'formulaire' | 'fiche';

export const MESSAGE_SUPPRESSION_REFUSEE = "Votre rôle ne permet pas la suppression d'enregistrements.";
export const MESSAGE_LECTURE_IMPOSSIBLE =
  'Lecture des enregistrements locaux impossible. Réessayez ou redémarrez l’application.';

/** Cancelable window event by which the shell asks the workspace to close its innermost layer. */
export const EVENEMENT_RETOUR_MODULE = 'vorela-back-module';

export interface ProprietesEspaceModule {
  module: ModuleDescriptor;
  /** Signed-in user: the user name of every change. */
  identifiant: string;
  role: string;
  permissions: PermissionSet;
  /** Currency of every amount shown. */
  devise: string;
  modeFormation: boolean;
  signalerModification: (sale: boolean) => void;
  signalerSousVue: (vue: SousVue) => void;
  donneesModifiees: () => void;
  /** Phone mode of the shell; measured here when the shell does not pass it. */
  modeTelephone?: boolean;
  /** Offered by the shell when training is available: practise this module in training mode. */
  proposerEntrainement?: () => void;
  /** Organisation settings, for the actions that need them. */
  structure?: OrganisationSettings | null;
  /** Actions offered in the workspace (the registered ones by default). */
  actions?: readonly ActionEspace[];
  /** Raised when the records changed elsewhere (another device): the list is read again, the form is left alone. */
  revisionDonnees?: number;
  /** The month chart above the list, drawn from the records the key figures count; absent, no chart. */
  graphique?: (fiches: readonly ValeursFiche[]) => ComponentChildren;
}

interface Suppression {
  ids: string[];
  libelle: string;
}

import type { ActionAffichee } from './actions/types';

export type { ActionAffichee };

const critereDepuis = (module: ModuleDescriptor): CritereListe => {
  const m = lireMemoireListe(module);
  return {
    recherche: m.recherche,
    filtreStatut: m.filtreStatut,
    periode: m.periode,
    triColonne: m.triColonne,
    triSens: m.triSens,
  };
};

export function useEspaceModule(p: ProprietesEspaceModule) {
  const services = useServices();
  const actions = p.actions ?? ACTIONS_ESPACE;
  const telephone = useModeTelephone(p.modeTelephone);
  const { module, permissions } = p;

  const [sousVue, setSousVue] = useState<SousVue>('liste');
  const [ficheCourante, setFicheCourante] = useState<ValeursFiche | null>(null);
  const [fiches, setFiches] = useState<ValeursFiche[]>([]);
  const [chargement, setChargement] = useState(true);
  const [critere, setCritere] = useState<CritereListe>(() => critereDepuis(module));
  const [selection, setSelection] = useState<ReadonlySet<string>>(() => new Set());
  const [message, setMessage] = useState<string | null>(null);
  const [suppression, setSuppression] = useState<Suppression | null>(null);
  const [suppressionEnCours, setSuppressionEnCours] = useState(false);
  const [tiroir, setTiroir] = useState(false);
  const [feuille, setFeuille] = useState<ValeursFiche | null>(null);
  const [orientations, setOrientations] = useState(() => services.lireOrientations());
  const [orientationListeModifiee, setOrientationListeModifiee] = useState(false);
  const [modale, setModale] = useState<ComponentChildren | null>(null);

  const generation = useRef(0);

  const charger = async () => {
    const g = generation.current;
    try {
      const toutes = await services.lireFiches(module.table);
      if (g !== generation.current) return;
      const gardees = fichesDuMode(toutes, p.modeFormation);
      setFiches(gardees);
      const ids = new Set(gardees.map((f) => String(f.id)));
      setSelection((s) =>
        s.size === 0 || [...s].every((id) => ids.has(id)) ? s : new Set([...s].filter((id) => ids.has(id))),
      );
    } catch (e) {
      console.error(e);
      if (g === generation.current) setMessage(MESSAGE_LECTURE_IMPOSSIBLE);
    } finally {
      if (g === generation.current) setChargement(false);
    }
  };

  // The list offers PDFs: the engine is readied while the user looks at it.
  useEffect(() => prechaufferAuRepos(), []);

  const revisionLue = useRef(p.revisionDonnees);
  useEffect(() => {
    if (revisionLue.current === p.revisionDonnees) return;
    revisionLue.current = p.revisionDonnees;
    void charger();
  }, [p.revisionDonnees]);

  // Opening a module, or switching training mode: everything but alignment mode starts afresh.
  useEffect(() => {
    generation.current++;
    setSousVue('liste');
    setFicheCourante(null);
    setFiches([]);
    setChargement(true);
    setCritere(critereDepuis(module));
    // The list reopens where it was left, once its records are shown.
    defilement.reprendre();
    setSelection(new Set());
    setMessage(null);
    setSuppression(null);
    setTiroir(false);
    setFeuille(null);
    formulaire.reinitialiser();
    alignement.reprendre();
    setOrientations(services.lireOrientations());
    setOrientationListeModifiee(false);
    setModale(null);
    void charger();
  }, [module.id, p.modeFormation]);

  const { affichees, indicateurs } = useListeAffichee(module, fiches, critere);
  const alignement = useAlignement(module, affichees, services);

  const changerCritere = (c: Partial<CritereListe>) => {
    setCritere((avant) => ({ ...avant, ...c }));
  };

  const defilement = useDefilementListe(module, critere, sousVue === 'liste' && !chargement);
  const sauverPositionListe = () => {
    if (sousVue === 'liste') defilement.sauver();
  };

  const revenirALaListe = () => {
    defilement.restaurerAuRetour();
    setSousVue('liste');
    setFeuille(null);
  };

  // ---- Record form -------------------------------------------------------

  const formulaire = useFormulaireFiche({
    module,
    permissions,
    services,
    identifiant: p.identifiant,
    modeFormation: p.modeFormation,
    afficherMessage: (texte) => setMessage(texte),
    montrerFormulaire: () => {
      sauverPositionListe();
      setFeuille(null);
      setSousVue('formulaire');
      window.scrollTo?.(0, 0);
    },
    revenirALaListe,
    fiches: () => fiches,
    apresEnregistrement: async (stockee) => {
      setFicheCourante(stockee);
      await charger();
      p.donneesModifiees();
    },
  });

  // Reports to the shell.
  useEffect(() => p.signalerSousVue(sousVue), [sousVue]);
  const formulaireSale = sousVue === 'formulaire' && formulaire.sale;
  useEffect(() => p.signalerModification(formulaireSale), [formulaireSale]);

  // ---- Record sheet ------------------------------------------------------

  const ouvrirFiche = (fiche: ValeursFiche) => {
    sauverPositionListe();
    setFeuille(null);
    setFicheCourante(fiche);
    setSousVue('fiche');
    window.scrollTo?.(0, 0);
  };

  // ---- Deletion ----------------------------------------------------------

  const annulation = useAnnulationSuppression(services, module.table, p.identifiant, async (restaurees) => {
    try {
      setMessage((await restaurees) + ' élément(s) restauré(s).');
    } catch (e) {
      console.error(e);
      setMessage('Restauration non appliquée : les fiches restent dans la corbeille.');
    }
    await charger();
    p.donneesModifiees();
  });

  const demanderSuppression = (ids: string[], libelle: string) => {
    if (!permissions.peutSupprimer) return void setMessage(MESSAGE_SUPPRESSION_REFUSEE);
    setFeuille(null);
    setSuppression({ ids, libelle });
  };

  const confirmerSuppression = async () => {
    if (!suppression || suppressionEnCours) return;
    const { ids } = suppression;
    setSuppressionEnCours(true);
    try {
      const n = await services.supprimerFiches(module.table, ids, p.identifiant);
      const retires = new Set(ids);
      setSelection((s) => new Set([...s].filter((id) => !retires.has(id))));
      if (sousVue === 'fiche' && ficheCourante && retires.has(String(ficheCourante.id))) revenirALaListe();
      setSuppression(null);
      const texte = n + ' élément(s) supprimé(s) définitivement.';
      setMessage(texte);
      // Training records never enter the bin.
      if (!p.modeFormation) annulation.offrir(ids, texte);
      await charger();
      p.donneesModifiees();
    } catch (e) {
      if (!(e instanceof RefusEcriture)) console.error(e);
      setSuppression(null);
      setMessage(
        e instanceof RefusEcriture ? e.message : 'Suppression non appliquée : les enregistrements sont inchangés.',
      );
      await charger();
    } finally {
      setSuppressionEnCours(false);
    }
  };

  // ---- Back request of the shell -----------------------------------------

  const fermerCouche = (): boolean => {
    if (modale !== null) {
      setModale(null);
      return true;
    }
    if (sousVue === 'formulaire' && formulaire.dialogueQuitter) {
      formulaire.setDialogueQuitter(false);
      return true;
    }
    if (tiroir) {
      setTiroir(false);
      return true;
    }
    if (suppression) {
      if (!suppressionEnCours) setSuppression(null);
      return true;
    }
    if (feuille) {
      setFeuille(null);
      return true;
    }
    if (sousVue === 'formulaire') {
      formulaire.demanderQuitterFormulaire();
      return true;
    }
    if (sousVue === 'fiche') {
      revenirALaListe();
      return true;
    }
    return false;
  };
  const fermerCoucheCourante = useRef(fermerCouche);
  fermerCoucheCourante.current = fermerCouche;
  useEffect(() => {
    const surRetour = (e: Event) => {
      if (fermerCoucheCourante.current()) e.preventDefault();
    };
    window.addEventListener(EVENEMENT_RETOUR_MODULE, surRetour);
    return () => window.removeEventListener(EVENEMENT_RETOUR_MODULE, surRetour);
  }, []);

  // ---- Registered actions ------------------------------------------------

  /** Stores a document kind's orientation; a list change is remembered for this visit (blank forms follow it). */
  const changerOrientation = (genre: TypeDocument, o: Orientation) => {
    setOrientations(services.definirOrientation(genre, o));
    if (genre === 'liste') setOrientationListeModifiee(true);
  };

  const contexteAction = (fiche: ValeursFiche | null): ContexteAction => ({
    module,
    affichees,
    sousTitreListe: sousTitreListe(module, critere, FILTRE_TOUS),
    selection: selection.size === 0 ? [] : affichees.filter((f) => selection.has(String(f.id))),
    fiche,
    structure: p.structure ?? null,
    permissions,
    services,
    identifiant: p.identifiant,
    role: p.role,
    devise: p.devise,
    modeFormation: p.modeFormation,
    telephone,
    orientations,
    orientationListeModifiee,
    definirOrientation: changerOrientation,
    afficherMessage: (texte: string) => setMessage(texte),
    ouvrirModale: (contenu: ComponentChildren) => setModale(contenu),
    fermerModale: () => setModale(null),
    recharger: async () => {
      await charger();
      p.donneesModifiees();
    },
  });

  // A button may have been drawn before the latest render (memoised rows):
  // it runs its action with the context of the moment it is pressed.
  const contexteCourant = useRef(contexteAction);
  contexteCourant.current = contexteAction;

  const actionsDe = (emplacement: EmplacementAction, fiche: ValeursFiche | null): ActionAffichee[] => {
    if (actions.length === 0) return [];
    const ctx = contexteAction(fiche);
    return actionsVisibles(actions, emplacement, ctx).map((a) => ({
      id: a.id,
      libelle: a.libelle,
      libelleTelephone: a.libelleTelephone,
      icone: a.icone,
      inactive: actionInactive(a, ctx),
      lancer: () => {
        if (emplacement === 'feuilleTelephone') setFeuille(null);
        if (emplacement === 'liste') setTiroir(false);
        void executerAction(a, contexteCourant.current(fiche));
      },
    }));
  };

  return {
    module,
    permissions,
    services,
    telephone,
    sousVue,
    ficheCourante,
    fiches,
    chargement,
    critere,
    selection,
    setSelection,
    message,
    setMessage,
    suppression,
    setSuppression,
    suppressionEnCours,
    tiroir,
    setTiroir,
    feuille,
    setFeuille,
    orientations,
    setOrientations,
    changerOrientation,
    modale,
    setModale,
    affichees,
    indicateurs,
    changerCritere,
    revenirALaListe,
    ouvrirFiche,
    demanderSuppression,
    confirmerSuppression,
    actionsDe,
    annulation,
    ...formulaire,
    ...alignement,
  };
}

export type ControleurEspace = ReturnType<typeof useEspaceModule>;
