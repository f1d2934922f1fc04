// CSV export and import of a module and the WhatsApp summary of a record, as
// the workspace runs them. Each gives back the message the workspace shows.

import { enregistrerFichier, ouvrirWhatsApp, texteEnBase64, type Pont } from '../bridge';
import type { ModuleDescriptor, ValeursFiche } from '../catalogue';
import {
  MESSAGE_CSV_ILLISIBLE,
  MESSAGE_IMPORT_REFUSE,
  MESSAGE_RESUME_WHATSAPP,
  TYPE_MIME_CSV,
  importerFiches,
  ligneProgression,
  messageExport,
  messageImport,
  nomFichierCsv,
  preparerImport,
  resumeWhatsApp,
  texteCsv,
  type EcrivainImport,
} from '../csv';
import { RefusEcriture, enregistrementGroupe, type ServicesEspace } from './services';

/** Saves the displayed records as a CSV file in the application's folder (or as a download). */
export async function exporterCsv(
  module: ModuleDescriptor,
  affichees: readonly ValeursFiche[],
  enregistrer: Pont['enregistrerFichier'] = enregistrerFichier,
): Promise<string> {
  const resultat = await enregistrer(nomFichierCsv(module), TYPE_MIME_CSV, texteEnBase64(texteCsv(module, affichees)), false);
  return messageExport(affichees.length, resultat);
}

export interface DemandeImport {
  module: ModuleDescriptor;
  /** The chosen file's bytes (read lazily, so that a read error is reported like the others). */
  lire: () => Promise<Uint8Array>;
  services: ServicesEspace;
  identifiant: string;
  formation: boolean;
  peutEcrire: boolean;
  /** Progress line ("Import CSV : n / N lignes…"), before the first row and after each batch. */
  progression: (ligne: string) => void;
}

/**
 * Reads a CSV file into new records of the module, each saved through the
 * workspace's write path (in batches when that path is the device's own
 * store). A refused row is skipped; a store failure stops the import and
 * keeps the rows saved before it.
 */
export async function importerCsv(d: DemandeImport): Promise<{ message: string; importees: number }> {
  if (!d.peutEcrire) return { message: MESSAGE_IMPORT_REFUSE, importees: 0 };
  let preparation;
  try {
    preparation = preparerImport(d.module, await d.lire());
  } catch (e) {
    console.error(e);
    return { message: MESSAGE_CSV_ILLISIBLE, importees: 0 };
  }
  if (!preparation.ok) return { message: preparation.message, importees: 0 };

  const { table } = d.module;
  const groupe = enregistrementGroupe(d.services);
  const ecrivain: EcrivainImport = {
    async uneFiche(fiche) {
      try {
        await d.services.enregistrerFiche(table, fiche, d.identifiant, d.formation);
        return 'enregistree';
      } catch (e) {
        if (e instanceof RefusEcriture) return 'refusee';
        throw e;
      }
    },
    plusieurs: groupe && (async (lot) => void (await groupe(table, lot, d.identifiant, d.formation))),
  };
  const total = preparation.fiches.length;
  d.progression(ligneProgression(0, total));
  const r = await importerFiches(preparation.fiches, ecrivain, (n) => d.progression(ligneProgression(n, total)));
  return {
    message: r.echec ? MESSAGE_CSV_ILLISIBLE : messageImport(r.importees, r.refusees, preparation.encodage),
    importees: r.importees,
  };
}

/** Opens WhatsApp (the built-in contact number) with the record's summary. */
export async function partagerWhatsApp(
  module: ModuleDescriptor,
  fiche: ValeursFiche,
  nomOrganisme: string,
  devise: string,
  ouvrir: Pont['ouvrirWhatsApp'] = ouvrirWhatsApp,
): Promise<string> {
  await ouvrir(resumeWhatsApp(module, fiche, nomOrganisme, devise));
  return MESSAGE_RESUME_WHATSAPP;
}
