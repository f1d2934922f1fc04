// Marking an evaluation and keeping its result, and reading the learner's
// progress: the training screen's two store operations.

import type { ModuleDescriptor } from '../catalogue';
import { compterFichesFormation, lireResultatsFormation, majResultatFormation, type ResultatFormation } from '../store';
import {
  idResultat,
  noterEvaluation,
  resultatsApprenant,
  type EtatModule,
  type QuizQuestion,
  type Reponses,
} from './quiz';

/** Where results are kept; the local store by default, a fake in tests. */
export interface StockageFormation {
  lireResultatsFormation: () => Promise<unknown[]>;
  majResultatFormation: typeof majResultatFormation;
  compterFichesFormation: () => Promise<Record<string, number>>;
}

export const stockageLocal: StockageFormation = {
  lireResultatsFormation,
  majResultatFormation,
  compterFichesFormation,
};

export interface Progression {
  resultats: Record<string, EtatModule>;
  /** Practice records created, by module id. */
  entrainements: Record<string, number>;
}

export async function lireProgression(
  apprenant: string,
  stockage: StockageFormation = stockageLocal,
): Promise<Progression> {
  const [lignes, entrainements] = await Promise.all([
    stockage.lireResultatsFormation(),
    stockage.compterFichesFormation(),
  ]);
  return { resultats: resultatsApprenant(lignes, apprenant), entrainements };
}

export interface IssueEvaluation {
  /** False when the quiz was incomplete: nothing was stored and the quiz stays open. */
  notee: boolean;
  message: string;
  resultat?: ResultatFormation;
}

/** Marks the answers and, when every question is answered, stores the learner's new row. */
export async function passerEvaluation(
  p: {
    module: ModuleDescriptor;
    quiz: readonly QuizQuestion[];
    reponses: Reponses;
    apprenant: string;
    maintenant: Date;
    aujourdhui: string;
  },
  stockage: StockageFormation = stockageLocal,
): Promise<IssueEvaluation> {
  const notation = noterEvaluation({ ...p, maintenantMs: p.maintenant.getTime() });
  if (!notation.ok) return { notee: false, message: notation.message };
  const resultat =
    (await stockage.majResultatFormation(idResultat(p.apprenant, p.module.id), notation.calculer)) ?? undefined;
  return { notee: true, message: notation.message, resultat };
}
