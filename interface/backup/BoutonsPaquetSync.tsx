// The two sync package actions at the bottom of the team screen. Their
// messages go to the team screen's message line; conflicts found by an
// import go to the pending list, which opens the conflict modal.

import { useEffect, useRef, useState } from 'preact/hooks';
import { abonnerMessagesConflit, ajouterConflits } from './conflits';
import { sansCopiePendant } from '../copies';
import {
  MESSAGE_PAQUET_INVALIDE,
  exporterPaquet,
  importerPaquet,
  servicesPaquetLocaux,
  type QuestionSuppressions,
  type ServicesPaquet,
} from './paquet';

export interface BoutonsPaquetSyncProps {
  /** Signed-in identifier (the "SYNC_TOMBSTONES" entry's user). */
  identifiant: string;
  /** Shows a message in the team screen's message line (`erreur` for a failure). */
  surMessage(message: string, erreur: boolean): void;
  /** Called after an import wrote something (the shell recounts). */
  apresImport?(): void;
  services?: ServicesPaquet;
}

export function BoutonsPaquetSync(p: BoutonsPaquetSyncProps) {
  const [occupe, setOccupe] = useState<string | null>(null);
  const [question, setQuestion] = useState<{ q: QuestionSuppressions; repondre: (oui: boolean) => void } | null>(null);
  const services = p.services ?? servicesPaquetLocaux;
  // Settled conflicts are reported on the screen that holds these buttons.
  const surMessage = useRef(p.surMessage);
  surMessage.current = p.surMessage;
  useEffect(() => abonnerMessagesConflit((m) => surMessage.current(m, false)), []);

  const exporter = async () => {
    if (occupe) return;
    setOccupe('Export du paquet…');
    try {
      const r = await exporterPaquet(services);
      p.surMessage(r.message, !r.ok);
    } finally {
      setOccupe(null);
    }
  };

  const importer = async (input: HTMLInputElement) => {
    const fichier = input.files?.[0];
    input.value = ''; // the same file may be chosen again
    if (!fichier || occupe) return;
    setOccupe('Lecture du paquet…');
    try {
      let texte: string;
      try {
        texte = await fichier.text();
      } catch (e) {
        console.error(e);
        return p.surMessage(MESSAGE_PAQUET_INVALIDE, true);
      }
      // Many deletions at once are asked about first, with their counts.
      const confirmer = (q: QuestionSuppressions) =>
        new Promise<boolean>((repondre) =>
          setQuestion({
            q,
            repondre: (oui) => {
              setQuestion(null);
              repondre(oui);
            },
          }),
        );
      // The automatic copy waits for the whole import.
      const r = await sansCopiePendant(() => importerPaquet(texte, p.identifiant, services, setOccupe, confirmer));
      if (r.modifie) p.apresImport?.();
      ajouterConflits(r.conflits);
      p.surMessage(r.message, r.message === MESSAGE_PAQUET_INVALIDE);
    } catch (e) {
      console.error(e);
      p.surMessage(MESSAGE_PAQUET_INVALIDE, true);
    } finally {
      setOccupe(null);
    }
  };

  return (
    <div class="vorela-actions vorela-paquet-sync">
      <button type="button" class="vorela-bouton" disabled={!!occupe} onClick={() => void exporter()}>
        Exporter paquet sync (.json)
      </button>
      <label class={'vorela-bouton vorela-bouton-fichier' + (occupe ? ' occupe' : '')}>
        Importer paquet sync (.json)
        <input
          type="file"
          accept="application/json"
          class="vorela-fichier-cache"
          disabled={!!occupe}
          onChange={(e) => void importer(e.currentTarget)}
        />
      </label>
      {occupe && !question && (
        <span class="vorela-sauvegarde__progression" role="status">
          {occupe}
        </span>
      )}
      {question && (
        <div class="vorela-voile" role="presentation">
          <div
            class="vorela-dialogue"
            role="alertdialog"
            aria-modal="true"
            aria-label="Suppressions du paquet de synchronisation"
          >
            <h2>Suppressions du paquet de synchronisation</h2>
            <p>{question.q.texte}</p>
            <div class="vorela-actions">
              <button
                type="button"
                class="vorela-bouton vorela-bouton-principal"
                onClick={() => question.repondre(false)}
              >
                Annuler l'import
              </button>
              <button type="button" class="vorela-bouton vorela-bouton-danger" onClick={() => question.repondre(true)}>
                Supprimer et importer
              </button>
            </div>
          </div>
        </div>
      )}
    </div>
  );
}
