// Encrypted backups, sync packages between installations, and the pending
// conflicts with their modal.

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
export { dialogueSauvegardeOuvert, fermerDialogueSauvegarde } from './dialogueOuvert';
