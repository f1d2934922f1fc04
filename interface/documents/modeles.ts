// The three documents of a module — record sheet, list report, blank form —
// as requests built from the descriptor, the records and the settings.

import {
  STATUT_ANNULE,
  champStatut,
  dateDuJour,
  estChampMontant,
  formaterMontant,
  type FieldDescriptor,
  type ModuleDescriptor,
  type ValeursFiche,
} from '../catalogue';
import {
  ID_ENTETE,
  styleCellule,
  type CellStyle,
  type Orientation,
  type OrganisationSettings,
  type TableLayout,
} from '../store';
import { GEOMETRIES, LIGNES_VIERGE } from './geometrie';
import type { DocumentRequest } from './types';

type FicheDocument = ValeursFiche & { id?: unknown };

function texte(v: unknown): string {
  return v === undefined || v === null ? '' : String(v);
}

/** The record's value of the first list column, else the first 8 characters of its id. */
export function referenceFiche(module: ModuleDescriptor, fiche: FicheDocument): string {
  const premiere = texte(fiche[module.colonnes[0]]).trim();
  return premiere || texte(fiche.id).slice(0, 8);
}

function champ(module: ModuleDescriptor, cle: string): FieldDescriptor | undefined {
  return module.champs.find((c) => c.cle === cle);
}

/** Record sheet: one (label, value) pair per field; two pairs a row in landscape. */
export function requeteFiche(
  module: ModuleDescriptor,
  fiche: FicheDocument,
  structure: OrganisationSettings,
  orientation: Orientation,
): DocumentRequest {
  const paires = module.champs.map((c): [string, string] => {
    if (estChampMontant(c)) return [c.libelle, formaterMontant(fiche[c.cle], structure.devise)];
    const v = texte(fiche[c.cle]).trim();
    return [c.libelle, v || '—'];
  });
  const commun = {
    titre: module.objetCentral,
    reference: referenceFiche(module, fiche),
    dateDocument: dateDuJour(),
    structure,
    signable: true,
    orientation,
  };
  if (orientation === 'portrait') {
    return {
      ...commun,
      entetes: ['Rubrique', 'Information enregistrée'],
      lignes: paires.map(([l, v]) => [l, v]),
      alignements: ['left', 'left'],
      largeursColonnes: ['34%', '66%'],
    };
  }
  const moitie = Math.ceil(paires.length / 2);
  const lignes: string[][] = [];
  for (let i = 0; i < moitie; i++) {
    const droite = paires[i + moitie] ?? ['', ''];
    lignes.push([...paires[i], ...droite]);
  }
  return {
    ...commun,
    entetes: ['Rubrique', 'Information', 'Rubrique', 'Information'],
    lignes,
    alignements: ['left', 'left', 'left', 'left'],
    largeursColonnes: ['19%', '31%', '19%', '31%'],
  };
}

/** Columns of a list report: the list columns, completed in landscape with the other fields (multi-line ones excepted). */
export function colonnesListe(module: ModuleDescriptor, orientation: Orientation): FieldDescriptor[] {
  const max = GEOMETRIES[orientation].maxColonnes;
  const colonnes = module.colonnes
    .map((cle) => champ(module, cle))
    .filter((c): c is FieldDescriptor => c !== undefined);
  if (orientation === 'landscape') {
    for (const c of module.champs) {
      if (colonnes.length >= max) break;
      if (c.type !== 'textarea' && !colonnes.includes(c)) colonnes.push(c);
    }
  }
  return colonnes.slice(0, max);
}

function nombre(v: unknown): number {
  const n = typeof v === 'number' ? v : Number(texte(v).replace(/[\s\u00A0\u202F]/g, ''));
  return Number.isFinite(n) ? n : 0;
}

/**
 * The style of every cell. Cells of the same style share one object: a long
 * list is copied to the documents worker, and a shared object is copied once.
 */
function stylesCellules(
  fiches: readonly FicheDocument[],
  colonnes: readonly FieldDescriptor[],
  agencement: TableLayout,
): CellStyle[][] {
  const partages = new Map<string, CellStyle>();
  return fiches.map((f) =>
    colonnes.map((c) => {
      const style = styleCellule(agencement, texte(f.id), c.cle, c.type);
      const cle = style.h + ' ' + style.v + ' ' + style.pad;
      const deja = partages.get(cle);
      if (deja) return deja;
      partages.set(cle, style);
      return style;
    }),
  );
}

/** List report of records in the order given (the order the workspace shows). */
export function requeteListe(
  module: ModuleDescriptor,
  fiches: readonly FicheDocument[],
  structure: OrganisationSettings,
  orientation: Orientation,
  agencement: TableLayout,
  titre: string,
  sousTitre?: string,
): DocumentRequest {
  const colonnes = colonnesListe(module, orientation);
  const montants = colonnes.map(estChampMontant);
  const alignementsEntetes = colonnes.map((c) => styleCellule(agencement, ID_ENTETE, c.cle, c.type));
  const requete: DocumentRequest = {
    titre,
    dateDocument: dateDuJour(),
    structure,
    entetes: colonnes.map((c) => c.libelle),
    lignes: fiches.map((f) =>
      colonnes.map((c, j) => (montants[j] ? formaterMontant(f[c.cle], structure.devise) : texte(f[c.cle]))),
    ),
    alignements: alignementsEntetes.map((s) => s.h),
    alignementsEntetes,
    alignementsCellules: stylesCellules(fiches, colonnes, agencement),
    densiteTableau: agencement.densiteGlobale,
    signable: true,
    orientation,
  };
  if (sousTitre) requete.sousTitre = sousTitre;
  if (fiches.length === 1) requete.reference = referenceFiche(module, fiches[0]);
  if (fiches.length > 1 && colonnes.some(estChampMontant)) {
    // Like the key figures: cancelled records are listed but not added.
    const statut = champStatut(module)?.cle;
    const comptees = statut ? fiches.filter((f) => f[statut] !== STATUT_ANNULE) : fiches;
    const annulees = fiches.length - comptees.length;
    requete.ligneTotaux = colonnes.map((c, j) => {
      if (j === 0) return 'TOTAL (' + fiches.length + ')' + (annulees > 0 ? ' — hors ' + annulees + ' annulée(s)' : '');
      if (!estChampMontant(c)) return '';
      return formaterMontant(
        comptees.reduce((s, f) => s + nombre(f[c.cle]), 0),
        structure.devise,
      );
    });
  }
  return requete;
}

/** Blank form: the first non-computed fields, numbered empty rows to fill by hand. */
export function requeteVierge(
  module: ModuleDescriptor,
  structure: OrganisationSettings,
  orientation: Orientation,
): DocumentRequest {
  const champs = module.champs.filter((c) => c.type !== 'calcule').slice(0, GEOMETRIES[orientation].maxChampsVierge);
  const entetes = ['Repère', ...champs.map((c) => c.libelle), 'Reporté', 'Réf. app'];
  const lignes = Array.from({ length: LIGNES_VIERGE[orientation] }, (_, i) => [
    String(i + 1),
    ...champs.map(() => ''),
    '[ ]',
    '',
  ]);
  return {
    titre: 'Fiche de saisie vierge — ' + module.nom,
    dateDocument: dateDuJour(),
    structure,
    entetes,
    lignes,
    alignements: entetes.map(() => 'left'),
    densiteTableau: 'normal',
    signable: false,
    orientation,
  };
}

/** "module1-portrait-1796095691987.pdf": record sheets and list reports saved or opened outside. */
export function nomFichierDocument(moduleId: string, orientation: Orientation, ms: number = Date.now()): string {
  return moduleId + '-' + orientation + '-' + ms + '.pdf';
}

export function nomFichierVierge(moduleId: string, orientation: Orientation): string {
  return 'fiche-vierge-' + moduleId + '-' + orientation + '.pdf';
}

/** Name of a PDF shared from the preview. */
export function nomFichierPartage(moduleId: string, orientation: Orientation): string {
  return moduleId + '-' + orientation + '.pdf';
}

/** A file name with ".pdf" added when it lacks it. */
export function avecExtensionPdf(nom: string): string {
  return /\.pdf$/i.test(nom) ? nom : nom + '.pdf';
}
