import type { ComponentType } from 'preact';
import { useCallback, useEffect, useState } from 'preact/hooks';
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
} from '../access';
import { libelleRoleShell, permissionsDuRoleShell } from './permissions';
import { Accueil } from './Accueil';
import { JournalEcran } from './JournalEcran';
import { Shell, type ProprietesEspaceModule } from './Shell';
import { BoutonsPaquetSync, ModaleConflitsSync } from '../backup';
import { ECRANS_DISPONIBLES } from './ecrans';
import { estModeTelephone, fenetreCourante } from './affichage';
import { appliquerTheme, enregistrerTheme, lireTheme, themeInverse, type Theme } from './theme';
import type { EntreeJournal, ResultatVerification, ServicesShell, Structure } from './services';
import type { ProprietesEcranEquipe } from '../team';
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

type Face = 'chargement' | 'assistant' | 'verrou' | 'espace';

export function App({ services, EspaceModule, EcranParametres, EcranEquipe }: Props) {
  const [face, setFace] = useState<Face>('chargement');
  const [comptes, setComptes] = useState<Compte[]>([]);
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

  const recompter = useCallback(() => {
    services.compterFiches().then(setCompteurs, () => {});
  }, [services]);

  // Start-up: accounts, session marker, settings, counts.
  useEffect(() => {
    let annule = false;
    (async () => {
      if (await services.detecterModeSecondaire()) {
        // A collaborator's browser never opens the owner's store.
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
    services.lireComptes().then(setComptes, () => {});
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
    setComptes([proprietaire]);
    setStructure(await services.lireParametres());
    ouvrirSession(proprietaire);
  };

  if (face === 'chargement') return <p class="vorela-chargement">Chargement de VORELA Kadenzo...</p>;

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
        recompter={recompter}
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
              donneesModifiees={recompter}
            />
          )
        }
        rendreEquipe={
          EcranEquipe &&
          (() => (
            <EcranEquipe
              compte={compte}
              paysCode={structure?.paysCode ?? 'CG'}
              carteHaut={undefined}
              actionsBas={(signaler) => (
                <BoutonsPaquetSync
                  identifiant={compte.identifiant}
                  surMessage={(texte, erreur) => signaler({ texte, erreur })}
                  apresImport={recompter}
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

function EnteteReduite() {
  return (
    <header class="vorela-entete vorela-entete-reduite">
      <div class="vorela-entete-gauche">
        <img class="vorela-icone-app" src="/medias/logos/favicon.svg" alt="" aria-hidden="true" />
        <span class="vorela-logo-marque bureau-seulement">
          <img src="/medias/logos/logo-kadenzo-hdr.svg" alt="" aria-hidden="true" />
        </span>
        <span class="vorela-titre-produit">VORELA Kadenzo</span>
      </div>
    </header>
  );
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
