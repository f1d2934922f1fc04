// The dashboard's month chart: one module at a time, chosen in a list, over
// its records as its key figures count them.

import { useEffect, useMemo, useState } from 'preact/hooks';
import { CATALOGUE, type ValeursFiche } from '../catalogue';
import { fichesDuMode, fichesPourIndicateurs, useServices } from '../workspace';
import { GraphiqueMois } from './GraphiqueMois';
import { indicateurPrincipal, serieMois } from './mois';

const MODULES = CATALOGUE.filter((m) => indicateurPrincipal(m) !== undefined);

export interface ProprietesGraphiqueAccueil {
  devise: string;
  /** Changes when records changed: the chart reads them again. */
  revision?: unknown;
}

export function GraphiqueAccueil({ devise, revision }: ProprietesGraphiqueAccueil) {
  const services = useServices();
  const [moduleId, setModuleId] = useState(MODULES[0]?.id ?? '');
  const [fiches, setFiches] = useState<readonly ValeursFiche[] | null>(null);
  const module = MODULES.find((m) => m.id === moduleId) ?? MODULES[0];

  useEffect(() => {
    let actif = true;
    services.lireFiches(module.table).then(
      (toutes) => actif && setFiches(fichesPourIndicateurs(fichesDuMode(toutes, false))),
      (e) => {
        console.error(e);
        if (actif) setFiches([]);
      },
    );
    return () => {
      actif = false;
    };
  }, [module.table, revision]);

  const serie = useMemo(() => (fiches ? serieMois(module, fiches, new Date()) : null), [module, fiches]);
  return (
    <section class="vorela-graphique-accueil" aria-labelledby="vorela-graphique-accueil-titre">
      <div class="vorela-graphique-choix">
        <h3 class="vorela-sous-titre" id="vorela-graphique-accueil-titre">
          Le mois en un coup d’œil
        </h3>
        <select
          class="vorela-ws-filtre"
          aria-label="Module du graphique"
          value={module.id}
          onChange={(e) => setModuleId(e.currentTarget.value)}
        >
          {MODULES.map((m) => (
            <option key={m.id} value={m.id}>
              {m.nomCourt ?? m.nom}
            </option>
          ))}
        </select>
      </div>
      {serie ? (
        <GraphiqueMois
          serie={serie}
          devise={devise}
          titre={(module.nomCourt ?? module.nom) + ' — ' + serie.libelle}
          id="vorela-graphique-tableau"
        />
      ) : (
        <p class="vorela-chargement">Chargement…</p>
      )}
    </section>
  );
}
