// The month chart of one module over the records its list shows.

import { useMemo } from 'preact/hooks';
import type { ModuleDescriptor, ValeursFiche } from '../catalogue';
import { GraphiqueMois } from './GraphiqueMois';
import { serieMois } from './mois';

export interface ProprietesGraphiqueModule {
  module: ModuleDescriptor;
  /** The records the list shows, as its key figures count them. */
  fiches: readonly ValeursFiche[];
  devise: string;
}

export function GraphiqueModule({ module, fiches, devise }: ProprietesGraphiqueModule) {
  const serie = useMemo(() => serieMois(module, fiches, new Date()), [module, fiches]);
  if (!serie) return null;
  return (
    <GraphiqueMois
      serie={serie}
      devise={devise}
      titre={'Le mois en un coup d’œil — ' + serie.libelle}
      id={'vorela-graphique-' + module.id}
    />
  );
}
