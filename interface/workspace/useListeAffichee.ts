// The displayed list of the workspace (search, filter and sort of the loaded
// records) and its key figures.

import { useEffect, useMemo, useRef } from 'preact/hooks';
import { colonnesMobiles, evaluerIndicateurs, type ModuleDescriptor, type ValeursFiche } from '../catalogue';
import { filtrerPeriode } from './periode';
import {
  clesDeTri,
  fichesPourIndicateurs,
  filtrerEnAffinant,
  texteRecherche,
  trierFiches,
  type CritereListe,
  type FiltreRetenu,
} from './liste';

export function useListeAffichee(module: ModuleDescriptor, fiches: readonly ValeursFiche[], critere: CritereListe) {
  // Sorting the whole table once per sort, then filtering the sorted table,
  // keeps a keystroke to a filter pass; a search that grows filters the
  // previous result only.
  const triees = useMemo(
    () => trierFiches(module, fiches, critere.triColonne, critere.triSens),
    [fiches, critere.triColonne, critere.triSens],
  );
  const dansPeriode = useMemo(() => filtrerPeriode(module, triees, critere.periode), [triees, critere.periode]);
  const filtre = useRef<FiltreRetenu | null>(null);
  const affichees = useMemo(() => {
    filtre.current = filtrerEnAffinant(module, dansPeriode, critere.recherche, critere.filtreStatut, filtre.current);
    return filtre.current.resultat;
  }, [dansPeriode, critere.recherche, critere.filtreStatut]);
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

  return { affichees, indicateurs };
}
