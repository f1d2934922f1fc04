// What the workspace and the settings screen take from the store and the
// device preferences, as one object: the local store by default; a caller
// (a secondary device, a test) may provide another through the context.

import { createContext } from 'preact';
import { useContext } from 'preact/hooks';
import {
  chargerExemples,
  definirDensiteTable,
  definirOrientation,
  definirStyleCellule,
  definirStyleColonne,
  effacerExemples,
  enregistrerFiche,
  enregistrerNouvellesFiches,
  enregistrerParametres,
  lireAffichageFormulaire,
  appliquerAffichageFormulaire,
  affichageParDefaut,
  lireAgencementTable,
  lireFiches,
  lireOrientations,
  reinitialiserAgencementTable,
  reinitialiserOrientations,
  restaurerFiches,
  styleCellule,
  supprimerFiches,
} from '../store';
import type { ValeursFiche } from '../catalogue';

export type {
  AlignementHorizontal,
  AlignementVertical,
  CellStyle,
  Densite,
  FormDisplayPreferences,
  OrganisationSettings,
  Orientation,
  OrientationPreferences,
  TableLayout,
  TypeDocument,
} from '../store';

export interface ServicesEspace {
  // Records.
  lireFiches: (table: string) => Promise<ValeursFiche[]>;
  enregistrerFiche: typeof enregistrerFiche;
  supprimerFiches: typeof supprimerFiches;
  chargerExemples: typeof chargerExemples;
  effacerExemples: typeof effacerExemples;
  /** Takes deleted records back from the bin; absent where there is no bin (a collaborator's device). */
  restaurerFiches?: typeof restaurerFiches;

  // Table layout of a module (saved at every change; each call returns the new layout).
  lireAgencementTable: typeof lireAgencementTable;
  definirDensiteTable: typeof definirDensiteTable;
  definirStyleColonne: typeof definirStyleColonne;
  definirStyleCellule: typeof definirStyleCellule;
  reinitialiserAgencementTable: typeof reinitialiserAgencementTable;
  styleCellule: typeof styleCellule;

  // A4 orientation of each document kind.
  lireOrientations: typeof lireOrientations;
  definirOrientation: typeof definirOrientation;
  reinitialiserOrientations: typeof reinitialiserOrientations;

  // Organisation settings and form display.
  enregistrerParametres: typeof enregistrerParametres;
  lireAffichageFormulaire: typeof lireAffichageFormulaire;
  appliquerAffichageFormulaire: typeof appliquerAffichageFormulaire;
  affichageParDefaut: typeof affichageParDefaut;
}

/** The device's own store and preferences. */
export const servicesLocaux: ServicesEspace = {
  lireFiches,
  enregistrerFiche,
  supprimerFiches,
  chargerExemples,
  effacerExemples,
  restaurerFiches,
  lireAgencementTable,
  definirDensiteTable,
  definirStyleColonne,
  definirStyleCellule,
  reinitialiserAgencementTable,
  styleCellule,
  lireOrientations,
  definirOrientation,
  reinitialiserOrientations,
  enregistrerParametres,
  lireAffichageFormulaire,
  appliquerAffichageFormulaire,
  affichageParDefaut,
};

export const ContexteServices = createContext<ServicesEspace>(servicesLocaux);

export function useServices(): ServicesEspace {
  return useContext(ContexteServices);
}

/**
 * A write that the place holding the records refused (a collaborator's role,
 * a version conflict, a session that ended): its message is shown as it is
 * and nothing was stored. Any other error of a write is a failure of the
 * store itself.
 */
export class RefusEcriture extends Error {}

/**
 * Saving many new records at once (a CSV import): in batches, one
 * transaction each, when the write path is the device's own store; undefined
 * when a caller supplied another `enregistrerFiche`, whose every record must
 * then go through it.
 */
export function enregistrementGroupe(services: ServicesEspace): typeof enregistrerNouvellesFiches | undefined {
  return services.enregistrerFiche === enregistrerFiche ? enregistrerNouvellesFiches : undefined;
}
