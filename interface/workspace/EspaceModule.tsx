// The module workspace: list, record form and record sheet of one module,
// driven by its descriptor.

import { useEffect, useLayoutEffect, useMemo, useRef, useState } from 'preact/hooks';
import {
  champParCle,
  cleAffichage,
  colonnesMobiles,
  evaluerIndicateurs,
  type ModuleDescriptor,
  type ValeursFiche,
} from '../catalogue';
import type { PermissionSet } from '../access';
import { BarreAlignement } from './BarreAlignement';
import { DialogueModifications, DialogueSuppression, FeuilleActions } from './Dialogues';
import type { CibleAlignement, Portee } from './alignement';
import {
  MESSAGE_CREATION_REFUSEE,
  MESSAGE_CREE,
  MESSAGE_ENREGISTREMENT_REFUSE,
  MESSAGE_MODIFICATION_REFUSEE,
  MESSAGE_MODIFIE,
  cleBrouillon,
  ecrireBrouillon,
  effacerBrouillon,
  ficheAffichee,
  lireBrouillon,
  valeursAEcrire,
  valeursCreation,
  valeursEdition,
  verifierFiche,
} from './formulaire';
import {
  FILTRE_TOUS,
  basculerTri,
  clesDeTri,
  fichesDuMode,
  fichesPourIndicateurs,
  filtrerFiches,
  libelleCompte,
  texteRecherche,
  trierFiches,
  type CritereListe,
} from './liste';
import { ecrireMemoireListe, lireMemoireListe } from './memoire';
import {
  ID_ENTETE,
  nombreAjustements,
  type AlignementHorizontal,
  type AlignementVertical,
  type CellStyle,
  type Densite,
  type Orientation,
} from '../store';
import { useServices } from './services';
import { PAS_LIGNES, SuiteLignes } from './SuiteLignes';
import { TableLarge } from './TableLarge';
import { TableTelephone } from './TableTelephone';
import { VueFiche } from './VueFiche';
import { VueFormulaire } from './VueFormulaire';
import { VueListe } from './VueListe';
import { useModeTelephone } from './telephone';
import './workspace.css';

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
}

interface Suppression {
  ids: string[];
  libelle: string;
}

const critereDepuis = (module: ModuleDescriptor): CritereListe => {
  const m = lireMemoireListe(module);
  return { recherche: m.recherche, filtreStatut: m.filtreStatut, triColonne: m.triColonne, triSens: m.triSens };
};

export function EspaceModule(p: ProprietesEspaceModule) {
  const services = useServices();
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
  const [modeAlignement, setModeAlignement] = useState(false);
  const [cible, setCible] = useState<CibleAlignement | null>(null);
  const [portee, setPortee] = useState<Portee>('cellule');
  const [agencement, setAgencement] = useState(() => services.lireAgencementTable(module.id));
  const [orientations, setOrientations] = useState(() => services.lireOrientations());
  const [limite, setLimite] = useState(PAS_LIGNES);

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

  // Opening a module, or switching training mode: everything but alignment mode starts afresh.
  useEffect(() => {
    generation.current++;
    setSousVue('liste');
    setFicheCourante(null);
    setFiches([]);
    setChargement(true);
    setCritere(critereDepuis(module));
    defilementListe.current = lireMemoireListe(module).scrollY;
    setSelection(new Set());
    setMessage(null);
    setSuppression(null);
    setTiroir(false);
    setFeuille(null);
    setCible(null);
    setValeurs({});
    setIdEdition(null);
    setErreurs({});
    setSale(false);
    setDialogueQuitter(false);
    setAgencement(services.lireAgencementTable(module.id));
    setOrientations(services.lireOrientations());
    setLimite(PAS_LIGNES);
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

  // Back to the list: the window returns at once to where the list was left.
  useLayoutEffect(() => {
    if (sousVue !== 'liste' || aRestaurer.current === null) return;
    const y = aRestaurer.current;
    aRestaurer.current = null;
    window.scrollTo?.(0, y);
  }, [sousVue]);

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
    setLimite(PAS_LIGNES);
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
      console.error(e);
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
      console.error(e);
      setSuppression(null);
      setMessage('Suppression non appliquée : les enregistrements sont inchangés.');
    } finally {
      setSuppressionEnCours(false);
    }
  };

  // ---- Alignment mode ----------------------------------------------------

  const colonnesLarges = module.colonnes.slice(0, 6);

  const basculerAlignement = () => {
    if (modeAlignement) return setModeAlignement(false);
    setModeAlignement(true);
    if (!cible && affichees.length > 0 && colonnesLarges.length > 0) {
      const cle = colonnesLarges[0];
      setCible({
        idFiche: String(affichees[0].id),
        cle,
        entete: false,
        libelleColonne: champParCle(module, cle)?.libelle ?? cle,
        ligne: 1,
      });
      setPortee('cellule');
    }
  };

  const choisirCible = (c: CibleAlignement, activer: boolean) => {
    setCible(c);
    setPortee(c.entete ? 'colonne' : 'cellule');
    if (activer) setModeAlignement(true);
  };

  const appliquerStyle = (style: CellStyle) => {
    if (!cible) return;
    setAgencement(
      portee === 'colonne'
        ? services.definirStyleColonne(module.id, cible.cle, style)
        : services.definirStyleCellule(module.id, cible.idFiche, cible.cle, style),
    );
  };

  const styleCible = cible
    ? services.styleCellule(agencement, cible.entete ? ID_ENTETE : cible.idFiche, cible.cle, champParCle(module, cible.cle)?.type)
    : null;

  // ---- Back request of the shell -----------------------------------------

  const fermerCouche = (): boolean => {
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

  // ---- Rendering ---------------------------------------------------------

  const boiteMessage = message && (
    <div class="vorela-message vorela-message-info vorela-ws-message" role="status">
      <span>{message}</span>
      <button type="button" class="vorela-bouton vorela-ws-petit" aria-label="Fermer le message" onClick={() => setMessage(null)}>
        Fermer
      </button>
    </div>
  );

  const barreContexte = (titre: string, fin: string, surFin: () => void) => (
    <div class="vorela-ws-contexte">
      <button type="button" class="vorela-bouton vorela-ws-petit" onClick={surFin}>
        <img class="vorela-icone" src="/icones/chevron-gauche.svg" alt="" aria-hidden="true" />
        <span>Retour</span>
      </button>
      <span class="vorela-ws-contexte__titre">{titre}</span>
      <div class="vorela-ws-contexte__fin">
        <button type="button" class="vorela-bouton vorela-ws-petit pas-telephone" onClick={surFin}>
          Retour à la liste
        </button>
        <button type="button" class="vorela-bouton vorela-ws-petit" onClick={surFin}>
          {fin}
        </button>
      </div>
    </div>
  );

  if (sousVue === 'formulaire') {
    const edition = idEdition !== null;
    return (
      <div class="vorela-ws">
        {barreContexte((edition ? 'Modifier · ' : 'Nouveau · ') + module.objetCentral, 'Annuler', demanderQuitterFormulaire)}
        {boiteMessage}
        <VueFormulaire
          module={module}
          fiche={ficheAffichee(module, valeurs)}
          erreurs={erreurs}
          devise={p.devise}
          edition={edition}
          enregistrement={enregistrement}
          onChange={changerValeur}
          onEnregistrer={() => void enregistrer()}
          onAnnuler={demanderQuitterFormulaire}
          onEntrainement={!p.modeFormation ? p.proposerEntrainement : undefined}
        />
        {dialogueQuitter && (
          <DialogueModifications
            onContinuer={() => setDialogueQuitter(false)}
            onAbandonner={quitterFormulaire}
            onEnregistrer={() => void enregistrer()}
          />
        )}
      </div>
    );
  }

  const dialogues = (
    <>
      {suppression && (
        <DialogueSuppression
          libelle={suppression.libelle}
          enCours={suppressionEnCours}
          onAnnuler={() => setSuppression(null)}
          onConfirmer={() => void confirmerSuppression()}
        />
      )}
      {feuille && (
        <FeuilleActions
          titre={cleAffichage(module, feuille)}
          peutEcrire={permissions.peutEcrire}
          peutSupprimer={permissions.peutSupprimer}
          onFermer={() => setFeuille(null)}
          onOuvrir={() => ouvrirFiche(feuille)}
          onModifier={() => ouvrirEdition(feuille)}
          onSupprimer={() => demanderSuppression([String(feuille.id)], cleAffichage(module, feuille))}
        />
      )}
    </>
  );

  if (sousVue === 'fiche' && ficheCourante) {
    return (
      <div class="vorela-ws">
        {barreContexte('Fiche · ' + module.objetCentral, 'Fermer', revenirALaListe)}
        {boiteMessage}
        <VueFiche
          module={module}
          fiche={ficheCourante}
          devise={p.devise}
          peutEcrire={permissions.peutEcrire}
          peutSupprimer={permissions.peutSupprimer}
          orientation={orientations.fiche}
          onOrientation={(o: Orientation) => setOrientations(services.definirOrientation('fiche', o))}
          onModifier={() => ouvrirEdition(ficheCourante)}
          onSupprimer={() => demanderSuppression([String(ficheCourante.id)], 'cette fiche (' + module.objetCentral + ')')}
        />
        {dialogues}
      </div>
    );
  }

  const tableLarge = !telephone || modeAlignement;
  let contenu;
  if (chargement) {
    contenu = <p class="vorela-ws-vide">Chargement des données locales...</p>;
  } else if (fiches.length === 0) {
    contenu = (
      <div class="vorela-ws-vide vorela-carte">
        <p>{'Aucun élément enregistré dans ' + module.nom + '.'}</p>
        {permissions.peutEcrire && (
          <button type="button" class="vorela-bouton vorela-bouton-principal" onClick={ouvrirCreation}>
            Créer le premier élément
          </button>
        )}
      </div>
    );
  } else if (affichees.length === 0) {
    contenu = (
      <div class="vorela-ws-vide vorela-carte">
        <p>Aucun résultat ne correspond à votre recherche ou à vos filtres.</p>
        <button type="button" class="vorela-bouton" onClick={() => changerCritere({ recherche: '', filtreStatut: FILTRE_TOUS })}>
          Effacer les filtres
        </button>
      </div>
    );
  } else {
    contenu = (
      <>
        {tableLarge ? (
          <TableLarge
            module={module}
            affichees={affichees}
            limite={limite}
            devise={p.devise}
            selection={selection}
            onSelection={setSelection}
            critere={critere}
            onTri={(cle) => changerCritere(basculerTri(critere, cle))}
            onRetablirTri={(tri) => changerCritere(tri)}
            peutEcrire={permissions.peutEcrire}
            onOuvrir={ouvrirFiche}
            onModifier={ouvrirEdition}
            agencement={agencement}
            styleCellule={services.styleCellule}
            modeAlignement={modeAlignement}
            cible={cible}
            onCible={choisirCible}
          />
        ) : (
          <TableTelephone
            module={module}
            affichees={affichees}
            limite={limite}
            devise={p.devise}
            selection={selection}
            onSelection={setSelection}
            critere={critere}
            onTri={(cle) => changerCritere(basculerTri(critere, cle))}
            onOuvrir={ouvrirFiche}
            onActions={setFeuille}
          />
        )}
        <SuiteLignes restant={affichees.length - limite} onPlus={() => setLimite((l) => l + PAS_LIGNES * 4)} />
      </>
    );
  }

  return (
    <div class="vorela-ws">
      <VueListe
        module={module}
        devise={p.devise}
        peutEcrire={permissions.peutEcrire}
        peutSupprimer={permissions.peutSupprimer}
        telephone={telephone}
        libelleCompte={libelleCompte(affichees, permissions.peutEcrire)}
        indicateurs={indicateurs}
        critere={critere}
        onRecherche={(recherche) => changerCritere({ recherche })}
        onFiltre={(filtreStatut) => changerCritere({ filtreStatut })}
        onAjouter={ouvrirCreation}
        nombreSelection={selection.size}
        onSupprimerSelection={() => demanderSuppression([...selection], selection.size + ' élément(s) sélectionné(s)')}
        tiroir={tiroir}
        onTiroir={setTiroir}
        orientationListe={orientations.liste}
        onOrientationListe={(o) => setOrientations(services.definirOrientation('liste', o))}
        modeAlignement={modeAlignement}
        onAlignement={basculerAlignement}
        nombreAjustements={nombreAjustements(agencement)}
        message={boiteMessage}
        barreAlignement={
          modeAlignement && (
            <BarreAlignement
              cible={cible}
              portee={portee}
              onPortee={setPortee}
              style={styleCible}
              densite={agencement.densiteGlobale}
              onHorizontal={(h: AlignementHorizontal) => appliquerStyle({ h })}
              onVertical={(v: AlignementVertical) => appliquerStyle({ v })}
              onMarges={(d: Densite) => (cible ? appliquerStyle({ pad: d }) : setAgencement(services.definirDensiteTable(module.id, d)))}
              onReinitialiser={() => setAgencement(services.reinitialiserAgencementTable(module.id))}
              onFermer={() => setModeAlignement(false)}
            />
          )
        }
        contenu={contenu}
      />
      {dialogues}
    </div>
  );
}
