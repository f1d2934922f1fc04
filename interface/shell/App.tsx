import type { ComponentType } from 'preact';
import { useCallback, useEffect, useRef, useState } from 'preact/hooks';
import {
  Assistant,
  EcranVerrou,
  useVeilleVerrouillage,
  type DonneesAssistant,
  INACTIVITE_MAX_MS,
  RAISON_ARRIERE_PLAN,
  RAISON_INACTIVITE,
  RAISON_MANUELLE,
  choisirCompteAuDemarrage,
  effacerBrouillon,
  effacerMarqueurSession,
  ecrireMarqueurSession,
  lireMarqueurSession,
  type Compte,
  type InfoMaitre,
} from '../access';
import { AppSecondaire } from './AppSecondaire';
import { libelleRoleShell, permissionsDuRoleShell } from './permissions';
import { Accueil } from './Accueil';
import { JournalEcran } from './JournalEcran';
import { Shell, type ProprietesEspaceModule } from './Shell';
import { BoutonsPaquetSync, ModaleConflitsSync } from '../backup';
import { ECRANS_DISPONIBLES } from './ecrans';
import { estModeTelephone, fenetreCourante } from './affichage';
import { appliquerTheme, enregistrerTheme, lireTheme, themeInverse, type Theme } from './theme';
import type { ControleurPartage, EntreeJournal, ResultatVerification, ServicesShell, Structure } from './services';
import { PERIODE_CYCLE_PARTAGE_MS } from './services';
import { EnteteReduite } from './EnteteReduite';
import { CartePartage, type ProprietesEcranEquipe } from '../team';
import './shell.css';

interface Props {
  services: ServicesShell;
  EspaceModule: ComponentType<ProprietesEspaceModule>;
  EcranParametres: ComponentType<ProprietesParametres>;
  // The team screen of the main device; its two slots (local sharing card,
  // sync package buttons) are filled here once those features exist.
  EcranEquipe?: ComponentType<ProprietesEcranEquipe>;
}

// What the settings screen receives from the shell.
export interface ProprietesParametres {
  parametres: Structure;
  setParametres: (parametres: Structure) => void;
  identifiant: string;
  compteId?: string;
  modeTelephone: boolean;
  donneesModifiees?: () => void;
}

type Face = 'chargement' | 'assistant' | 'verrou' | 'espace' | 'secondaire';

export function App({ services, EspaceModule, EcranParametres, EcranEquipe }: Props) {
  const [face, setFace] = useState<Face>('chargement');
  // null while the lock screen waits for the accounts to be read again.
  const [comptes, setComptes] = useState<Compte[] | null>([]);
  const comptesConnus = useRef<Compte[]>([]);
  const [compte, setCompte] = useState<Compte | null>(null);
  const [raison, setRaison] = useState('');
  const [structure, setStructure] = useState<Structure | null>(null);
  const [compteurs, setCompteurs] = useState<Record<string, number>>({});
  const [theme, setTheme] = useState<Theme>(() => lireTheme());
  const [modeTelephone, setModeTelephone] = useState(() => estModeTelephone(fenetreCourante()));
  const [identifiantCourt, setIdentifiantCourt] = useState('');
  const [journal, setJournal] = useState<EntreeJournal[]>([]);
  const [resultatJournal, setResultatJournal] = useState<ResultatVerification | null>(null);
  const [chargementExemples, setChargementExemples] = useState(false);
  const [infoMaitre, setInfoMaitre] = useState<InfoMaitre | null>(null);
  const [revisionDonnees, setRevisionDonnees] = useState(0);

  const recompter = useCallback(() => {
    services.compterFiches().then(setCompteurs, () => {});
  }, [services]);

  // A change of module data or settings here reaches collaborators at once.
  const apresChangement = useCallback(() => {
    recompter();
    void services.partage?.cyclePartage();
  }, [services, recompter]);

  const [revisionComptes, setRevisionComptes] = useState(0);
  const adresseBase = usePartage(
    services.partage,
    face !== 'chargement' && face !== 'secondaire',
    () => {
      recompter();
      setRevisionDonnees((r) => r + 1);
    },
    () => setRevisionComptes((r) => r + 1),
  );

  // Start-up: accounts, session marker, settings, counts.
  useEffect(() => {
    let annule = false;
    (async () => {
      const info = await services.detecterModeSecondaire();
      if (info) {
        // A collaborator's browser never opens the owner's store.
        if (annule) return;
        setInfoMaitre(info);
        setFace('secondaire');
        return;
      }
      const tous = await services.lireComptes();
      const choix = choisirCompteAuDemarrage(tous, lireMarqueurSession());
      const [parametres, nombres, court] = await Promise.all([
        services.lireParametres(),
        services.compterFiches(),
        services.identifiantCourtAppareil().catch(() => ''),
      ]);
      if (annule) return;
      comptesConnus.current = tous;
      setComptes(tous);
      setCompte(choix.compte);
      setRaison(choix.raison);
      setStructure(parametres);
      setCompteurs(nombres);
      setIdentifiantCourt(court);
      setFace(tous.length === 0 ? 'assistant' : choix.verrouille ? 'verrou' : 'espace');
    })().catch((e) => {
      console.error(e);
      if (!annule) setFace('assistant');
    });
    return () => {
      annule = true;
    };
  }, [services]);

  // The signed-in account's theme and form display win over the device's.
  useEffect(() => setTheme(lireTheme(compte?.id)), [compte?.id]);
  useEffect(() => services.appliquerAffichage?.(modeTelephone, compte?.id), [services, modeTelephone, compte?.id]);
  useEffect(() => appliquerTheme(theme), [theme]);

  useEffect(() => {
    const evaluer = () => setModeTelephone(estModeTelephone(fenetreCourante()));
    window.addEventListener('resize', evaluer);
    window.addEventListener('orientationchange', evaluer);
    return () => {
      window.removeEventListener('resize', evaluer);
      window.removeEventListener('orientationchange', evaluer);
    };
  }, []);

  useClavierVirtuel();

  const verrouiller = useCallback((motif: string) => {
    effacerMarqueurSession();
    setRaison(motif);
    setFace('verrou');
    // Accounts may have been added or revoked since: the lock screen shows its
    // account field once they are read again (the last list known if that fails).
    setComptes(null);
    services.lireComptes().then(
      (tous) => {
        comptesConnus.current = tous;
        setComptes(tous);
      },
      () => setComptes(comptesConnus.current),
    );
  }, [services]);

  useVeilleVerrouillage(face === 'espace' && !!compte, INACTIVITE_MAX_MS, (m) =>
    verrouiller(m === 'inactivite' ? RAISON_INACTIVITE : RAISON_ARRIERE_PLAN),
  );

  const ouvrirSession = (c: Compte) => {
    ecrireMarqueurSession(c.id);
    setCompte(c);
    setRaison('');
    setFace('espace');
    recompter();
  };

  const creer = async (donnees: DonneesAssistant) => {
    const proprietaire = await services.creerProprietaire(donnees);
    effacerBrouillon();
    comptesConnus.current = [proprietaire];
    setComptes([proprietaire]);
    setStructure(await services.lireParametres());
    ouvrirSession(proprietaire);
  };

  if (face === 'chargement') return <p class="vorela-chargement">Chargement de VORELA Kadenzo...</p>;
  if (face === 'secondaire' && infoMaitre) return <AppSecondaire info={infoMaitre} EspaceModule={EspaceModule} />;

  if (face === 'assistant' || face === 'verrou' || !compte) {
    return (
      <div class="vorela-face-acces" data-vorela-racine="">
        <EnteteReduite />
        <main class="vorela-acces-conteneur">
          {face === 'verrou' ? (
            <EcranVerrou
              comptes={comptes}
              raison={raison}
              verifierPin={services.verifierPin}
              deverrouiller={ouvrirSession}
            />
          ) : (
            <Assistant creer={creer} />
          )}
        </main>
      </div>
    );
  }

  const permissions = permissionsDuRoleShell(compte.role);
  const basculerTheme = () => {
    const suivant = themeInverse(theme);
    enregistrerTheme(suivant, compte.id);
    setTheme(suivant);
  };

  return (
    <div data-vorela-racine="">
      <ModaleConflitsSync
        utilisateur={compte.identifiant}
        enregistrer={async (table, fiche, utilisateur, action) => {
          if (!services.enregistrerResolutionConflit) throw new Error('Résolution de conflit indisponible.');
          await services.enregistrerResolutionConflit(table, fiche, utilisateur, action);
        }}
        resoudreWifi={services.resoudreConflitWifi}
        apresResolution={recompter}
      />
      <Shell
        compte={compte}
        nomOrganisme={structure?.nomOrganisme ?? 'Mon Entreprise'}
        theme={theme}
        basculerTheme={basculerTheme}
        verrouiller={() => verrouiller(RAISON_MANUELLE)}
        modeTelephone={modeTelephone}
        compteurs={compteurs}
        recompter={apresChangement}
        revisionDonnees={revisionDonnees}
        devise={structure?.devise ?? 'FCFA'}
        structure={structure}
        EspaceModule={EspaceModule}
        rendreAccueil={(nav) => (
          <Accueil
            nomOrganisme={structure?.nomOrganisme ?? 'Mon Entreprise'}
            paysCode={structure?.paysCode ?? 'CG'}
            devise={structure?.devise ?? 'FCFA'}
            nomComplet={compte.nom_complet}
            libelleRole={libelleRoleShell(compte.role)}
            peutEcrire={permissions.peutEcrire}
            compteurs={compteurs}
            identifiantCourt={identifiantCourt}
            chargement={chargementExemples}
            aideDisponible={ECRANS_DISPONIBLES.has('aide')}
            chargerExemples={async () => {
              setChargementExemples(true);
              try {
                await services.chargerExemples(compte.identifiant);
              } finally {
                setChargementExemples(false);
                recompter();
              }
            }}
            ouvrirModule={nav.ouvrirModule}
            ouvrirEcran={nav.ouvrirEcran}
          />
        )}
        chargerJournal={() => services.lireJournalRecent(80).then(setJournal, () => {})}
        rendreParametres={() =>
          structure && (
            <EcranParametres
              parametres={structure}
              setParametres={setStructure}
              identifiant={compte.identifiant}
              compteId={compte.id}
              modeTelephone={modeTelephone}
              donneesModifiees={apresChangement}
            />
          )
        }
        rendreEquipe={
          EcranEquipe &&
          (() => (
            <EcranEquipe
              compte={compte}
              paysCode={structure?.paysCode ?? 'CG'}
              carteHaut={
                services.partage &&
                ((signaler) => (
                  <CartePartage identifiant={compte.identifiant} message={(texte, erreur) => signaler({ texte, erreur })} />
                ))
              }
              adresseBase={adresseBase}
              revisionComptes={revisionComptes}
              actionsBas={(signaler) => (
                <BoutonsPaquetSync
                  identifiant={compte.identifiant}
                  surMessage={(texte, erreur) => signaler({ texte, erreur })}
                  apresImport={apresChangement}
                />
              )}
            />
          ))
        }
        rendreJournal={() => (
          <JournalEcran
            entrees={journal}
            verifier={services.verifierJournal}
            resultat={resultatJournal}
            setResultat={setResultatJournal}
          />
        )}
      />
    </div>
  );
}

// The main device's sharing: the state asked once at start-up, then one
// cycle every 2 seconds while sharing is active, whatever the face (the
// lock screen included).
function usePartage(
  partage: ControleurPartage | undefined,
  actif: boolean,
  donneesAppliquees: () => void,
  comptesModifies: () => void,
): string | undefined {
  const rappels = useRef({ donneesAppliquees, comptesModifies });
  rappels.current = { donneesAppliquees, comptesModifies };
  const [enMarche, setEnMarche] = useState(false);
  const [adresse, setAdresse] = useState<string | undefined>(undefined);
  useEffect(() => {
    if (!partage || !actif) return;
    partage.evenements.donneesAppliquees = () => rappels.current.donneesAppliquees();
    partage.evenements.comptesModifies = () => rappels.current.comptesModifies();
    const suivre = (e: { actif: boolean; url_base: string }) => {
      setEnMarche(e.actif);
      setAdresse(e.actif && e.url_base ? e.url_base : undefined);
    };
    const fin = partage.abonner(suivre);
    partage.initialiser().catch(() => {});
    suivre(partage.etat);
    return () => {
      fin();
      partage.evenements.donneesAppliquees = undefined;
      partage.evenements.comptesModifies = undefined;
    };
  }, [partage, actif]);
  useEffect(() => {
    if (!partage || !actif || !enMarche) return;
    const minuterie = window.setInterval(() => void partage.cyclePartage(), PERIODE_CYCLE_PARTAGE_MS);
    return () => window.clearInterval(minuterie);
  }, [partage, actif, enMarche]);
  return adresse;
}

// On narrow windows the on-screen keyboard hides the bottom bar: the root
// gets "vorela-kb-open" while a text field has the focus or the visible
// viewport is under 78 % of its full height. Only the visual viewport and
// the focused control count: its full height is the tallest seen at the
// current width (zoom taken out), never the page's own size, which grows
// when content is wider than the window.
function useClavierVirtuel() {
  useEffect(() => {
    const racine = document.documentElement;
    const estChampTexte = (el: Element | null) => {
      if (!el) return false;
      if (el instanceof HTMLTextAreaElement || el instanceof HTMLSelectElement) return true;
      if (!(el instanceof HTMLInputElement)) return false;
      return !['checkbox', 'radio', 'range', 'file', 'button', 'submit'].includes(el.type);
    };
    let largeurReference = 0;
    let hauteurPleine = 0;
    const evaluer = () => {
      if (window.innerWidth >= 640) return racine.classList.remove('vorela-kb-open');
      const vv = window.visualViewport;
      const vue = vv ? vv.height * vv.scale : window.innerHeight;
      const largeur = vv ? Math.round(vv.width * vv.scale) : window.innerWidth;
      if (largeur !== largeurReference) {
        largeurReference = largeur;
        hauteurPleine = 0;
      }
      hauteurPleine = Math.max(hauteurPleine, vue);
      const ouvert = vue < hauteurPleine * 0.78 || estChampTexte(document.activeElement);
      racine.classList.toggle('vorela-kb-open', ouvert);
    };
    let differe = 0;
    const sortie = () => {
      window.clearTimeout(differe);
      differe = window.setTimeout(evaluer, 40);
    };
    window.addEventListener('resize', evaluer);
    window.visualViewport?.addEventListener('resize', evaluer);
    document.addEventListener('focusin', evaluer);
    document.addEventListener('focusout', sortie);
    return () => {
      window.removeEventListener('resize', evaluer);
      window.visualViewport?.removeEventListener('resize', evaluer);
      document.removeEventListener('focusin', evaluer);
      document.removeEventListener('focusout', sortie);
      window.clearTimeout(differe);
    };
  }, []);
}
