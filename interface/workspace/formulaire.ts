// Record form logic: the values of a new or edited record, the draft kept in
// local storage, the displayed record with its computed fields, the save
// checks and the values handed to the store.

import {
  analyserNombreSaisi,
  champNumero,
  completerValeursParDefaut,
  evaluerChampsCalcules,
  prochainNumeroLibre,
  validerDate,
  type FieldDescriptor,
  type ModuleDescriptor,
  type ValeursFiche,
} from '../catalogue';

import { PREFIXE_BROUILLON_FICHE } from '../store';
export const MESSAGE_CREATION_REFUSEE = "Rôle Lecteur : la création d'enregistrements n'est pas autorisée.";
export const MESSAGE_MODIFICATION_REFUSEE = "Rôle Lecteur : la modification n'est pas autorisée.";
export const MESSAGE_ENREGISTREMENT_REFUSE = 'Rôle Lecteur : enregistrement refusé (lecture seule).';
export const MESSAGE_CREE = 'Enregistrement créé avec succès.';
export const MESSAGE_MODIFIE = 'Modifications enregistrées.';

/** Local-storage key of the draft of a module's creation form, one per mode. */
export function cleBrouillon(moduleId: string, formation: boolean): string {
  return PREFIXE_BROUILLON_FICHE + moduleId + '-' + (formation ? 'form' : 'op');
}

function stockage(): Storage | null {
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    return null;
  }
}

/** The stored draft, or null when there is none or it cannot be read. */
export function lireBrouillon(cle: string): ValeursFiche | null {
  try {
    const brut = stockage()?.getItem(cle);
    if (!brut) return null;
    const v: unknown = JSON.parse(brut);
    return v !== null && typeof v === 'object' && !Array.isArray(v) ? (v as ValeursFiche) : null;
  } catch {
    return null;
  }
}

export function ecrireBrouillon(cle: string, valeurs: ValeursFiche): void {
  try {
    stockage()?.setItem(cle, JSON.stringify(valeurs));
  } catch {
    /* a draft that cannot be written is ignored */
  }
}

export function effacerBrouillon(cle: string): void {
  try {
    stockage()?.removeItem(cle);
  } catch {
    /* nothing to remove */
  }
}

const estSaisi = (champ: FieldDescriptor) => champ.type !== 'calcule';
const vide = (v: unknown) => v === undefined || v === null || String(v).trim() === '';

/**
 * Values of the creation form: the draft's typed fields when there is one,
 * then the defaults for every field still absent or empty.
 */
export function valeursCreation(
  module: ModuleDescriptor,
  brouillon: ValeursFiche | null,
  existantes: readonly ValeursFiche[] = [],
  annee: number = new Date().getFullYear(),
): ValeursFiche {
  const depart: ValeursFiche = {};
  if (brouillon) {
    for (const champ of module.champs) {
      if (!estSaisi(champ)) continue;
      const v = brouillon[champ.cle];
      if (typeof v === 'string' || typeof v === 'number') depart[champ.cle] = v;
    }
  }
  const complete = completerValeursParDefaut(module, depart);
  for (const champ of module.champs) if (!estSaisi(champ)) delete complete[champ.cle];
  // A number not taken from the draft is the next free one of the year.
  const numero = champNumero(module);
  if (numero && vide(depart[numero.champ.cle])) {
    complete[numero.champ.cle] = prochainNumeroLibre(
      numero.prefixe,
      annee,
      existantes.map((f) => f[numero.champ.cle]),
    );
  }
  return complete;
}

/** "Ce numéro est déjà utilisé par une autre fiche (Papa Wɛmba Jr)…" */
export function messageNumeroUtilise(autre: string): string {
  return (
    'Ce numéro est déjà utilisé par une autre fiche' +
    (autre ? ' (' + autre + ')' : '') +
    ' : vérifiez-le avant d’enregistrer.'
  );
}

/**
 * Warnings that do not block the save: a record number another record of
 * the module already carries (compared without case or outer spaces).
 */
export function avertissementsFiche(
  module: ModuleDescriptor,
  fiche: ValeursFiche,
  existantes: readonly ValeursFiche[],
  idEdition: string | null,
): Record<string, string> {
  const numero = champNumero(module)?.champ;
  if (!numero || vide(fiche[numero.cle])) return {};
  const cle = (v: unknown) =>
    String(v ?? '')
      .trim()
      .toLowerCase();
  const cherche = cle(fiche[numero.cle]);
  const autre = existantes.find((f) => String(f.id) !== idEdition && cle(f[numero.cle]) === cherche);
  if (!autre) return {};
  const nom = module.champs.find((c) => c.type === 'texte' && c.cle !== numero.cle);
  return { [numero.cle]: messageNumeroUtilise(nom ? String(autre[nom.cle] ?? '').trim() : '') };
}

/** Values of the edit form: each typed field of the record (empty text when absent), plus `id`. */
export function valeursEdition(module: ModuleDescriptor, fiche: ValeursFiche): ValeursFiche {
  const valeurs: ValeursFiche = {};
  for (const champ of module.champs) {
    if (!estSaisi(champ)) continue;
    const v = fiche[champ.cle];
    valeurs[champ.cle] = v === undefined || v === null ? '' : v;
  }
  valeurs.id = fiche.id;
  // The version the form started from: a collaborator's save sends it so that
  // the main device can detect a change made meanwhile.
  if (typeof fiche.version_enregistrement === 'number') valeurs.version_enregistrement = fiche.version_enregistrement;
  return valeurs;
}

/** The record the form shows, checks and saves: the values plus fresh computed fields. */
export function ficheAffichee(module: ModuleDescriptor, valeurs: ValeursFiche): ValeursFiche {
  return evaluerChampsCalcules(module, valeurs);
}

/**
 * Error of a numeric field whose entry was refused: the box then holds the
 * typed text rather than a number (a fraction, a value too large), and the
 * record cannot be saved until it is corrected.
 */
export function erreurSaisieNombre(champ: FieldDescriptor, v: unknown): string | null {
  if ((champ.type !== 'entier' && champ.type !== 'montant') || typeof v !== 'string' || v.trim() === '') return null;
  const lu = analyserNombreSaisi(v);
  return lu.erreur ?? null;
}

/** Save checks: at most one message per field, the first that applies. Empty when the record may be saved. */
export function verifierFiche(module: ModuleDescriptor, fiche: ValeursFiche): Record<string, string> {
  const erreurs: Record<string, string> = {};
  for (const champ of module.champs) {
    const v = fiche[champ.cle];
    if (champ.obligatoire && vide(v)) {
      erreurs[champ.cle] = 'Le champ « ' + champ.libelle + ' » est obligatoire.';
    } else if (erreurSaisieNombre(champ, v)) {
      erreurs[champ.cle] = erreurSaisieNombre(champ, v)!;
    } else if (champ.type === 'date' && !vide(v)) {
      const r = validerDate(String(v));
      if (!r.valide) erreurs[champ.cle] = r.erreur ?? 'Date invalide.';
    } else if (
      (champ.type === 'entier' || champ.type === 'montant') &&
      v !== undefined &&
      v !== null &&
      v !== '' &&
      Number(v) < 0
    ) {
      erreurs[champ.cle] = 'Le champ « ' + champ.libelle + ' » ne peut pas être négatif.';
    }
  }
  return erreurs;
}

/**
 * Values handed to the store: the displayed record, `est_exemple` false (an
 * edited example becomes an ordinary record) and the id when editing. The
 * system fields come from the write itself.
 */
export function valeursAEcrire(fiche: ValeursFiche, idEdition: string | null): ValeursFiche {
  const valeurs: ValeursFiche = { ...fiche, est_exemple: false };
  if (idEdition) valeurs.id = idEdition;
  else delete valeurs.id;
  return valeurs;
}
