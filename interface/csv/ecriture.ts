// The CSV file of a module's displayed records, as spreadsheets open it:
// UTF-8 with a byte-order mark, ";" between values, CR LF between lines and
// none after the last, the field labels as first line.

import { dateDuJour, type ModuleDescriptor, type ValeursFiche } from '../catalogue';

export const TYPE_MIME_CSV = 'text/csv;charset=utf-8';
export const SEPARATEUR_EXPORT = ';';
export const FIN_LIGNE_EXPORT = '\r\n';
const MARQUE_ORDRE = '\uFEFF';

/** A value between double quotes (inner quotes doubled) when it holds ";", a quote, CR or LF. */
export function celluleCsv(valeur: unknown): string {
  if (valeur === undefined || valeur === null) return '';
  const t = String(valeur);
  return /[;"\r\n]/.test(t) ? '"' + t.replace(/"/g, '""') + '"' : t;
}

/** The whole file as text, byte-order mark first; system fields are not written. */
export function texteCsv(module: ModuleDescriptor, fiches: readonly ValeursFiche[]): string {
  const champs = module.champs;
  const lignes: string[] = [champs.map((c) => celluleCsv(c.libelle)).join(SEPARATEUR_EXPORT)];
  for (const f of fiches) {
    let ligne = '';
    for (let i = 0; i < champs.length; i++) {
      if (i > 0) ligne += SEPARATEUR_EXPORT;
      ligne += celluleCsv(f[champs[i].cle]);
    }
    lignes.push(ligne);
  }
  return MARQUE_ORDRE + lignes.join(FIN_LIGNE_EXPORT);
}

/** module1-29-11-2026.csv */
export function nomFichierCsv(module: Pick<ModuleDescriptor, 'id'>, jour: string = dateDuJour()): string {
  return module.id + '-' + jour.replace(/\//g, '-') + '.csv';
}

/** Workspace message after an export: the count and the save's message, or the save's message alone. */
export function messageExport(nombre: number, resultat: { ok: boolean; message: string }): string {
  return resultat.ok ? nombre + ' ligne(s) CSV exportée(s). ' + resultat.message : resultat.message;
}
