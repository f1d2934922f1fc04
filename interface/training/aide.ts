// The help topic of a module, derived from its descriptor so that the guide
// always names the real fields and documents.

import type { ModuleDescriptor } from '../catalogue';
import { nomPremierDocument } from './quiz';

export const SUJET_DEMARRAGE = 'demarrage';

export interface SujetModule {
  titre: string;
  objet: string;
  document: string;
  /** Labels of the mandatory fields, else the first four field labels. */
  champs: string[];
  boutonOuvrir: string;
}

export function sujetModule(module: ModuleDescriptor): SujetModule {
  const obligatoires = module.champs.filter((c) => c.obligatoire);
  const champs = (obligatoires.length > 0 ? obligatoires : module.champs.slice(0, 4)).map((c) => c.libelle);
  return {
    titre: 'Module : ' + module.nom,
    objet: module.objetCentral,
    document: nomPremierDocument(module) ?? 'Document A4',
    champs,
    boutonOuvrir: 'Ouvrir ' + module.nom,
  };
}
