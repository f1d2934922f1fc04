// A record as a short WhatsApp text: the organisation and the kind of record
// in bold, then one "- label : value" line per value present.

import {
  estCleTelephone,
  estChampMontant,
  formaterMontant,
  numeroInternational,
  type ModuleDescriptor,
  type ValeursFiche,
} from '../catalogue';

export const MESSAGE_RESUME_WHATSAPP = 'WhatsApp ouvert avec le récapitulatif de la fiche.';
export const MESSAGE_RESUME_WHATSAPP_CHOIX =
  'WhatsApp ouvert avec le récapitulatif de la fiche : choisissez le contact destinataire.';

/**
 * The number a record's summary goes to: the first field whose key or label
 * names a telephone or WhatsApp and holds a number, in international form
 * by the numbering plan of the organisation's country; empty when there is
 * none (WhatsApp then lets the user choose the contact).
 */
export function numeroDeLaFiche(module: ModuleDescriptor, fiche: ValeursFiche, codePays: string): string {
  for (const champ of module.champs) {
    if (!estCleTelephone(champ.cle) && !/t[ée]l[ée]phone|whatsapp|\bt[ée]l\b/i.test(champ.libelle)) continue;
    const numero = numeroInternational(String(fiche[champ.cle] ?? ''), codePays);
    if (numero !== '') return numero;
  }
  return '';
}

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
