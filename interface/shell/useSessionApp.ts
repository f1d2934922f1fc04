import { useCallback, useEffect, useRef, useState } from 'preact/hooks';
import {
  INACTIVITE_MAX_MS,
  RAISON_ARRIERE_PLAN,
  RAISON_INACTIVITE,
  choisirCompteAuDemarrage,
  ecrireMarqueurSession,
  effacerBrouillon,
  effacerMarqueurSession,
  lireMarqueurSession,
  useVeilleVerrouillage,
  type Compte,
  type DonneesAssistant,
  type InfoMaitre,
} from '../access';
import type { ServicesShell, Structure } from './services';
import { MESSAGE_COPIE_RESTAUREE } from '../copies';
import type { EntreeCopie } from '../bridge';
import type { ResultatRestaurationCopie } from '../store';

export type Face = 'chargement' | 'erreur' | 'assistant' | 'verrou' | 'espace' | 'secondaire';

// The main device's session: which face shows (set-up, lock screen,
// workspace, or a collaborator's browser), the accounts and the current one,
// the lock and its watch, and what the start-up reads (settings, counts, the
// device's short identifier).
export function useSessionApp(services: ServicesShell) {
  const [face, setFace] = useState<Face>('chargement');
  // null while the lock screen waits for the accounts to be read again.
  const [comptes, setComptes] = useState<Compte[] | null>([]);
  const comptesConnus = useRef<Compte[]>([]);
  const [compte, setCompte] = useState<Compte | null>(null);
  const [raison, setRaison] = useState('');
  const [structure, setStructure] = useState<Structure | null>(null);
  const [compteurs, setCompteurs] = useState<Record<string, number>>({});
  const [identifiantCourt, setIdentifiantCourt] = useState('');
  const [infoMaitre, setInfoMaitre] = useState<InfoMaitre | null>(null);

  // False while the counts could not be read: nothing may then be taken
  // for an empty store (the dashboard offers no examples).
  const [compteursLus, setCompteursLus] = useState(false);
  const [erreurDemarrage, setErreurDemarrage] = useState('');
  const [essai, setEssai] = useState(0);
  // The newest automatic copy, offered back when the store starts empty.
  const [offreCopie, setOffreCopie] = useState<EntreeCopie | null>(null);

  const recompter = useCallback(() => {
    services.compterFiches().then(
      (n) => {
        setCompteurs(n);
        setCompteursLus(true);
      },
      (e) => {
        console.error(e);
        setCompteursLus(false);
      },
    );
  }, [services]);

  // Start-up: accounts, session marker, settings, counts. A read that fails
  // shows the error face: an unreadable store is never taken for a first
  // start, whose set-up would write a new owner over the organisation's data.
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
      void services.demanderStockagePersistant?.();
      // A purge that fails leaves the bin as it was; start-up goes on.
      await services.purgerCorbeille?.().catch((e) => console.error(e));
      const tous = await services.lireComptes();
      const choix = choisirCompteAuDemarrage(tous, lireMarqueurSession());
      const [parametres, nombres, court] = await Promise.all([
        services.lireParametres(),
        services.compterFiches(),
        services.identifiantCourtAppareil().catch(() => ''),
      ]);
      // An empty store beside copies kept by the host: the data were lost
      // from the web engine (its storage cleared, another browser).
      let offre: EntreeCopie | null = null;
      const vide = tous.length === 0 && Object.values(nombres).every((n) => n === 0);
      if (vide && services.copies?.disponible()) {
        offre = await services.copies.lister().then(
          (l) => l.copies[0] ?? null,
          () => null,
        );
      }
      if (annule) return;
      setOffreCopie(offre);
      comptesConnus.current = tous;
      setComptes(tous);
      setCompte(choix.compte);
      setRaison(choix.raison);
      setStructure(parametres);
      setCompteurs(nombres);
      setCompteursLus(true);
      setIdentifiantCourt(court);
      setFace(tous.length === 0 ? 'assistant' : choix.verrouille ? 'verrou' : 'espace');
    })().catch((e) => {
      console.error(e);
      if (annule) return;
      setErreurDemarrage(e instanceof Error && e.message ? e.message : String(e));
      setFace('erreur');
    });
    return () => {
      annule = true;
    };
  }, [services, essai]);

  const reessayer = useCallback(() => {
    setErreurDemarrage('');
    setFace('chargement');
    setEssai((n) => n + 1);
  }, []);

  const verrouiller = useCallback(
    (motif: string) => {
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
    },
    [services],
  );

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

  // After a copy was restored (from the assistant or the settings): its
  // accounts and settings are the device's now, and its owner unlocks.
  const apresRestaurationCopie = (r: ResultatRestaurationCopie) => {
    setOffreCopie(null);
    comptesConnus.current = r.comptes;
    if (r.structure) setStructure(r.structure as unknown as Structure);
    recompter();
    effacerMarqueurSession();
    const choix = choisirCompteAuDemarrage(r.comptes, null);
    setCompte(choix.compte);
    setComptes(r.comptes);
    setRaison(MESSAGE_COPIE_RESTAUREE);
    setFace(r.comptes.length === 0 ? 'assistant' : 'verrou');
  };

  const creer = async (donnees: DonneesAssistant) => {
    const proprietaire = await services.creerProprietaire(donnees);
    effacerBrouillon();
    comptesConnus.current = [proprietaire];
    setComptes([proprietaire]);
    setStructure(await services.lireParametres());
    ouvrirSession(proprietaire);
  };

  return {
    face,
    comptes,
    compte,
    raison,
    structure,
    setStructure,
    compteurs,
    compteursLus,
    erreurDemarrage,
    reessayer,
    offreCopie,
    refuserOffreCopie: () => setOffreCopie(null),
    apresRestaurationCopie,
    identifiantCourt,
    infoMaitre,
    recompter,
    verrouiller,
    ouvrirSession,
    creer,
  };
}
