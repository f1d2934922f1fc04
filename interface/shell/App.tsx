import type { ComponentType } from 'preact';
import { useCallback, useState } from 'preact/hooks';
import { Assistant, EcranVerrou, RAISON_MANUELLE } from '../access';
import { libelleRoleShell, permissionsDuRoleShell } from './permissions';
import { Accueil } from './Accueil';
import { Shell, type ProprietesEspaceModule } from './Shell';
import { BoutonsPaquetSync, ModaleConflitsSync } from '../backup';
import type { EntreeJournal, ResultatVerification, ServicesShell, Structure } from './services';
import { EnteteReduite } from './EnteteReduite';
import { CartePartage, type ProprietesEcranEquipe } from '../team';
import { useSessionApp } from './useSessionApp';
import { useAffichageApp } from './useAffichageApp';
import { usePartage } from './usePartage';
import { EcranErreurDemarrage } from './EcranErreurDemarrage';
import { CarteCopies, OffreCopie } from '../copies';
import { useCopiesShell } from './useCopiesShell';
import type { ComponentChildren } from 'preact';
import { paresseux } from '../ui';
import './shell.css';

// The collaborator's face and the journal are chunks of their own, fetched on first use.
const AppSecondaire = paresseux(() => import('./AppSecondaire').then((m) => m.AppSecondaire));
const JournalEcran = paresseux(() => import('./JournalEcran').then((m) => m.JournalEcran));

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
  // The automatic copies' card, placed at the end of the screen.
  carteCopies?: ComponentChildren;
}

export function App({ services, EspaceModule, EcranParametres, EcranEquipe }: Props) {
  const session = useSessionApp(services);
  const { face, compte, structure, compteurs, recompter, verrouiller } = session;
  const { theme, basculerTheme, modeTelephone } = useAffichageApp(services, compte?.id);
  const [journal, setJournal] = useState<EntreeJournal[]>([]);
  const [resultatJournal, setResultatJournal] = useState<ResultatVerification | null>(null);
  const [chargementExemples, setChargementExemples] = useState(false);
  const [revisionDonnees, setRevisionDonnees] = useState(0);
  const [revisionComptes, setRevisionComptes] = useState(0);
  const { copiesAuto, dossierCopies } = useCopiesShell(services, face, structure?.nomOrganisme);

  // A change of module data or settings here reaches collaborators at once.
  const apresChangement = useCallback(() => {
    recompter();
    void services.partage?.cyclePartage();
  }, [services, recompter]);

  const adresseBase = usePartage(
    services.partage,
    face !== 'chargement' && face !== 'secondaire',
    () => {
      recompter();
      setRevisionDonnees((r) => r + 1);
    },
    () => setRevisionComptes((r) => r + 1),
  );

  if (face === 'chargement') return <p class="vorela-chargement">Chargement de VORELA Kadenzo...</p>;
  if (face === 'secondaire' && session.infoMaitre)
    return <AppSecondaire info={session.infoMaitre} EspaceModule={EspaceModule} />;

  if (face === 'erreur' || face === 'assistant' || face === 'verrou' || !compte) {
    return (
      <div class="vorela-face-acces" data-vorela-racine="">
        <EnteteReduite />
        <main class="vorela-acces-conteneur">
          {face === 'erreur' ? (
            <EcranErreurDemarrage
              detail={session.erreurDemarrage}
              dossierCopies={dossierCopies}
              reessayer={session.reessayer}
            />
          ) : face === 'assistant' && session.offreCopie && services.copies ? (
            <OffreCopie
              copie={session.offreCopie}
              copies={services.copies}
              restauree={session.apresRestaurationCopie}
              nouvelleInstallation={session.refuserOffreCopie}
            />
          ) : face === 'verrou' ? (
            <EcranVerrou
              comptes={session.comptes}
              raison={session.raison}
              verifierPin={services.verifierPin}
              deverrouiller={session.ouvrirSession}
            />
          ) : (
            <Assistant creer={session.creer} />
          )}
        </main>
      </div>
    );
  }

  const permissions = permissionsDuRoleShell(compte.role);

  return (
    <div data-vorela-racine="">
      {copiesAuto.avertissement && (
        <div class="vorela-message vorela-message-avertissement vorela-avertissement-copie" role="status">
          <span>{copiesAuto.avertissement}</span>
          <button type="button" class="vorela-bouton vorela-ws-petit" onClick={copiesAuto.fermerAvertissement}>
            Fermer
          </button>
        </div>
      )}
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
            compteursLus={session.compteursLus}
            identifiantCourt={session.identifiantCourt}
            chargement={chargementExemples}
            aideDisponible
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
              setParametres={session.setStructure}
              identifiant={compte.identifiant}
              compteId={compte.id}
              modeTelephone={modeTelephone}
              donneesModifiees={apresChangement}
              carteCopies={
                services.copies && (
                  <CarteCopies
                    copies={services.copies}
                    identifiant={compte.identifiant}
                    copierMaintenant={copiesAuto.copierMaintenant}
                    restauree={session.apresRestaurationCopie}
                  />
                )
              }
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
                  <CartePartage
                    identifiant={compte.identifiant}
                    message={(texte, erreur) => signaler({ texte, erreur })}
                  />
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
