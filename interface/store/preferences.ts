// Device preferences kept in local storage: document orientations, table
// layouts and form display. Storage that cannot be read gives the defaults
// and a write that fails is dropped, both silently.

import { alignementParDefaut } from '../catalogue';
import {
  CLE_AFFICHAGE_FORMULAIRE,
  CLE_AFFICHAGE_FORMULAIRE_TELEPHONE,
  CLE_AGENCEMENT_TABLES,
  CLE_ORIENTATIONS,
} from './noms';

type Objet = { [cle: string]: unknown };

function stockage(): Storage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null; // access itself can be refused
  }
}

function lireJson(cle: string): unknown {
  try {
    const texte = stockage()?.getItem(cle);
    return texte === null || texte === undefined ? undefined : JSON.parse(texte);
  } catch {
    return undefined;
  }
}

function ecrireJson(cle: string, valeur: unknown): void {
  try {
    stockage()?.setItem(cle, JSON.stringify(valeur));
  } catch {
    // Full or refused: the preference is simply not kept.
  }
}

function retirer(cle: string): void {
  try {
    stockage()?.removeItem(cle);
  } catch {
    // Nothing to do.
  }
}

function estObjet(v: unknown): v is Objet {
  return !!v && typeof v === 'object' && !Array.isArray(v);
}

// Sets a member whatever its name ("__proto__" included) without touching prototypes.
function affecter(objet: Objet, cle: string, valeur: unknown): void {
  Object.defineProperty(objet, cle, { value: valeur, enumerable: true, writable: true, configurable: true });
}

function propre(objet: Objet, cle: string): unknown {
  return Object.prototype.hasOwnProperty.call(objet, cle) ? objet[cle] : undefined;
}

// ---------------------------------------------------------------- orientation

export type Orientation = 'portrait' | 'landscape';

/** Kinds of document with a stored orientation. */
export type TypeDocument = 'fiche' | 'liste' | 'vierge' | 'contrat';

export interface OrientationPreferences {
  fiche: Orientation;
  liste: Orientation;
  vierge: Orientation;
  contrat: Orientation;
  /** The orientation chosen last, for any kind. */
  derniere: Orientation;
}

const MEMBRES_ORIENTATION = ['fiche', 'liste', 'vierge', 'contrat', 'derniere'] as const;

export const LIBELLES_ORIENTATION: { readonly [o in Orientation]: string } = {
  portrait: 'Portrait (A4 vertical)',
  landscape: 'Paysage (A4 horizontal)',
};

export function estOrientation(v: unknown): v is Orientation {
  return v === 'portrait' || v === 'landscape';
}

/** Landscape for list reports and blank forms, portrait for every other kind. */
export function orientationRecommandee(type: string): Orientation {
  return type === 'liste' || type === 'vierge' ? 'landscape' : 'portrait';
}

export function orientationsParDefaut(): OrientationPreferences {
  return { fiche: 'portrait', liste: 'landscape', vierge: 'landscape', contrat: 'portrait', derniere: 'portrait' };
}

/** The stored orientations; a missing or invalid member takes its default. */
export function lireOrientations(): OrientationPreferences {
  const prefs = orientationsParDefaut();
  const stockee = lireJson(CLE_ORIENTATIONS);
  if (!estObjet(stockee)) return prefs;
  for (const m of MEMBRES_ORIENTATION) {
    const v = propre(stockee, m);
    if (estOrientation(v)) prefs[m] = v;
  }
  return prefs;
}

/** The stored orientation of one kind (its recommendation for a kind without a preference). */
export function lireOrientation(type: TypeDocument): Orientation {
  const prefs = lireOrientations();
  return (MEMBRES_ORIENTATION as readonly string[]).includes(type) ? prefs[type] : orientationRecommandee(type);
}

/** Stores the orientation of one kind, which also becomes `derniere`; gives the whole preferences. */
export function definirOrientation(type: TypeDocument, orientation: Orientation): OrientationPreferences {
  const prefs = lireOrientations();
  if (!estOrientation(orientation) || !(MEMBRES_ORIENTATION as readonly string[]).includes(type)) return prefs;
  prefs[type] = orientation;
  prefs.derniere = orientation;
  ecrireJson(CLE_ORIENTATIONS, prefs);
  return prefs;
}

/** Forgets the stored orientations; gives the recommendations back. */
export function reinitialiserOrientations(): OrientationPreferences {
  retirer(CLE_ORIENTATIONS);
  return orientationsParDefaut();
}

// ---------------------------------------------------------------- table layout

export type Densite = 'compact' | 'normal' | 'confort';
export type AlignementHorizontal = 'left' | 'center' | 'right';
export type AlignementVertical = 'top' | 'middle' | 'bottom';

/** An alignment or padding override of a column or of a single cell. */
export interface CellStyle {
  h?: AlignementHorizontal;
  v?: AlignementVertical;
  pad?: Densite;
}

/** The layout of one module's tables. */
export interface TableLayout {
  densiteGlobale: Densite;
  /** Column overrides by field key. */
  colonnes: { [cle: string]: CellStyle };
  /** Single-cell overrides by "<record id>::<field key>". */
  cellules: { [cle: string]: CellStyle };
}

/** The record id that stands for the header row in cell overrides. */
export const ID_ENTETE = '__header__';

/** Cell padding on screen, in the preview and on the printable page (vertical, then horizontal). */
export const PADDING_DENSITE: { readonly [d in Densite]: string } = {
  compact: '6px 9px',
  normal: '10px 12px',
  confort: '14px 16px',
};

const DENSITES: readonly string[] = ['compact', 'normal', 'confort'];
const HORIZONTAUX: readonly string[] = ['left', 'center', 'right'];
const VERTICAUX: readonly string[] = ['top', 'middle', 'bottom'];

/** Key of a single-cell override. */
export function cleCellule(ficheId: string, cle: string): string {
  return ficheId + '::' + cle;
}

export function agencementParDefaut(): TableLayout {
  return { densiteGlobale: 'normal', colonnes: {}, cellules: {} };
}

/** Keeps the valid members of a style; null when none is left. */
function normaliserStyle(v: unknown): CellStyle | null {
  if (!estObjet(v)) return null;
  const style: CellStyle = {};
  const h = propre(v, 'h');
  const ve = propre(v, 'v');
  const pad = propre(v, 'pad');
  if (typeof h === 'string' && HORIZONTAUX.includes(h)) style.h = h as AlignementHorizontal;
  if (typeof ve === 'string' && VERTICAUX.includes(ve)) style.v = ve as AlignementVertical;
  if (typeof pad === 'string' && DENSITES.includes(pad)) style.pad = pad as Densite;
  return style.h || style.v || style.pad ? style : null;
}

function normaliserStyles(v: unknown): { [cle: string]: CellStyle } {
  const styles: { [cle: string]: CellStyle } = {};
  if (!estObjet(v)) return styles;
  for (const [cle, brut] of Object.entries(v)) {
    const style = normaliserStyle(brut);
    if (style) affecter(styles, cle, style);
  }
  return styles;
}

/** A stored layout with invalid members dropped, empty overrides dropped and an invalid density made "normal". */
export function normaliserAgencement(v: unknown): TableLayout {
  if (!estObjet(v)) return agencementParDefaut();
  const d = propre(v, 'densiteGlobale');
  return {
    densiteGlobale: typeof d === 'string' && DENSITES.includes(d) ? (d as Densite) : 'normal',
    colonnes: normaliserStyles(propre(v, 'colonnes')),
    cellules: normaliserStyles(propre(v, 'cellules')),
  };
}

function lireAgencements(): Objet {
  const tous = lireJson(CLE_AGENCEMENT_TABLES);
  return estObjet(tous) ? tous : {};
}

/** The layout of a module's tables (the default layout when none is stored). */
export function lireAgencementTable(moduleId: string): TableLayout {
  return normaliserAgencement(propre(lireAgencements(), moduleId));
}

function modifierAgencement(moduleId: string, changer: (a: TableLayout) => TableLayout | null): TableLayout {
  const tous = lireAgencements();
  const nouveau = changer(normaliserAgencement(propre(tous, moduleId)));
  if (nouveau) affecter(tous, moduleId, nouveau);
  else delete tous[moduleId];
  ecrireJson(CLE_AGENCEMENT_TABLES, tous);
  return nouveau ?? agencementParDefaut();
}

/** Sets the density of a module's tables; overrides stay. */
export function definirDensiteTable(moduleId: string, densite: Densite): TableLayout {
  return modifierAgencement(moduleId, (a) => ({
    ...a,
    densiteGlobale: DENSITES.includes(densite) ? densite : 'normal',
  }));
}

function fusionnerStyle(
  styles: { [cle: string]: CellStyle },
  cle: string,
  ajout: CellStyle,
): { [cle: string]: CellStyle } {
  const copie = normaliserStyles(styles);
  const style = normaliserStyle({ ...(propre(copie, cle) as CellStyle | undefined), ...normaliserStyle(ajout) });
  if (style) affecter(copie, cle, style);
  return copie;
}

/** Merges an override into a column's (setting `h` keeps an earlier `v`). */
export function definirStyleColonne(moduleId: string, cle: string, style: CellStyle): TableLayout {
  return modifierAgencement(moduleId, (a) => ({ ...a, colonnes: fusionnerStyle(a.colonnes, cle, style) }));
}

/** Merges an override into a single cell's; the header row uses `ID_ENTETE` as record id. */
export function definirStyleCellule(moduleId: string, ficheId: string, cle: string, style: CellStyle): TableLayout {
  return modifierAgencement(moduleId, (a) => ({
    ...a,
    cellules: fusionnerStyle(a.cellules, cleCellule(ficheId, cle), style),
  }));
}

/** Gives the module's tables the default layout again. */
export function reinitialiserAgencementTable(moduleId: string): TableLayout {
  return modifierAgencement(moduleId, () => null);
}

/** Active adjustments: cell overrides, plus column overrides, plus one for a density other than "normal". */
export function nombreAjustements(agencement: TableLayout): number {
  return (
    Object.keys(agencement.cellules).length +
    Object.keys(agencement.colonnes).length +
    (agencement.densiteGlobale === 'normal' ? 0 : 1)
  );
}

/** The resolved style of a cell: the cell's override, else the column's, else the field's default and the density. */
export function styleCellule(
  agencement: TableLayout,
  ficheId: string,
  cle: string,
  typeChamp: string | undefined,
): Required<CellStyle> {
  const cellule = (propre(agencement.cellules, cleCellule(ficheId, cle)) ?? {}) as CellStyle;
  const colonne = (propre(agencement.colonnes, cle) ?? {}) as CellStyle;
  return {
    h: cellule.h ?? colonne.h ?? alignementParDefaut(cle, typeChamp),
    v: cellule.v ?? colonne.v ?? 'middle',
    pad: cellule.pad ?? colonne.pad ?? agencement.densiteGlobale,
  };
}

// ---------------------------------------------------------------- form display

export interface FormDisplayPreferences {
  /** Height of inputs and selectors, 40 to 56 px. */
  hauteurChampPx: number;
  /** Gap between a label and its field, 2 to 16 px. */
  espacementLibellePx: number;
  personnaliseParUtilisateur: boolean;
  versionSchema: 2;
}

export const HAUTEUR_CHAMP_MIN = 40;
export const HAUTEUR_CHAMP_MAX = 56;
export const ESPACEMENT_LIBELLE_MIN = 2;
export const ESPACEMENT_LIBELLE_MAX = 16;

/** Defaults of a device kind: desktop 44 px and 8 px, phone 40 and 2. */
export function affichageParDefaut(telephone: boolean): FormDisplayPreferences {
  return telephone
    ? { hauteurChampPx: 40, espacementLibellePx: 2, personnaliseParUtilisateur: false, versionSchema: 2 }
    : { hauteurChampPx: 44, espacementLibellePx: 8, personnaliseParUtilisateur: false, versionSchema: 2 };
}

function clesAffichage(telephone: boolean, compteId?: string | null): { globale: string; compte?: string } {
  const globale = telephone ? CLE_AFFICHAGE_FORMULAIRE_TELEPHONE : CLE_AFFICHAGE_FORMULAIRE;
  return compteId ? { globale, compte: globale + '-' + compteId } : { globale };
}

/** The stored record of the device kind: the account's, else the device's. */
function affichageStocke(telephone: boolean, compteId?: string | null): Objet | undefined {
  const cles = clesAffichage(telephone, compteId);
  const duCompte = cles.compte ? lireJson(cles.compte) : undefined;
  if (estObjet(duCompte)) return duCompte;
  const global = lireJson(cles.globale);
  return estObjet(global) ? global : undefined;
}

function borner(v: unknown, min: number, max: number, defaut: number): number {
  return typeof v === 'number' && Number.isFinite(v) ? Math.min(max, Math.max(min, v)) : defaut;
}

function borne(prefs: Objet, telephone: boolean, personnalise: boolean): FormDisplayPreferences {
  const defaut = affichageParDefaut(telephone);
  return {
    hauteurChampPx: borner(prefs.hauteurChampPx, HAUTEUR_CHAMP_MIN, HAUTEUR_CHAMP_MAX, defaut.hauteurChampPx),
    espacementLibellePx: borner(
      prefs.espacementLibellePx,
      ESPACEMENT_LIBELLE_MIN,
      ESPACEMENT_LIBELLE_MAX,
      defaut.espacementLibellePx,
    ),
    personnaliseParUtilisateur: personnalise,
    versionSchema: 2,
  };
}

function ecrireAffichage(prefs: FormDisplayPreferences, telephone: boolean, compteId?: string | null): void {
  const cles = clesAffichage(telephone, compteId);
  ecrireJson(cles.globale, prefs);
  if (cles.compte) ecrireJson(cles.compte, prefs);
}

/**
 * The form display of a device kind for an account: its stored record (the
 * account's first), clamped, else the kind's defaults. On a phone, a record
 * not marked as personalised that holds exactly the desktop defaults (44, 8)
 * is replaced by the phone defaults, which are stored.
 */
export function lireAffichageFormulaire(telephone: boolean, compteId?: string | null): FormDisplayPreferences {
  const stocke = affichageStocke(telephone, compteId);
  if (!stocke) return affichageParDefaut(telephone);
  if (
    telephone &&
    stocke.personnaliseParUtilisateur !== true &&
    stocke.hauteurChampPx === 44 &&
    stocke.espacementLibellePx === 8
  ) {
    const defaut = affichageParDefaut(true);
    ecrireAffichage(defaut, true, compteId);
    return defaut;
  }
  return borne(stocke, telephone, stocke.personnaliseParUtilisateur === true);
}

/** Sets the style tokens `--vorela-field-height` and `--vorela-label-gap` of the whole interface. */
export function appliquerJetonsAffichage(
  prefs: Pick<FormDisplayPreferences, 'hauteurChampPx' | 'espacementLibellePx'>,
): void {
  const style = globalThis.document?.documentElement?.style;
  if (!style) return;
  style.setProperty('--vorela-field-height', prefs.hauteurChampPx + 'px');
  style.setProperty('--vorela-label-gap', prefs.espacementLibellePx + 'px');
}

/**
 * Applies a form display: clamps it, sets the style tokens and stores it
 * under the device kind's key and the account's. The personalised flag is
 * the stored record's unless the caller gives one.
 */
export function appliquerAffichageFormulaire(
  prefs: Partial<FormDisplayPreferences>,
  telephone: boolean,
  compteId?: string | null,
): FormDisplayPreferences {
  const personnalise =
    typeof prefs.personnaliseParUtilisateur === 'boolean'
      ? prefs.personnaliseParUtilisateur
      : affichageStocke(telephone, compteId)?.personnaliseParUtilisateur === true;
  const resultat = borne(prefs as Objet, telephone, personnalise);
  appliquerJetonsAffichage(resultat);
  ecrireAffichage(resultat, telephone, compteId);
  return resultat;
}
