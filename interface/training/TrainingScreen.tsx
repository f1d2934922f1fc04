// The training screen: progression, the open evaluation, one card per
// module, the diploma card and the title window.

import { useEffect, useState } from 'preact/hooks';
import { dateDuJour, type ModuleDescriptor } from '../catalogue';
import { CarteQuiz } from './CarteQuiz';
import { FenetreTitre } from './FenetreTitre';
import { Icone } from '../ui';
import {
  lireProgression,
  passerEvaluation,
  stockageLocal,
  type Progression,
  type StockageFormation,
} from './evaluation';
import {
  SEUIL_REUSSITE,
  badgeModule,
  construireQuiz,
  demandeCertificat,
  demandeDiplome,
  estReussi,
  type CertificateRequest,
  type Reponses,
} from './quiz';
import './training.css';

export const MESSAGE_LECTURE_FORMATION =
  'Lecture des résultats de formation impossible. Réessayez ou redémarrez l’application.';
export const MESSAGE_TITRE_GENERE = 'Titre PDF généré.';

export interface ProprietesFormation {
  modules: readonly ModuleDescriptor[];
  /** The signed-in account's full name: results are filed under it. */
  apprenant: string;
  demarrerEntrainement: (moduleId: string) => void;
  /** Saves a title as PDF; the certificate renderer by default. */
  enregistrerTitre?: (d: CertificateRequest) => Promise<{ message?: string }>;
  stockage?: StockageFormation;
}

async function pdfParDefaut(d: CertificateRequest) {
  return (await import('./pdf')).pdfCertificat(d);
}

export function TrainingScreen(p: ProprietesFormation) {
  const stockage = p.stockage ?? stockageLocal;
  const [progression, setProgression] = useState<Progression | null>(null);
  const [message, setMessage] = useState<string | null>(null);
  const [quizModule, setQuizModule] = useState<string | null>(null);
  const [reponses, setReponses] = useState<Reponses>({});
  const [notation, setNotation] = useState(false);
  const [titre, setTitre] = useState<CertificateRequest | null>(null);

  const recharger = () =>
    lireProgression(p.apprenant, stockage).then(setProgression, (e) => {
      console.error(e);
      setMessage(MESSAGE_LECTURE_FORMATION);
    });

  useEffect(() => {
    setProgression(null);
    void recharger();
  }, [p.apprenant]);

  const resultats = progression?.resultats ?? {};
  const reussis = p.modules.filter((m) => estReussi(resultats[m.id])).length;
  const moduleQuiz = p.modules.find((m) => m.id === quizModule);

  const fermerQuiz = () => {
    setQuizModule(null);
    setReponses({});
  };

  const noter = async () => {
    if (!moduleQuiz) return;
    setNotation(true);
    try {
      const issue = await passerEvaluation(
        {
          module: moduleQuiz,
          quiz: construireQuiz(moduleQuiz),
          reponses,
          apprenant: p.apprenant,
          maintenant: new Date(),
          aujourdhui: dateDuJour(),
        },
        stockage,
      );
      setMessage(issue.message);
      if (issue.notee) {
        fermerQuiz();
        await recharger();
      }
    } catch (e) {
      console.error(e);
      setMessage("Enregistrement de l'évaluation impossible : " + (e instanceof Error ? e.message : String(e)));
    } finally {
      setNotation(false);
    }
  };

  const telecharger = async (d: CertificateRequest) => {
    let texte: string;
    try {
      texte = (await (p.enregistrerTitre ?? pdfParDefaut)(d)).message || MESSAGE_TITRE_GENERE;
    } catch (e) {
      console.error(e);
      texte = 'Génération du PDF impossible : ' + (e instanceof Error ? e.message : String(e));
    }
    setMessage(texte);
    return texte;
  };

  return (
    <section class="vorela-formation">
      <h2 class="vorela-titre-ecran">Formation officielle — VORELA Kadenzo</h2>
      <p class="vorela-formation__progression">
        Apprenant : <strong>{p.apprenant}</strong> · Progression :{' '}
        <strong>
          {reussis} module(s) réussi(s) sur {p.modules.length}
        </strong>{' '}
        (seuil de réussite : {SEUIL_REUSSITE}/20).
      </p>

      {message && (
        <div class="vorela-message vorela-message-info vorela-formation__message" role="status">
          <span>{message}</span>
          <button type="button" class="vorela-bouton" aria-label="Fermer le message" onClick={() => setMessage(null)}>
            Fermer
          </button>
        </div>
      )}

      {moduleQuiz && (
        <CarteQuiz
          module={moduleQuiz}
          quiz={construireQuiz(moduleQuiz)}
          reponses={reponses}
          choisir={(id, i) => setReponses((r) => ({ ...r, [id]: i }))}
          annuler={fermerQuiz}
          noter={noter}
          enCours={notation}
        />
      )}

      <div class="vorela-formation__modules">
        {p.modules.map((m) => {
          const etat = resultats[m.id];
          const badge = badgeModule(etat);
          return (
            <article key={m.id} class="vorela-carte vorela-formation__module" data-module={m.id}>
              <div class="vorela-formation__module-tete">
                <strong>{m.nom}</strong>
                <span class={`vorela-formation__badge ${badge.couleur}`}>{badge.libelle}</span>
              </div>
              <p class="vorela-formation__detail">
                Exercice guidé sur « {m.objetCentral} » · Fiches d'entraînement créées :{' '}
                <span data-entrainements={m.id}>{progression?.entrainements[m.id] ?? 0}</span> · Note :{' '}
                {etat?.note !== undefined ? `${etat.note}/20` : 'À évaluer'}
              </p>
              <div class="vorela-actions">
                <button
                  type="button"
                  class="vorela-bouton vorela-bouton-principal"
                  onClick={() => p.demarrerEntrainement(m.id)}
                >
                  <Icone nom="formation" inverse />
                  S'entraîner en mode formation
                </button>
                <button
                  type="button"
                  class="vorela-bouton"
                  onClick={() => {
                    setQuizModule(m.id);
                    setReponses({});
                    setMessage(null);
                  }}
                >
                  Passer l'évaluation (/20)
                </button>
                {estReussi(etat) && (
                  <button
                    type="button"
                    class="vorela-bouton"
                    onClick={() => setTitre(demandeCertificat(m, p.apprenant, etat, dateDuJour()))}
                  >
                    <Icone nom="certificat" />
                    Certificat officiel
                  </button>
                )}
              </div>
            </article>
          );
        })}
      </div>

      {progression && p.modules.length > 0 && reussis === p.modules.length && (
        <div class="vorela-carte vorela-formation__diplome">
          <strong>Diplôme officiel VORELA de fin de formation acquis</strong>
          <p>
            Tous les {p.modules.length} modules ont atteint le seuil de {SEUIL_REUSSITE}/20.
          </p>
          <button
            type="button"
            class="vorela-bouton vorela-bouton-principal"
            onClick={() => setTitre(demandeDiplome(p.apprenant, dateDuJour(), Date.now()))}
          >
            <Icone nom="diplome" inverse />
            Ouvrir le diplôme officiel VORELA
          </button>
        </div>
      )}

      {titre && <FenetreTitre demande={titre} fermer={() => setTitre(null)} telecharger={telecharger} />}
    </section>
  );
}
