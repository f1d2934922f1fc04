import { useEffect, useRef, useState } from 'preact/hooks';
import { PERIODE_CYCLE_PARTAGE_MS } from '../team';
import type { ControleurPartage } from './services';

// The main device's sharing: the state asked once at start-up, then one
// cycle every 2 seconds while sharing is active, whatever the face (the
// lock screen included).
export function usePartage(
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
