import type { ComponentType } from 'preact';
import { useEffect, useMemo, useRef, useState } from 'preact/hooks';
import {
  BanniereWifi,
  INACTIVITE_MAX_SECONDAIRE_MS,
  MESSAGE_ARRIERE_PLAN_WIFI,
  MESSAGE_INACTIVITE_WIFI,
  PageRejoindre,
  SessionWifi,
  compterTables,
  creerApiWifi,
  deriverEmpreinte,
  genererSelHex,
  libelleAppareil,
  libelleRole,
  nouvelUuid,
  useVeilleVerrouillage,
  type Compte,
  type ConflitWifi,
  type EtatSessionWifi,
  type InfoMaitre,
} from '../access';
import { CATALOGUE } from '../catalogue';
import { appliquerJetonsAffichage, lireAffichageFormulaire, structureSurDefauts } from '../store';
import { ContexteServices } from '../workspace';
import { Accueil } from './Accueil';
import { Shell, type ProprietesEspaceModule } from './Shell';
import { useAffichageApp } from './useAffichageApp';
import { servicesEspaceSecondaires } from './servicesSecondaires';
import { EnteteReduite } from './EnteteReduite';
import { ModaleConflitsSync, ajouterConflits } from '../backup';

export const PERIODE_CYCLE_SECONDAIRE_MS = 4000;

// A collaborator's display preferences are this browser's own, as on the
// main device: the phone form tokens follow the account's choices.
const AFFICHAGE_SECONDAIRE = {
  appliquerAffichage: (telephone: boolean, compteId?: string) =>
    appliquerJetonsAffichage(lireAffichageFormulaire(telephone, compteId)),
};

interface Props {
  info: InfoMaitre;
  EspaceModule: ComponentType<ProprietesEspaceModule>;
  // For tests: the session to drive (the page's own otherwise).
  session?: SessionWifi;
}

function sessionDeLaPage(ajouterConflits: (c: readonly ConflitWifi[]) => void): SessionWifi {
  return new SessionWifi({
    api: creerApiWifi(),
    sessionStorage: window.sessionStorage,
    localStorage: window.localStorage,
    nouvelUuid,
    ajouterConflits,
  });
}

// A collaborator's browser: the join page while signed out, the workspace
// writing through the main device once signed in.
export function AppSecondaire({ info, EspaceModule, session: donnee }: Props) {
  const session = useMemo(() => donnee ?? sessionDeLaPage(ajouterConflits), [donnee]);
  const [etat, setEtat] = useState<EtatSessionWifi>(session.courant);
  const [pret, setPret] = useState(false);
  const { theme, basculerTheme, modeTelephone } = useAffichageApp(AFFICHAGE_SECONDAIRE, etat.compte?.id);
  const [revision, setRevision] = useState(0);

  useEffect(() => session.abonner(setEtat), [session]);
  useEffect(() => {
    session.restaurer().finally(() => setPret(true));
  }, [session]);

  // Another device's changes reach the open module.
  const tablesVues = useRef(etat.tables);
  useEffect(() => {
    if (tablesVues.current !== etat.tables) {
      tablesVues.current = etat.tables;
      setRevision((r) => r + 1);
    }
  }, [etat.tables]);

  const connecte = !!etat.jeton && !!etat.compte;

  // The join page may have been scrolled: the workspace opens at its top.
  useEffect(() => window.scrollTo?.(0, 0), [connecte]);

  useEffect(() => {
    if (!connecte) return;
    const minuterie = window.setInterval(() => void session.cycle(), PERIODE_CYCLE_SECONDAIRE_MS);
    return () => window.clearInterval(minuterie);
  }, [connecte, session]);

  useVeilleVerrouillage(
    connecte,
    INACTIVITE_MAX_SECONDAIRE_MS,
    (motif) => void session.deconnecter(motif === 'inactivite' ? MESSAGE_INACTIVITE_WIFI : MESSAGE_ARRIERE_PLAN_WIFI),
  );

  const services = useMemo(() => servicesEspaceSecondaires(session), [session]);
  const structure = useMemo(() => structureSurDefauts(etat.structure ?? {}), [etat.structure]);
  const compteurs = useMemo(() => {
    const parTable = compterTables(etat.tables);
    return Object.fromEntries(CATALOGUE.map((m) => [m.id, parTable[m.table] ?? 0]));
  }, [etat.tables]);

  if (!pret) return <p class="vorela-chargement">Chargement de VORELA Kadenzo...</p>;

  if (!connecte || !etat.compte) {
    return (
      <div class="vorela-face-acces" data-vorela-racine="">
        <EnteteReduite />
        <main class="vorela-acces-conteneur">
          <PageRejoindre
            key={etat.messageSortie}
            api={creerApiWifi()}
            hachage={{ deriver: (s, sel) => deriverEmpreinte(s, sel), nouveauSel: () => genererSelHex(16) }}
            deviceLabel={libelleAppareil(navigator.userAgent)}
            appNom={info.app_nom}
            structureNom={info.structure_nom}
            invite={info.invite}
            message={etat.messageSortie}
            connecte={(jeton, compte, s) => void session.ouvrir(jeton, compte, s)}
            compteRevoque={(identifiant) => session.abandonnerFileRevoquee(identifiant)}
          />
        </main>
      </div>
    );
  }

  const compte = etat.compte as unknown as Compte;
  const deconnecter = () => void session.deconnecter();
  return (
    <ContexteServices.Provider value={services}>
      <div data-vorela-racine="">
        <Shell
          compte={compte}
          collaborateur
          revisionDonnees={revision}
          banniere={<BanniereWifi etat={etat} synchroniser={() => void session.cycle()} deconnecter={deconnecter} />}
          nomOrganisme={structure.nomOrganisme || 'Mon Entreprise'}
          theme={theme}
          basculerTheme={basculerTheme}
          verrouiller={deconnecter}
          modeTelephone={modeTelephone}
          compteurs={compteurs}
          recompter={() => {}}
          devise={structure.devise || 'FCFA'}
          EspaceModule={EspaceModule}
          rendreAccueil={(nav) => (
            <Accueil
              nomOrganisme={structure.nomOrganisme || 'Mon Entreprise'}
              paysCode={structure.paysCode || 'CG'}
              devise={structure.devise || 'FCFA'}
              nomComplet={compte.nom_complet}
              libelleRole={libelleRole(compte.role)}
              peutEcrire={false}
              compteurs={compteurs}
              identifiantCourt=""
              appareil={{ libelle: 'Mode collaborateur', valeur: etat.enLigne ? 'Wi-Fi synchronisé' : 'Hors ligne' }}
              chargement={false}
              aideDisponible
              chargerExemples={() => {}}
              ouvrirModule={nav.ouvrirModule}
              ouvrirEcran={nav.ouvrirEcran}
            />
          )}
          chargerJournal={() => {}}
          rendreJournal={() => null}
          rendreParametres={() => null}
        />
        <ModaleConflitsSync
          utilisateur={compte.identifiant}
          enregistrer={async () => {
            throw new Error("Action réservée à l'appareil maître.");
          }}
          resoudreWifi={(c, choix) => session.reglerConflit({ ...c, source: 'wifi' }, choix)}
        />
      </div>
    </ContexteServices.Provider>
  );
}
