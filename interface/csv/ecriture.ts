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

/**
 * Text a spreadsheet would take as a formula: it begins with "=", "+", "-",
 * "@", a tab or a carriage return, possibly after apostrophes already there.
 * Such a text cell is written with one more leading "'" (which spreadsheets
 * show as text) and the import removes exactly that one, so a round trip
 * gives back the same value.
 */
const DEBUT_FORMULE = /^'*[=+\-@\t\r]/;

export function protegerFormule(texte: string): string {
  return DEBUT_FORMULE.test(texte) ? "'" + texte : texte;
}

export function retirerProtectionFormule(texte: string): string {
  return texte.startsWith("'") && DEBUT_FORMULE.test(texte) ? texte.slice(1) : texte;
}

const estChampNombre = (type: string) => type === 'entier' || type === 'montant' || type === 'calcule';

/** A value of a text field as written: formula-like text protected; numbers as they are. */
function valeurExportee(valeur: unknown, type: string): unknown {
  return typeof valeur === 'string' && !estChampNombre(type) ? protegerFormule(valeur) : valeur;
}

/** The whole file as text, byte-order mark first; system fields are not written. */
export function texteCsv(module: ModuleDescriptor, fiches: readonly ValeursFiche[]): string {
  const champs = module.champs;
  const lignes: string[] = [champs.map((c) => celluleCsv(c.libelle)).join(SEPARATEUR_EXPORT)];
  for (const f of fiches) {
    let ligne = '';
    for (let i = 0; i < champs.length; i++) {
      if (i > 0) ligne += SEPARATEUR_EXPORT;
      ligne += celluleCsv(valeurExportee(f[champs[i].cle], champs[i].type));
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
