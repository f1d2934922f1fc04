// Training, help and about: practice mode, five-question evaluations, the
// certificate and diploma titles, the offline guide and the publisher's page.

import type { CertificateRequest } from './quiz';
import type { ResultatTitre } from './pdf';

export { AboutScreen } from './AboutScreen';
export { HelpScreen, type ProprietesAide } from './HelpScreen';
export { TrainingScreen, type ProprietesFormation } from './TrainingScreen';
export { EDITEUR, PRODUIT } from './editeur';
export { SUJET_DEMARRAGE, sujetModule, type SujetModule } from './aide';
export { definitionCertificat, type ImagesTitre } from './certificat';
export { lireProgression, passerEvaluation, stockageLocal, type StockageFormation } from './evaluation';
export {
  SEUIL_REUSSITE,
  badgeModule,
  construireQuiz,
  demandeCertificat,
  demandeDiplome,
  noterEvaluation,
  nomFichierTitre,
  referenceCertificat,
  referenceDiplome,
  type CertificateRequest,
  type QuizQuestion,
} from './quiz';
export type { ResultatTitre } from './pdf';

/** Saves a title as an A4 PDF file; the title code and the PDF engine load on first use. */
export async function pdfCertificat(demande: CertificateRequest): Promise<ResultatTitre> {
  return (await import('./pdf')).pdfCertificat(demande);
}
