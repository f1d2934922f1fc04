// CSV rows to new records of a module: column mapping by key or label,
// number reading, computed fields and `auto` values, then the saves, one
// row after the other, each through the caller's write path.

import {
  analyserNombreSaisi,
  champNumero,
  distributeurNumeros,
  estChampMontant,
  isoVersFr,
  validerDate,
  type FieldDescriptor,
  type ModuleDescriptor,
  type ValeursFiche,
} from '../catalogue';
import { retirerProtectionFormule } from './ecriture';
import {
  MESSAGE_CSV_TROP_GROS,
  TAILLE_MAX_FICHIER,
  decoderCsv,
  lireTableauCsv,
  lireTableauCsvParTranches,
  type Encodage,
  type LectureTableau,
} from './lecture';

export const MESSAGE_IMPORT_REFUSE = 'Rôle Lecteur : import CSV refusé.';
export const MESSAGE_CSV_VIDE = 'Le fichier CSV ne contient aucune donnée à importer.';
export const MESSAGE_CSV_ILLISIBLE = "Impossible de lire ce fichier CSV. Vérifiez l'encodage UTF-8 et les colonnes.";
export const TYPES_ACCEPTES_CSV = '.csv,text/csv';

// Small words a header may hold or leave out ("Date de commande" names "Date commande").
const PETITS_MOTS = new Set(['de', 'du', 'des', 'la', 'le', 'l']);

/**
 * A column or field name as headers are compared: without accents or case,
 * without a unit in brackets at its end ("Tarif unitaire (FCFA)"), words
 * only ("numero_contrat" and "Numéro contrat" meet), small words dropped.
 */
export function normaliserEntete(nom: string): string {
  const simple = nom
    .normalize('NFD')
    .replace(/\p{M}/gu, '')
    .toLowerCase()
    .trim()
    .replace(/\s*[([][^()[\]]*[)\]]$/, '');
  return simple
    .split(/[^\p{L}\p{N}]+/u)
    .filter((mot) => mot !== '' && !PETITS_MOTS.has(mot))
    .join(' ');
}

/**
 * For each field key, the columns its value is read from. A header cell
 * names the first field whose key or label equals it in lower case; failing
 * that, the first whose key or label equals it once both are normalised
 * (`normaliserEntete`). When two columns name one field, the later one wins.
 */
export function correspondanceColonnes(module: ModuleDescriptor, entetes: readonly string[]): Map<string, number[]> {
  const normalises = module.champs.map((c) => [normaliserEntete(c.cle), normaliserEntete(c.libelle)]);
  const parCle = new Map<string, number[]>();
  entetes.forEach((entete, colonne) => {
    const nom = entete.toLowerCase();
    const norme = normaliserEntete(entete);
    const champ =
      module.champs.find((c) => c.cle.toLowerCase() === nom || c.libelle.toLowerCase() === nom) ??
      (norme === '' ? undefined : module.champs.find((_c, i) => normalises[i].includes(norme)));
    if (!champ) return;
    const colonnes = parCle.get(champ.cle) ?? [];
    colonnes.push(colonne);
    parCle.set(champ.cle, colonnes);
  });
  return parCle;
}

export type LectureCellule = { valeur: unknown; erreur?: undefined } | { valeur?: undefined; erreur: string };

// Currency words an amount cell may carry before or after its digits.
const DEVISES_LUES = ['FCFA', 'CFA', 'XAF', 'XOF'];

/**
 * A number cell, read as strictly as the form reads a typed number: group
 * spaces, and a currency word (FCFA, F CFA, XAF or the organisation's) before
 * or after the digits, are allowed; a fraction, a negative value, a value
 * too large or any other text is refused with the form's message. An empty
 * cell reads as 0.
 */
export function lireNombreCsv(cellule: string, devise = ''): LectureCellule {
  let t = cellule.replace(/\s/g, '').toUpperCase();
  const devises = [devise.replace(/\s/g, '').toUpperCase(), ...DEVISES_LUES].filter((d) => d !== '');
  for (const d of devises) {
    if (t.endsWith(d)) t = t.slice(0, -d.length);
    else if (t.startsWith(d)) t = t.slice(d.length);
    else continue;
    break;
  }
  if (t === '') return { valeur: 0 };
  if (!/^-?[0-9]*[.,]?[0-9]*$/.test(t) || !/[0-9]/.test(t)) return { erreur: 'Nombre illisible « ' + cellule + ' ».' };
  const lu = analyserNombreSaisi(t);
  if (lu.erreur !== undefined) return { erreur: lu.erreur };
  if (lu.valeur === '') return { erreur: 'Nombre illisible « ' + cellule + ' ».' };
  if (lu.valeur < 0) return { erreur: 'Un nombre négatif n’est pas accepté.' };
  return { valeur: lu.valeur };
}

/**
 * A date cell: JJ/MM/AAAA (a one-digit day or month is completed) or
 * AAAA-MM-JJ, checked like the form checks it; empty stays empty.
 */
export function lireDateCsv(cellule: string): LectureCellule {
  const t = cellule.trim();
  if (t === '') return { valeur: '' };
  let fr = t;
  const courte = /^(\d{1,2})\/(\d{1,2})\/(\d{4})$/.exec(t);
  if (courte) fr = courte[1].padStart(2, '0') + '/' + courte[2].padStart(2, '0') + '/' + courte[3];
  else if (/^\d{4}-\d{2}-\d{2}$/.test(t)) fr = isoVersFr(t);
  const r = validerDate(fr);
  return r.valide ? { valeur: fr } : { erreur: r.erreur ?? 'Date invalide.' };
}

function lireCellule(champ: FieldDescriptor, cellule: string, devise: string): LectureCellule {
  if (champ.type === 'entier' || champ.type === 'montant') return lireNombreCsv(cellule, devise);
  if (champ.type === 'date') return lireDateCsv(cellule);
  return { valeur: retirerProtectionFormule(cellule) };
}

export type FicheLue = { ok: true; fiche: ValeursFiche } | { ok: false; raison: string };

export interface OptionsLigne {
  /** The organisation's currency, read in amount cells besides FCFA and XAF. */
  devise?: string;
  /** Gives the record number of a row whose number cell is absent or empty (else the field's `auto`). */
  numero?: () => string;
}

/**
 * The record of one data row: the mapped cells (numbers and dates checked
 * like the form, text with its formula protection removed), then, field by
 * field in order, each computed field on the record built so far and the
 * `auto` value of any other field left absent or empty. Fields without
 * `auto` stay absent. A cell the form would refuse refuses the row, with the
 * field's label and the reason.
 */
export function ficheDepuisLigne(
  module: ModuleDescriptor,
  colonnes: ReadonlyMap<string, readonly number[]>,
  cellules: readonly string[],
  options: OptionsLigne = {},
): FicheLue {
  const fiche: ValeursFiche = { est_exemple: false };
  for (const champ of module.champs) {
    for (const colonne of colonnes.get(champ.cle) ?? []) {
      if (colonne >= cellules.length) continue;
      if (champ.type === 'calcule') continue;
      const lu = lireCellule(champ, cellules[colonne], options.devise ?? '');
      if (lu.erreur !== undefined) return { ok: false, raison: champ.libelle + ' : ' + lu.erreur };
      fiche[champ.cle] = lu.valeur;
    }
  }
  const numero = champNumero(module)?.champ;
  for (const champ of module.champs) {
    if (champ.type === 'calcule') {
      if (champ.calcule) fiche[champ.cle] = champ.calcule(fiche);
    } else if (champ.auto) {
      const v = fiche[champ.cle];
      if (v === undefined || v === null || v === '') {
        fiche[champ.cle] = champ === numero && options.numero ? options.numero() : champ.auto();
      }
    }
  }
  return { ok: true, fiche };
}

/** What the duplicate check compares: the record number, and the date, name and amount together. */
function reperesDoublons(module: ModuleDescriptor) {
  const numero = champNumero(module)?.champ.cle;
  const date = module.champs.find((c) => c.type === 'date')?.cle;
  const nom = module.champs.find((c) => (c.type === 'texte' || c.type === 'textarea') && c.cle !== numero)?.cle;
  const montant =
    module.colonnes.map((cle) => module.champs.find((c) => c.cle === cle)).find((c) => c && estChampMontant(c))?.cle ??
    module.champs.find((c) => estChampMontant(c))?.cle;
  const texte = (v: unknown) =>
    String(v ?? '')
      .normalize('NFC')
      .trim()
      .replace(/\s+/g, ' ')
      .toLowerCase();
  return {
    numero: (f: ValeursFiche) => (numero && texte(f[numero]) !== '' ? texte(f[numero]) : null),
    empreinte: (f: ValeursFiche) =>
      date && nom && texte(f[nom]) !== ''
        ? [texte(f[date]), texte(f[nom]), montant ? String(Number(f[montant]) || 0) : ''].join('\u0000')
        : null,
  };
}

export interface ColonneImport {
  entete: string;
  /** Label of the field the column fills; null when the column is ignored. */
  champ: string | null;
  /** The field is computed: the column is read but its value is computed again. */
  calcule: boolean;
}

export interface LigneRefusee {
  /** Line of the file. */
  ligne: number;
  raison: string;
}

export interface AnalyseImport {
  encodage: Encodage;
  colonnes: ColonneImport[];
  /** The records the accepted rows would create, in file order. */
  fiches: ValeursFiche[];
  /** For each of `fiches`: its line in the file, and whether it looks like a record already there. */
  lignes: number[];
  doublons: boolean[];
  refusees: LigneRefusee[];
}

export type PreparationImport = ({ ok: true } & AnalyseImport) | { ok: false; message: string };

export interface OptionsImport {
  /** The module's records already present (duplicates and free record numbers are judged against them). */
  existantes?: readonly ValeursFiche[];
  devise?: string;
  /** Year of the record numbers given to rows without one (this year by default). */
  annee?: number;
}

function decoder(octets: Uint8Array) {
  if (octets.length > TAILLE_MAX_FICHIER) return { ok: false as const, message: MESSAGE_CSV_TROP_GROS };
  const decode = decoderCsv(octets);
  return decode.ok ? decode : { ok: false as const, message: MESSAGE_CSV_ILLISIBLE };
}

/** Rows analysed between two turns given to the page. */
const LIGNES_PAR_TRANCHE = 250;

// Yields after every slice of rows, so that a caller may give the page a turn.
function* analyser(
  module: ModuleDescriptor,
  lecture: LectureTableau,
  encodage: Encodage,
  o: OptionsImport,
): Generator<void, PreparationImport> {
  if (!lecture.ok) return lecture;
  const { entetes, lignes, numeros } = lecture.tableau;
  if (lignes.length === 0) return { ok: false, message: MESSAGE_CSV_VIDE };
  const colonnes = correspondanceColonnes(module, entetes);
  if (colonnes.size === 0) return { ok: false, message: MESSAGE_CSV_ILLISIBLE };

  const existantes = o.existantes ?? [];
  const num = champNumero(module);
  const colonnesNumero = num ? (colonnes.get(num.champ.cle) ?? []) : [];
  const numerosDuFichier = lignes.flatMap((l) => colonnesNumero.map((c) => l[c]));
  const numero = num
    ? distributeurNumeros(num.prefixe, o.annee ?? new Date().getFullYear(), [
        ...existantes.map((f) => f[num.champ.cle]),
        ...numerosDuFichier,
      ])
    : undefined;

  const reperes = reperesDoublons(module);
  const vusNumeros = new Set<string>();
  const vusEmpreintes = new Set<string>();
  const retenir = (f: ValeursFiche, parNumero: boolean) => {
    const n = parNumero ? reperes.numero(f) : null;
    const e = reperes.empreinte(f);
    const deja = (n !== null && vusNumeros.has(n)) || (e !== null && vusEmpreintes.has(e));
    if (n !== null) vusNumeros.add(n);
    if (e !== null) vusEmpreintes.add(e);
    return deja;
  };
  for (let i = 0; i < existantes.length; i++) {
    if (i > 0 && i % (4 * LIGNES_PAR_TRANCHE) === 0) yield;
    retenir(existantes[i], true);
  }

  const r: AnalyseImport = { encodage, colonnes: [], fiches: [], lignes: [], doublons: [], refusees: [] };
  const champDeColonne = new Map<number, FieldDescriptor>();
  for (const [cle, cols] of colonnes)
    for (const c of cols)
      champDeColonne.set(
        c,
        module.champs.find((x) => x.cle === cle)!,
      );
  r.colonnes = entetes.map((entete, i) => {
    const champ = champDeColonne.get(i);
    return { entete, champ: champ ? champ.libelle : null, calcule: champ?.type === 'calcule' };
  });
  for (let i = 0; i < lignes.length; i++) {
    if (i > 0 && i % LIGNES_PAR_TRANCHE === 0) yield;
    const cellules = lignes[i];
    const lue = ficheDepuisLigne(module, colonnes, cellules, { devise: o.devise, numero });
    if (!lue.ok) {
      r.refusees.push({ ligne: numeros[i], raison: lue.raison });
      continue;
    }
    const numeroDuFichier = colonnesNumero.some((c) => (cellules[c] ?? '').trim() !== '');
    r.fiches.push(lue.fiche);
    r.lignes.push(numeros[i]);
    r.doublons.push(retenir(lue.fiche, numeroDuFichier));
  }
  return { ok: true, ...r };
}

/**
 * The records a file would create, nothing saved yet, read at once. A file
 * that is too large or not text, or whose header names no field of the
 * module, is refused; one without a data row as empty.
 */
export function preparerImport(module: ModuleDescriptor, octets: Uint8Array, o: OptionsImport = {}): PreparationImport {
  const decode = decoder(octets);
  if (!decode.ok) return decode;
  const analyse = analyser(module, lireTableauCsv(decode.texte), decode.encodage, o);
  for (;;) {
    const r = analyse.next();
    if (r.done) return r.value;
  }
}

/**
 * The same preparation, the text read and its rows analysed in slices that
 * give the page a turn (`progression`, from 0 to 1, follows the reading).
 */
export async function preparerImportParTranches(
  module: ModuleDescriptor,
  octets: Uint8Array,
  o: OptionsImport = {},
  progression?: (part: number) => void,
): Promise<PreparationImport> {
  const decode = decoder(octets);
  if (!decode.ok) return decode;
  const analyse = analyser(module, await lireTableauCsvParTranches(decode.texte, progression), decode.encodage, o);
  for (;;) {
    const r = analyse.next();
    if (r.done) return r.value;
    await new Promise((ok) => setTimeout(ok, 0));
  }
}

/** "Lecture du fichier CSV : 40 %…" */
export function ligneLecture(part: number): string {
  return 'Lecture du fichier CSV : ' + Math.floor(part * 100) + ' %…';
}

/** "Import CSV : 200 / 10000 lignes…" */
export function ligneProgression(faites: number, total: number): string {
  return 'Import CSV : ' + faites + ' / ' + total + ' lignes…';
}

/**
 * Message after the last row: rows saved, rows refused, likely duplicates
 * left out, and the encoding when it was not UTF-8.
 */
export function messageImport(importees: number, refusees: number, encodage: Encodage, doublons = 0): string {
  let m = importees + ' ligne(s) importée(s) depuis le fichier CSV.';
  if (refusees > 0) m += ' ' + refusees + ' ligne(s) refusée(s).';
  if (doublons > 0) m += ' ' + doublons + ' doublon(s) probable(s) ignoré(s).';
  if (encodage === 'windows-1252')
    m += ' Fichier lu en Windows-1252 (encodage des tableurs en français) : accents conservés.';
  return m;
}

/** One row's save answer: saved, or declined by the write path (the row is skipped). */
export type IssueLigne = 'enregistree' | 'refusee';

export interface EcrivainImport {
  /** Saves one record; throws when the store itself fails (the import stops). */
  uneFiche(fiche: ValeursFiche): Promise<IssueLigne>;
  /**
   * Optional: saves several records together, all or none. A failed batch
   * is saved again row by row, so that a refused row is skipped alone.
   */
  plusieurs?(fiches: readonly ValeursFiche[]): Promise<void>;
}

export interface ResultatImport {
  importees: number;
  refusees: number;
  /** The store failed: rows saved before stay, the rest was not saved. */
  echec: boolean;
}

/** Rows per batch, and between two progress reports. */
export const TAILLE_LOT_IMPORT = 200;

/**
 * Saves the records in order. Progress is reported after each batch, and
 * the event loop is given a turn then, so the interface keeps answering.
 */
export async function importerFiches(
  fiches: readonly ValeursFiche[],
  ecrivain: EcrivainImport,
  progression: (faites: number, total: number) => void = () => {},
  taille: number = TAILLE_LOT_IMPORT,
): Promise<ResultatImport> {
  const r: ResultatImport = { importees: 0, refusees: 0, echec: false };
  for (let debut = 0; debut < fiches.length; debut += taille) {
    const lot = fiches.slice(debut, debut + taille);
    let fait = false;
    if (ecrivain.plusieurs) {
      try {
        await ecrivain.plusieurs(lot);
        r.importees += lot.length;
        fait = true;
      } catch {
        // Row by row below.
      }
    }
    if (!fait) {
      for (const fiche of lot) {
        try {
          if ((await ecrivain.uneFiche(fiche)) === 'enregistree') r.importees++;
          else r.refusees++;
        } catch (e) {
          console.error(e);
          r.echec = true;
          return r;
        }
      }
    }
    progression(Math.min(debut + taille, fiches.length), fiches.length);
    await new Promise((ok) => setTimeout(ok, 0));
  }
  return r;
}
