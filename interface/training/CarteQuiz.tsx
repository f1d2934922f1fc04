// The open evaluation of one module: five groups of three answers, in the
// order they are written.

import { useEffect, useRef } from 'preact/hooks';
import type { ModuleDescriptor } from '../catalogue';
import type { QuizQuestion, Reponses } from './quiz';

interface Props {
  module: ModuleDescriptor;
  quiz: readonly QuizQuestion[];
  reponses: Reponses;
  choisir: (questionId: string, index: number) => void;
  annuler: () => void;
  noter: () => void;
  enCours: boolean;
}

export function CarteQuiz({ module, quiz, reponses, choisir, annuler, noter, enCours }: Props) {
  const titre = `Évaluation vérifiée — ${module.nom} (notée sur 20)`;
  const carte = useRef<HTMLFormElement>(null);
  // The quiz opens above the module cards: bring it into view.
  useEffect(() => carte.current?.scrollIntoView?.({ block: 'start' }), [module.id]);
  return (
    <form
      ref={carte}
      class="vorela-carte vorela-quiz"
      aria-label={titre}
      onSubmit={(e) => {
        e.preventDefault();
        noter();
      }}
    >
      <h3>{titre}</h3>
      {quiz.map((q, i) => (
        <fieldset key={q.id} class="vorela-quiz__question">
          <legend>
            Question {i + 1}/5 — {q.enonce}
          </legend>
          {q.options.map((option, j) => (
            <label key={j} class="vorela-quiz__reponse">
              <input
                type="radio"
                name={`${module.id}-${q.id}`}
                checked={reponses[q.id] === j}
                onChange={() => choisir(q.id, j)}
              />
              <span>{option}</span>
            </label>
          ))}
        </fieldset>
      ))}
      <div class="vorela-actions">
        <button type="button" class="vorela-bouton" onClick={annuler}>
          Annuler
        </button>
        <button type="submit" class="vorela-bouton vorela-bouton-principal" disabled={enCours}>
          Corriger et noter (/20)
        </button>
      </div>
    </form>
  );
}
