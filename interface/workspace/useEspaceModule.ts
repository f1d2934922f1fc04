// Controller of the module workspace: the state of the list, the record
// form and the record sheet of one module, and everything the user can do
// with them. The views only render what this returns.

import type { ComponentChildren } from 'preact';
import { useEffect, useLayoutEffect, useMemo, useRef, useState } from 'preact/hooks';
import {
  colonnesMobiles,
  evaluerIndicateurs,
  type ModuleDescriptor,
  type ValeursFiche,
} from '../catalogue';
import type { PermissionSet } from '../access';
import { ACTIONS_ESPACE, actionInactive, actionsVisibles, executerAction, type ActionEspace, type ContexteAction, type EmplacementAction } from './actions';
import { useAlignement } from './useAlignement';
import {
  MESSAGE_CREATION_REFUSEE,
  MESSAGE_CREE,
  MESSAGE_ENREGISTREMENT_REFUSE,
  MESSAGE_MODIFICATION_REFUSEE,
  MESSAGE_MODIFIE,
  cleBrouillon,
  ecrireBrouillon,
  effacerBrouillon,
  erreurSaisieNombre,
  ficheAffichee,
  lireBrouillon,
  valeursAEcrire,
  valeursCreation,
  valeursEdition,
  verifierFiche,
} from './formulaire';
import {
  clesDeTri,
  fichesDuMode,
  fichesPourIndicateurs,
  filtrerFiches,
  texteRecherche,
  trierFiches,
  type CritereListe,
} from './liste';
import { ecrireMemoireListe, lireMemoireListe } from './memoire';
import type { Orientation, OrganisationSettings, TypeDocument } from '../store';
import { RefusEcriture, useServices } from './services';
import { useModeTelephone } from './telephone';

export type SousVue = 'liste' | 'formulaire' | 'fiche';

export const MESSAGE_SUPPRESSION_REFUSEE = "Votre rôle ne permet pas la suppression d'enregistrements.";
export const MESSAGE_LECTURE_IMPOSSIBLE = 'Lecture des enregistrements locaux impossible. Réessayez ou redémarrez l’application.';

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
}

interface Suppression {
  ids: string[];
  libelle: string;
}

/** A registered action ready to show: its labels and how to run it here. */
export interface ActionAffichee {
  id: string;
  libelle: string;
  libelleTelephone?: string;
  icone?: string;
  /** Shown but not usable (e.g. an export with nothing displayed). */
  inactive?: boolean;
  lancer: () => void;
}

const critereDepuis = (module: ModuleDescriptor): CritereListe => {
  const m = lireMemoireListe(module);
  return { recherche: m.recherche, filtreStatut: m.filtreStatut, triColonne: m.triColonne, triSens: m.triSens };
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

  // Record form.
  const [valeurs, setValeurs] = useState<ValeursFiche>({});
  const [idEdition, setIdEdition] = useState<string | null>(null);
  const [erreurs, setErreurs] = useState<Record<string, string>>({});
  const [sale, setSale] = useState(false);
  const [dialogueQuitter, setDialogueQuitter] = useState(false);
  const [enregistrement, setEnregistrement] = useState(false);

  const valeursCourantes = useRef(valeurs);
  valeursCourantes.current = valeurs;
  const defilementListe = useRef(lireMemoireListe(module).scrollY);
  const aRestaurer = useRef<number | null>(null);
  const generation = useRef(0);

  const charger = async () => {
    const g = generation.current;
    try {
      const toutes = await services.lireFiches(module.table);
      if (g !== generation.current) return;
      const gardees = fichesDuMode(toutes, p.modeFormation);
      setFiches(gardees);
      const ids = new Set(gardees.map((f) => String(f.id)));
      setSelection((s) => (s.size === 0 || [...s].every((id) => ids.has(id)) ? s : new Set([...s].filter((id) => ids.has(id)))));
    } catch (e) {
      console.error(e);
      if (g === generation.current) setMessage(MESSAGE_LECTURE_IMPOSSIBLE);
    } finally {
      if (g === generation.current) setChargement(false);
    }
  };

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
    defilementListe.current = lireMemoireListe(module).scrollY;
    // The list reopens where it was left, once its records are shown.
    aRestaurer.current = defilementListe.current > 0 ? defilementListe.current : null;
    setSelection(new Set());
    setMessage(null);
    setSuppression(null);
    setTiroir(false);
    setFeuille(null);
    setValeurs({});
    setIdEdition(null);
    setErreurs({});
    setSale(false);
    setDialogueQuitter(false);
    alignement.reprendre();
    setOrientations(services.lireOrientations());
    setOrientationListeModifiee(false);
    setModale(null);
    void charger();
  }, [module.id, p.modeFormation]);

  // Reports to the shell.
  useEffect(() => p.signalerSousVue(sousVue), [sousVue]);
  const formulaireSale = sousVue === 'formulaire' && sale;
  useEffect(() => p.signalerModification(formulaireSale), [formulaireSale]);

  // List memory follows every change of search, filter and sort.
  useEffect(() => {
    ecrireMemoireListe(module.id, { ...critere, scrollY: defilementListe.current });
  }, [critere]);

  // Back to the list, or the module reopened: the window returns at once to where the list was left.
  useLayoutEffect(() => {
    if (sousVue !== 'liste' || chargement || aRestaurer.current === null) return;
    const y = aRestaurer.current;
    aRestaurer.current = null;
    window.scrollTo?.(0, y);
  }, [sousVue, chargement]);

  // The list's scroll position is remembered as the user scrolls, so that it
  // is known however the module is left. Events that arrive once another
  // module is shown (the shell scrolls to the top on each navigation) are not
  // this list's.
  const moduleAffiche = useRef(module.id);
  moduleAffiche.current = module.id;
  const critereCourant = useRef(critere);
  critereCourant.current = critere;
  useEffect(() => {
    if (sousVue !== 'liste' || chargement || typeof window === 'undefined') return;
    const id = module.id;
    let image = 0;
    const noter = () => {
      image = 0;
      if (moduleAffiche.current !== id) return;
      defilementListe.current = window.scrollY;
      ecrireMemoireListe(id, { ...critereCourant.current, scrollY: window.scrollY });
    };
    const surDefilement = () => {
      if (!image) image = requestAnimationFrame(noter);
    };
    window.addEventListener('scroll', surDefilement, { passive: true });
    return () => {
      window.removeEventListener('scroll', surDefilement);
      if (image) cancelAnimationFrame(image);
    };
  }, [module.id, sousVue, chargement]);

  // The displayed list: sorting the whole table once per sort, then
  // filtering the sorted table, keeps a keystroke to a filter pass.
  const triees = useMemo(
    () => trierFiches(module, fiches, critere.triColonne, critere.triSens),
    [fiches, critere.triColonne, critere.triSens],
  );
  const affichees = useMemo(
    () => filtrerFiches(module, triees, critere.recherche, critere.filtreStatut),
    [triees, critere.recherche, critere.filtreStatut],
  );
  const indicateurs = useMemo(() => evaluerIndicateurs(module, fichesPourIndicateurs(affichees)), [affichees]);
  const alignement = useAlignement(module, affichees, services);

  // The searchable text of every record and the sort keys of the list
  // columns are prepared while the user looks at the list, one step at a
  // time, so that neither the first keystroke nor a sort click pays for them.
  useEffect(() => {
    if (fiches.length < 500) return;
    const etapes: (() => void)[] = [
      () => {
        for (const f of fiches) texteRecherche(f);
      },
      ...[...new Set([...module.colonnes.slice(0, 6), ...colonnesMobiles(module).map((c) => c.cle)])].map(
        (cle) => () => void clesDeTri(module, fiches, cle),
      ),
    ];
    let minuteur: ReturnType<typeof setTimeout>;
    const suivante = () => {
      const etape = etapes.shift();
      if (!etape) return;
      etape();
      minuteur = setTimeout(suivante, 30);
    };
    minuteur = setTimeout(suivante, 80);
    return () => clearTimeout(minuteur);
  }, [fiches]);

  const changerCritere = (c: Partial<CritereListe>) => {
    setCritere((avant) => ({ ...avant, ...c }));
  };

  const sauverPositionListe = () => {
    if (sousVue !== 'liste') return;
    defilementListe.current = typeof window !== 'undefined' ? window.scrollY : 0;
    ecrireMemoireListe(module.id, { ...critere, scrollY: defilementListe.current });
  };

  const revenirALaListe = () => {
    aRestaurer.current = defilementListe.current;
    setSousVue('liste');
    setFeuille(null);
  };

  // ---- Record form -------------------------------------------------------

  const brouillon = cleBrouillon(module.id, p.modeFormation);

  const ouvrirCreation = () => {
    if (!permissions.peutEcrire) return void setMessage(MESSAGE_CREATION_REFUSEE);
    sauverPositionListe();
    setValeurs(valeursCreation(module, lireBrouillon(brouillon)));
    setIdEdition(null);
    setErreurs({});
    setSale(false);
    setDialogueQuitter(false);
    setFeuille(null);
    setSousVue('formulaire');
    window.scrollTo?.(0, 0);
  };

  const ouvrirEdition = (fiche: ValeursFiche) => {
    if (!permissions.peutEcrire) return void setMessage(MESSAGE_MODIFICATION_REFUSEE);
    sauverPositionListe();
    setValeurs(valeursEdition(module, fiche));
    setIdEdition(String(fiche.id));
    setErreurs({});
    setSale(false);
    setDialogueQuitter(false);
    setFeuille(null);
    setSousVue('formulaire');
    window.scrollTo?.(0, 0);
  };

  const changerValeur = (cle: string, v: unknown) => {
    const suivantes = { ...valeursCourantes.current, [cle]: v };
    valeursCourantes.current = suivantes;
    setValeurs(suivantes);
    setSale(true);
    if (idEdition === null) ecrireBrouillon(brouillon, suivantes);
    // A refused number shows its reason at once; any other change clears the field's error.
    const champ = module.champs.find((c) => c.cle === cle);
    const refus = champ ? erreurSaisieNombre(champ, v) : null;
    setErreurs((avant) => {
      if (refus) return avant[cle] === refus ? avant : { ...avant, [cle]: refus };
      if (!(cle in avant)) return avant;
      const { [cle]: _retiree, ...reste } = avant;
      return reste;
    });
  };

  const quitterFormulaire = () => {
    setSale(false);
    setDialogueQuitter(false);
    setIdEdition(null);
    setErreurs({});
    revenirALaListe();
  };

  const demanderQuitterFormulaire = () => {
    if (sale) setDialogueQuitter(true);
    else quitterFormulaire();
  };

  const enregistrer = async () => {
    if (enregistrement) return;
    if (!permissions.peutEcrire) {
      setMessage(MESSAGE_ENREGISTREMENT_REFUSE);
      setDialogueQuitter(false);
      return;
    }
    const fiche = ficheAffichee(module, valeursCourantes.current);
    const trouvees = verifierFiche(module, fiche);
    if (Object.keys(trouvees).length > 0) {
      setErreurs(trouvees);
      setDialogueQuitter(false);
      const premiere = module.champs.find((c) => trouvees[c.cle]);
      if (premiere) {
        setTimeout(() => document.getElementById('vorela-ws-' + module.id + '-' + premiere.cle)?.focus(), 0);
      }
      return;
    }
    setErreurs({});
    setEnregistrement(true);
    const edition = idEdition;
    try {
      const stockee = await services.enregistrerFiche(module.table, valeursAEcrire(fiche, edition), p.identifiant, p.modeFormation);
      if (edition === null) effacerBrouillon(brouillon);
      setMessage(edition === null ? MESSAGE_CREE : MESSAGE_MODIFIE);
      setFicheCourante(stockee);
      quitterFormulaire();
      await charger();
      p.donneesModifiees();
    } catch (e) {
      // The form stays open with its values; the user may try again.
      if (e instanceof RefusEcriture) setMessage(e.message);
      else console.error(e);
      setDialogueQuitter(false);
    } finally {
      setEnregistrement(false);
    }
  };

  // ---- Record sheet ------------------------------------------------------

  const ouvrirFiche = (fiche: ValeursFiche) => {
    sauverPositionListe();
    setFeuille(null);
    setFicheCourante(fiche);
    setSousVue('fiche');
    window.scrollTo?.(0, 0);
  };

  // ---- Deletion ----------------------------------------------------------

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
      setMessage(n + ' élément(s) supprimé(s) définitivement.');
      await charger();
      p.donneesModifiees();
    } catch (e) {
      if (!(e instanceof RefusEcriture)) console.error(e);
      setSuppression(null);
      setMessage(e instanceof RefusEcriture ? e.message : 'Suppression non appliquée : les enregistrements sont inchangés.');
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
    if (sousVue === 'formulaire' && dialogueQuitter) {
      setDialogueQuitter(false);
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
      demanderQuitterFormulaire();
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
    valeurs,
    idEdition,
    erreurs,
    dialogueQuitter,
    setDialogueQuitter,
    enregistrement,
    affichees,
    indicateurs,
    changerCritere,
    revenirALaListe,
    ouvrirCreation,
    ouvrirEdition,
    changerValeur,
    quitterFormulaire,
    demanderQuitterFormulaire,
    enregistrer,
    ouvrirFiche,
    demanderSuppression,
    confirmerSuppression,
    actionsDe,
    ...alignement,
  };
}

export type ControleurEspace = ReturnType<typeof useEspaceModule>;
