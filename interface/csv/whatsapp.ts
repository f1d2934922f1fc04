// A record as a short WhatsApp text: the organisation and the kind of record
// in bold, then one "- label : value" line per value present.

import { estChampMontant, formaterMontant, type ModuleDescriptor, type ValeursFiche } from '../catalogue';

export const MESSAGE_RESUME_WHATSAPP = 'WhatsApp ouvert avec le récapitulatif de la fiche.';

/**
 * Lines joined by LF; money in money format with the currency, other values
 * as text; a value that is absent or blank once written is left out (0 is
 * written).
 */
export function resumeWhatsApp(
  module: ModuleDescriptor,
  fiche: ValeursFiche,
  nomOrganisme: string,
  devise: string,
): string {
  const lignes = ['*' + nomOrganisme + ' — ' + module.objetCentral + '*'];
  for (const champ of module.champs) {
    const v = fiche[champ.cle];
    if (v === undefined || v === null || String(v).trim() === '') continue;
    lignes.push('- ' + champ.libelle + ' : ' + (estChampMontant(champ) ? formaterMontant(v, devise) : String(v)));
  }
  return lignes.join('\n');
}
