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

export type Face = 'chargement' | 'assistant' | 'verrou' | 'espace' | 'secondaire';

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

  const recompter = useCallback(() => {
    services.compterFiches().then(setCompteurs, () => {});
  }, [services]);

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

  return {
    face,
    comptes,
    compte,
    raison,
    structure,
    setStructure,
    compteurs,
    identifiantCourt,
    infoMaitre,
    recompter,
    verrouiller,
    ouvrirSession,
    creer,
  };
}
