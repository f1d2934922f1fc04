// Module workspace (list, record form, record sheet) and the settings screen.

export { EspaceModule, EVENEMENT_RETOUR_MODULE, MESSAGE_SUPPRESSION_REFUSEE } from './EspaceModule';
export type { ProprietesEspaceModule, SousVue } from './EspaceModule';
export { ACTIONS_ESPACE } from './actions';
export type { ActionEspace, ContexteAction, EmplacementAction } from './actions';
export { Dialogue } from './Dialogues';
export { EcranParametres } from './EcranParametres';
export type { EcranParametresProps } from './EcranParametres';
export { OrientationSelector } from './OrientationSelector';
export type { OrientationSelectorProps } from './OrientationSelector';
export { ContexteServices, RefusEcriture, enregistrementGroupe, servicesLocaux, useServices } from './services';
// CSV export and import and the WhatsApp summary, as the workspace's actions run them (the preview's share action too).
export { analyserCsv, enregistrerCsv, exporterCsv, importerCsv, partagerWhatsApp } from './echanges';
export type { AnalyseCsv, DemandeImport } from './echanges';
export type { ServicesEspace } from './services';

// Pure rules of the list and the form, for the documents and exports that follow them.
export {
  FILTRE_TOUS,
  basculerTri,
  fichesDuMode,
  fichesPourIndicateurs,
  filtrerFiches,
  libelleCompte,
  ligneTotaux,
  listeAffichee,
  normaliserRecherche,
  referenceFiche,
  trierFiches,
} from './liste';
export type { CritereListe } from './liste';
export { cleBrouillon, ficheAffichee, verifierFiche } from './formulaire';

// The period filter on a module's main date (the reminders and the month chart follow it too).
export { PERIODE_TOUT, champDatePrincipal, filtrerPeriode, libellePeriode } from './periode';
export type { PeriodeListe } from './periode';
export { texteDerniereRelance } from './relance';
