// Descriptor model of the business modules. Descriptors are constant data:
// nothing in them is ever written at run time.

/** The eight kinds of business field. */
export type TypeChamp = 'texte' | 'date' | 'select' | 'statut' | 'entier' | 'montant' | 'calcule' | 'textarea';

/**
 * A flat map of field values keyed by field key (a record being typed, an
 * example, or a stored record with its system fields beside the values).
 */
export type ValeursFiche = { [cle: string]: unknown };

/** One business field of a module. */
export interface FieldDescriptor {
  /** Key of the value in the record; lower-case words joined by "_". */
  readonly cle: string;
  /** Full label (required-field message, CSV header, list headers, documents). */
  readonly libelle: string;
  readonly type: TypeChamp;
  /** Value required on save. */
  readonly obligatoire?: boolean;
  /** Short values: the field gets a narrower width in the form layout. */
  readonly court?: boolean;
  /** Allowed values of a "select" or "statut" field, in display order. */
  readonly options?: readonly string[];
  /** Default value of the field in a new record. */
  readonly auto?: () => string;
  /** Formula of a "calcule" field; reads its inputs as numbers. */
  readonly calcule?: (valeurs: ValeursFiche) => number;
  /** Source text of `calcule`, as written in the descriptor (for help and tests). */
  readonly formule?: string;
}

/** A key figure shown above the list. */
export interface IndicatorDescriptor {
  readonly libelle: string;
  /** The value is an amount (shown in money format with the currency). */
  readonly estMontant?: boolean;
  readonly formule: (fiches: readonly ValeursFiche[]) => number;
}

/** The official document of a module. */
export interface DocumentDescriptor {
  readonly id: string;
  readonly nom: string;
  readonly format: 'A4';
  readonly signable: true;
}

export type SensTri = 'asc' | 'desc';

/** The constant description of one business module. */
export interface ModuleDescriptor {
  /** "module1" … "module5". */
  readonly id: string;
  /** Full title of the module. */
  readonly nom: string;
  /** Short title (phone navigation, help tabs); `nom` is used where missing. */
  readonly nomCourt?: string;
  /** Icon file name without ".svg" in the icons folder. */
  readonly icone: string;
  /** Store table of the module's records; unique across modules. */
  readonly table: string;
  /** Singular name of one record ("Licence beat", …). */
  readonly objetCentral: string;
  /** Business fields in form order (also the order of computed-field evaluation). */
  readonly champs: readonly FieldDescriptor[];
  /** List columns (field keys), in order. */
  readonly colonnes: readonly string[];
  /** Initial sort of the list. */
  readonly triDefaut: { readonly colonne: string; readonly sens: SensTri };
  readonly indicateurs: readonly IndicatorDescriptor[];
  readonly documents: readonly DocumentDescriptor[];
  /** Empty in every module; nothing reads it. */
  readonly parametres: readonly unknown[];
  /** Example records keyed by field key, without system fields. */
  readonly exemples: readonly ValeursFiche[];
}
