// Encrypted backups, sync packages between installations, and the pending
// conflicts with their modal.

import { paresseux } from '../ui';

export {
  ajouterConflits,
  abonnerConflits,
  lireConflits,
  retirerPremierConflit,
  useConflits,
  viderConflits,
} from './conflits';
export type { ConflitSync, FicheConflit, SourceConflit } from './conflits';
export { contenuDiffere, fusionnerParVersion, versionFiche } from './fusion';
export type { ResultatFusion } from './fusion';
export { ficheResolue, lignesComparaison, messageResolution, resoudreConflit } from './resolution';
export type { ChoixConflit, ContexteResolution } from './resolution';
export { ModaleConflitsSync, titreConflits } from './ModaleConflitsSync';
export type { ModaleConflitsSyncProps } from './ModaleConflitsSync';
export {
  ITERATIONS_PAR_DEFAUT,
  lireFichierSauvegarde,
  lireFichierSauvegardeParTranches,
  morceauxFichierSauvegarde,
  nomFichierSauvegarde,
  serialiserFichierSauvegarde,
} from './format';
export type { FichierSauvegarde } from './format';
export { MESSAGE_PHRASE_TROP_COURTE, chiffrerSauvegarde, dechiffrerSauvegarde } from './chiffrement';
export { dialogueSauvegardeOuvert, fermerDialogueSauvegarde } from './dialogueOuvert';
export { BoutonsSauvegarde } from './BoutonsSauvegarde';
export type { BoutonsSauvegardeProps } from './BoutonsSauvegarde';
export { exporterSauvegarde, restaurerSauvegarde, construirePayload, servicesSauvegardeLocaux } from './sauvegarde';
export type { ServicesSauvegarde } from './sauvegarde';
// The sync package buttons are a chunk of their own, fetched with the team screen.
export const BoutonsPaquetSync = paresseux(() => import('./BoutonsPaquetSync').then((m) => m.BoutonsPaquetSync));
export type { BoutonsPaquetSyncProps } from './BoutonsPaquetSync';
export { MESSAGE_PAQUET_INVALIDE, construirePaquet, exporterPaquet, importerPaquet, nomFichierPaquet } from './paquet';
export type { ServicesPaquet } from './paquet';
