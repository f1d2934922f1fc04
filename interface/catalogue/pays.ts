// Countries an organisation can choose, with their dialling prefix and currency.
// The order is the order of the country drop-downs.

export interface Pays {
  readonly nom: string;
  /** Two-letter country code. */
  readonly code: string;
  /** International dialling prefix. */
  readonly indicatif: string;
  /** ISO currency code. */
  readonly devise: string;
  /** Currency text shown to users. */
  readonly deviseAffichee: string;
}

export const PAYS: readonly Pays[] = [
  { nom: 'Cameroun', code: 'CM', indicatif: '+237', devise: 'XAF', deviseAffichee: 'FCFA' },
  { nom: 'République centrafricaine', code: 'CF', indicatif: '+236', devise: 'XAF', deviseAffichee: 'FCFA' },
  { nom: 'République du Congo', code: 'CG', indicatif: '+242', devise: 'XAF', deviseAffichee: 'FCFA' },
  { nom: 'Gabon', code: 'GA', indicatif: '+241', devise: 'XAF', deviseAffichee: 'FCFA' },
  { nom: 'Tchad', code: 'TD', indicatif: '+235', devise: 'XAF', deviseAffichee: 'FCFA' },
  { nom: 'Bénin', code: 'BJ', indicatif: '+229', devise: 'XOF', deviseAffichee: 'FCFA' },
  { nom: 'Burkina Faso', code: 'BF', indicatif: '+226', devise: 'XOF', deviseAffichee: 'FCFA' },
  { nom: "Côte d'Ivoire", code: 'CI', indicatif: '+225', devise: 'XOF', deviseAffichee: 'FCFA' },
  { nom: 'Mali', code: 'ML', indicatif: '+223', devise: 'XOF', deviseAffichee: 'FCFA' },
  { nom: 'Niger', code: 'NE', indicatif: '+227', devise: 'XOF', deviseAffichee: 'FCFA' },
  { nom: 'Sénégal', code: 'SN', indicatif: '+221', devise: 'XOF', deviseAffichee: 'FCFA' },
  { nom: 'Togo', code: 'TG', indicatif: '+228', devise: 'XOF', deviseAffichee: 'FCFA' },
  { nom: 'République démocratique du Congo', code: 'CD', indicatif: '+243', devise: 'CDF', deviseAffichee: 'CDF' },
];

/** Code of the country used when a code is unknown. */
export const CODE_PAYS_PAR_DEFAUT = 'CG';

/** The row of a country code; the "République du Congo" row when the code is unknown. */
export function paysParCode(code: string): Pays {
  return PAYS.find((p) => p.code === code) ?? (PAYS.find((p) => p.code === CODE_PAYS_PAR_DEFAUT) as Pays);
}

/** Entry of a country drop-down: "Cameroun (+237 — FCFA)". */
export function libellePays(pays: Pays): string {
  return pays.nom + ' (' + pays.indicatif + ' — ' + pays.deviseAffichee + ')';
}
