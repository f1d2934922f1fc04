// Telephone numbering plans of the countries an organisation can choose:
// how a number typed the local way becomes the international digits that
// WhatsApp's click-to-chat address takes. Numbers are stored as typed; only
// the address is built from this.

import { PAYS } from './pays';

export interface PlanNumerotation {
  /** Country calling code, digits only ("242"). */
  readonly indicatif: string;
  /**
   * Trunk prefix dialled before a national number inside the country and
   * dropped from the international form ("0" in RD Congo); empty where the
   * leading 0 belongs to the number itself (Congo, Côte d'Ivoire, Bénin) or
   * where there is none.
   */
  readonly prefixeNational: string;
  /** Lengths of a national significant number (after any trunk prefix). */
  readonly longueurs: readonly number[];
}

/** By country code; every country of `PAYS` has its row. */
export const PLANS_NUMEROTATION: Readonly<Record<string, PlanNumerotation>> = {
  CM: { indicatif: '237', prefixeNational: '', longueurs: [9] },
  CF: { indicatif: '236', prefixeNational: '', longueurs: [8] },
  CG: { indicatif: '242', prefixeNational: '', longueurs: [9] },
  GA: { indicatif: '241', prefixeNational: '', longueurs: [7, 8, 9] },
  TD: { indicatif: '235', prefixeNational: '', longueurs: [8] },
  BJ: { indicatif: '229', prefixeNational: '', longueurs: [8, 10] },
  BF: { indicatif: '226', prefixeNational: '', longueurs: [8] },
  CI: { indicatif: '225', prefixeNational: '', longueurs: [10] },
  ML: { indicatif: '223', prefixeNational: '', longueurs: [8] },
  NE: { indicatif: '227', prefixeNational: '', longueurs: [8] },
  SN: { indicatif: '221', prefixeNational: '', longueurs: [9] },
  TG: { indicatif: '228', prefixeNational: '', longueurs: [8] },
  CD: { indicatif: '243', prefixeNational: '0', longueurs: [9] },
};

/** The plan of a country code; a code without a plan falls back like `paysParCode`. */
export function planNumerotation(codePays: string): PlanNumerotation {
  const pays = PAYS.find((p) => p.code === codePays) ?? PAYS.find((p) => p.code === 'CG')!;
  return PLANS_NUMEROTATION[pays.code];
}

/**
 * The international digits of a typed number (country code first, no "+"),
 * or the empty text when it holds no number (empty, or the dialling code
 * alone). "+" and "00" mark a number already international; digits that
 * already start with the country's code and have an international length
 * are kept; otherwise the number is national: its trunk prefix is dropped
 * where the country has one, and the country code is added.
 */
export function numeroInternational(saisi: string, codePays: string): string {
  const texte = String(saisi ?? '').trim();
  let chiffres = texte.replace(/\D/g, '');
  if (chiffres === '') return '';
  const plan = planNumerotation(codePays);
  let international: string;
  if (texte.startsWith('+')) international = chiffres;
  else if (chiffres.startsWith('00')) international = chiffres.slice(2);
  else if (chiffres.startsWith(plan.indicatif) && plan.longueurs.includes(chiffres.length - plan.indicatif.length)) {
    international = chiffres;
  } else {
    if (plan.prefixeNational !== '' && chiffres.startsWith(plan.prefixeNational)) {
      chiffres = chiffres.slice(plan.prefixeNational.length);
    }
    international = plan.indicatif + chiffres;
  }
  return international === plan.indicatif || international === '' ? '' : international;
}
