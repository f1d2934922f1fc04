// What several module descriptors share: the payment channels, the
// formulas of the money fields and the client's WhatsApp number.

import type { FieldDescriptor } from '../types';

export const MODES_PAIEMENT = [
  'MTN Mobile Money',
  'Airtel Money',
  'Orange Money',
  'Wave',
  'Espèces studio',
  'Virement bancaire',
] as const;

export const TOTAL = 'max(0, quantite * prix_unitaire)';
export const RESTE = 'max(0, max(0, quantite * prix_unitaire) - montant_verse)';

/** The client's number that reminders of money owed go to; a telephone box, last in the form. */
export const CHAMP_WHATSAPP_CLIENT: FieldDescriptor = {
  cle: 'telephone_whatsapp_client',
  libelle: 'N° WhatsApp client',
  type: 'texte',
  court: true,
};
