// CSV export and import of a module and the WhatsApp summary of a record, as
// the workspace runs them. Each gives back the message the workspace shows.

import { enregistrerFichier, ouvrirWhatsApp, texteEnBase64, type Pont } from '../bridge';
import type { ModuleDescriptor, ValeursFiche } from '../catalogue';
import {
  MESSAGE_CSV_ILLISIBLE,
  MESSAGE_IMPORT_REFUSE,
  MESSAGE_RESUME_WHATSAPP,
  MESSAGE_RESUME_WHATSAPP_CHOIX,
  TYPE_MIME_CSV,
  importerFiches,
  ligneLecture,
  ligneProgression,
  messageExport,
  messageImport,
  nomFichierCsv,
  numeroDeLaFiche,
  preparerImportParTranches,
  resumeWhatsApp,
  texteCsv,
  type AnalyseImport,
  type EcrivainImport,
} from '../csv';
import { RefusEcriture, enregistrementGroupe, type ServicesEspace } from './services';

/** Saves the displayed records as a CSV file in the application's folder (or as a download). */
export async function exporterCsv(
  module: ModuleDescriptor,
  affichees: readonly ValeursFiche[],
  enregistrer: Pont['enregistrerFichier'] = enregistrerFichier,
): Promise<string> {
  const resultat = await enregistrer(
    nomFichierCsv(module),
    TYPE_MIME_CSV,
    texteEnBase64(texteCsv(module, affichees)),
    false,
  );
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
  /** The organisation's currency, read in amount cells. */
  devise?: string;
  /** Progress line ("Lecture du fichier CSV : 40 %…", "Import CSV : n / N lignes…"). */
  progression: (ligne: string) => void;
}

export type AnalyseCsv = { ok: true; analyse: AnalyseImport } | { ok: false; message: string };

/**
 * Reads a CSV file into the records it would create, nothing saved: the
 * text in slices (the progress line moves), duplicates and free record
 * numbers judged against the module's records.
 */
export async function analyserCsv(d: DemandeImport): Promise<AnalyseCsv> {
  if (!d.peutEcrire) return { ok: false, message: MESSAGE_IMPORT_REFUSE };
  try {
    const octets = await d.lire();
    d.progression(ligneLecture(0));
    const existantes = await d.services.lireFiches(d.module.table);
    const r = await preparerImportParTranches(d.module, octets, { existantes, devise: d.devise }, (part) =>
      d.progression(ligneLecture(part)),
    );
    return r.ok ? { ok: true, analyse: r } : { ok: false, message: r.message };
  } catch (e) {
    console.error(e);
    return { ok: false, message: MESSAGE_CSV_ILLISIBLE };
  }
}

/**
 * Saves the analysed records, each through the workspace's write path (in
 * batches when that path is the device's own store); likely duplicates are
 * left out unless `avecDoublons`. A refused row is skipped; a store failure
 * stops the import and keeps the rows saved before it.
 */
export async function enregistrerCsv(
  d: DemandeImport,
  analyse: AnalyseImport,
  avecDoublons = false,
): Promise<{ message: string; importees: number }> {
  if (!d.peutEcrire) return { message: MESSAGE_IMPORT_REFUSE, importees: 0 };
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
  const fiches = analyse.fiches.filter((_f, i) => avecDoublons || !analyse.doublons[i]);
  const ignorees = analyse.fiches.length - fiches.length;
  const total = fiches.length;
  d.progression(ligneProgression(0, total));
  const r = await importerFiches(fiches, ecrivain, (n) => d.progression(ligneProgression(n, total)));
  return {
    message: r.echec
      ? MESSAGE_CSV_ILLISIBLE
      : messageImport(r.importees, r.refusees + analyse.refusees.length, analyse.encodage, ignorees),
    importees: r.importees,
  };
}

/** Analyses then saves at once, without a preview (duplicates left out). */
export async function importerCsv(d: DemandeImport): Promise<{ message: string; importees: number }> {
  const a = await analyserCsv(d);
  if (!a.ok) return { message: a.message, importees: 0 };
  return enregistrerCsv(d, a.analyse);
}

/**
 * Opens WhatsApp with the record's summary: the conversation with the
 * record's own telephone number when it has one, else WhatsApp's contact
 * chooser (never a built-in number).
 */
export async function partagerWhatsApp(
  module: ModuleDescriptor,
  fiche: ValeursFiche,
  nomOrganisme: string,
  devise: string,
  codePays: string,
  ouvrir: Pont['ouvrirWhatsApp'] = ouvrirWhatsApp,
): Promise<string> {
  const numero = numeroDeLaFiche(module, fiche, codePays);
  await ouvrir(resumeWhatsApp(module, fiche, nomOrganisme, devise), numero);
  return numero === '' ? MESSAGE_RESUME_WHATSAPP_CHOIX : MESSAGE_RESUME_WHATSAPP;
}
