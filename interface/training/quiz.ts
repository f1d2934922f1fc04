// The five-question evaluation of a module, its marking and the learner's
// results. Pure: the caller reads and writes the store and gives the clock.

import type { ModuleDescriptor } from '../catalogue';
import type { ResultatFormation } from '../store';

/** Score from which a module is passed (out of 20). */
export const SEUIL_REUSSITE = 14;
/** Points of one right answer. */
export const POINTS_PAR_BONNE_REPONSE = 4;
export const NOMBRE_QUESTIONS = 5;

export const MESSAGE_QUIZ_INCOMPLET = "Répondez à l'ensemble des 5 questions avant de valider votre évaluation.";

export interface QuizQuestion {
  id: string;
  enonce: string;
  /** Three answers, shown in this order. */
  options: readonly string[];
  /** Position of the right answer, from 0. */
  bonneIndex: number;
}

/** What the title window and the PDF are made from. */
export interface CertificateRequest {
  typeTitre: 'certificat' | 'diplome';
  apprenant: string;
  /** Certificate only. */
  moduleNom?: string;
  /** Certificate only. */
  note?: number;
  reference: string;
  dateReussite: string;
  dateDelivrance: string;
}

/** The right answer of q2: the first mandatory field's label, else the first field's. */
export function libellePremierChamp(module: ModuleDescriptor): string {
  const champ = module.champs.find((c) => c.obligatoire) ?? module.champs[0];
  return champ?.libelle ?? 'Référence';
}

/** Name of the module's first document, or undefined when it has none. */
export function nomPremierDocument(module: ModuleDescriptor): string | undefined {
  return module.documents[0]?.nom;
}

export function construireQuiz(module: ModuleDescriptor): QuizQuestion[] {
  return [
    {
      id: 'q1',
      enonce: `Quel objet métier principal gère le module « ${module.nom} » ?`,
      options: [module.objetCentral, 'Un compte cloud distant', "Un réglage d'imprimante système"],
      bonneIndex: 0,
    },
    {
      id: 'q2',
      enonce: `Lequel de ces champs appartient au formulaire du module « ${module.nom} » ?`,
      options: ['Clé API distante', libellePremierChamp(module), 'Mot de passe serveur'],
      bonneIndex: 1,
    },
    {
      id: 'q3',
      enonce: "Quel document officiel ce module permet-il d'éditer ?",
      options: ['Aucun document', nomPremierDocument(module) ?? `Document ${module.nom} A4`, 'Une page web externe'],
      bonneIndex: 1,
    },
    {
      id: 'q4',
      enonce: 'Où sont enregistrées vos données saisies en mode formation ?',
      options: [
        "Dans un espace d'entraînement isolé qui ne modifie jamais les données réelles",
        "Elles remplacent définitivement les données réelles de l'entreprise",
        'Sur un serveur externe sur Internet',
      ],
      bonneIndex: 0,
    },
    {
      id: 'q5',
      enonce: "Comment utiliser l'application sur le terrain en cas de coupure ou de saisie papier ?",
      options: [
        'Attendre une connexion Internet obligatoire',
        "Imprimer une Fiche vierge depuis la liste puis reporter sans doublon dans l'application",
        'Supprimer la base locale avant chaque saisie',
      ],
      bonneIndex: 1,
    },
  ];
}

/** The last four digits of a time in milliseconds. */
function quatreChiffres(ms: number): string {
  return String(Math.floor(Math.abs(ms)))
    .padStart(4, '0')
    .slice(-4);
}

export function referenceCertificat(moduleId: string, ms: number): string {
  return `CERT-KDZ-${moduleId.toUpperCase()}-${quatreChiffres(ms)}`;
}

export function referenceDiplome(ms: number): string {
  return `DIPL-KDZ-${quatreChiffres(ms)}`;
}

export function idResultat(apprenant: string, moduleId: string): string {
  return apprenant + '::' + moduleId;
}

/** What the screen shows of one module for the learner. */
export interface EtatModule {
  note?: number;
  dateReussite?: string;
  dateDelivrance?: string;
  reference?: string;
}

const texte = (v: unknown) => (typeof v === 'string' && v !== '' ? v : undefined);
const nombre = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) ? v : undefined);

/** The learner's results by module id, from every stored row. */
export function resultatsApprenant(lignes: readonly unknown[], apprenant: string): Record<string, EtatModule> {
  const parModule: Record<string, EtatModule> = {};
  for (const l of lignes) {
    if (!l || typeof l !== 'object') continue;
    const r = l as Record<string, unknown>;
    if (r.apprenant_id !== apprenant || typeof r.module_id !== 'string') continue;
    parModule[r.module_id] = {
      note: nombre(r.note),
      dateReussite: texte(r.date_reussite),
      dateDelivrance: texte(r.date_delivrance),
      reference: texte(r.reference),
    };
  }
  return parModule;
}

export type Badge = { libelle: 'À commencer' | 'Réussi' | 'À reprendre'; couleur: 'orange' | 'vert' };

export function badgeModule(etat: EtatModule | undefined): Badge {
  if (etat?.note === undefined) return { libelle: 'À commencer', couleur: 'orange' };
  return etat.note >= SEUIL_REUSSITE
    ? { libelle: 'Réussi', couleur: 'vert' }
    : { libelle: 'À reprendre', couleur: 'orange' };
}

export const estReussi = (etat: EtatModule | undefined) => etat?.note !== undefined && etat.note >= SEUIL_REUSSITE;

/** Answers of a quiz: the chosen option of each question id. */
export type Reponses = Readonly<Record<string, number | undefined>>;

export type Notation =
  | { ok: false; message: string }
  | { ok: true; score: number; bonnes: number; message: string; calculer: (stocke: unknown) => ResultatFormation };

/**
 * Marks an evaluation. When every question is answered, gives the score, the
 * message and the function that turns the stored row (if any) into the row to
 * write: the best note kept, the reference fixed at the first evaluation, the
 * dates set at the first pass.
 */
export function noterEvaluation(p: {
  module: ModuleDescriptor;
  quiz: readonly QuizQuestion[];
  reponses: Reponses;
  apprenant: string;
  maintenantMs: number;
  aujourdhui: string;
}): Notation {
  const { module, quiz, reponses } = p;
  if (quiz.length < NOMBRE_QUESTIONS || quiz.some((q) => typeof reponses[q.id] !== 'number')) {
    return { ok: false, message: MESSAGE_QUIZ_INCOMPLET };
  }
  const bonnes = quiz.filter((q) => reponses[q.id] === q.bonneIndex).length;
  const score = POINTS_PAR_BONNE_REPONSE * bonnes;
  const message =
    score >= SEUIL_REUSSITE
      ? `Évaluation réussie pour « ${module.nom} » : ${score}/20 (${bonnes}/5 bonnes réponses). Certificat officiel débloqué !`
      : `Note obtenue : ${score}/20 (${bonnes}/5). Le seuil requis est de 14/20 — relisez le guide et réessayez.`;
  const id = idResultat(p.apprenant, module.id);
  const calculer = (stocke: unknown): ResultatFormation => {
    const avant = stocke && typeof stocke === 'object' ? (stocke as Record<string, unknown>) : {};
    const meilleure = Math.max(nombre(avant.note) ?? 0, score);
    const reussi = meilleure >= SEUIL_REUSSITE;
    const ligne: ResultatFormation = {
      id,
      apprenant_id: p.apprenant,
      module_id: module.id,
      etat: reussi ? 'reussi' : 'en_cours',
      note: meilleure,
      reference: texte(avant.reference) ?? referenceCertificat(module.id, p.maintenantMs),
    };
    const dateReussite = texte(avant.date_reussite) ?? (reussi ? p.aujourdhui : undefined);
    const dateDelivrance = texte(avant.date_delivrance) ?? (reussi ? p.aujourdhui : undefined);
    if (dateReussite !== undefined) ligne.date_reussite = dateReussite;
    if (dateDelivrance !== undefined) ligne.date_delivrance = dateDelivrance;
    return ligne;
  };
  return { ok: true, score, bonnes, message, calculer };
}

/** The certificate request of a passed module's card. */
export function demandeCertificat(
  module: ModuleDescriptor,
  apprenant: string,
  etat: EtatModule | undefined,
  aujourdhui: string,
): CertificateRequest {
  return {
    typeTitre: 'certificat',
    apprenant,
    moduleNom: module.nom,
    note: etat?.note ?? 16,
    reference: etat?.reference ?? `CERT-KDZ-${module.id.toUpperCase()}`,
    dateReussite: etat?.dateReussite ?? aujourdhui,
    dateDelivrance: etat?.dateDelivrance ?? aujourdhui,
  };
}

/** The diploma request: today's dates and a reference made afresh from the clock. */
export function demandeDiplome(apprenant: string, aujourdhui: string, maintenantMs: number): CertificateRequest {
  return {
    typeTitre: 'diplome',
    apprenant,
    reference: referenceDiplome(maintenantMs),
    dateReussite: aujourdhui,
    dateDelivrance: aujourdhui,
  };
}

/** File name of a saved title. */
export function nomFichierTitre(d: CertificateRequest): string {
  return (d.typeTitre === 'diplome' ? 'Diplome-VORELA-' : 'Certificat-VORELA-') + d.reference + '.pdf';
}
