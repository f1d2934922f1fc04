// The product and its publisher, as printed on titles and shown on the help
// and about screens. These values are part of the build: change them here
// and every screen and document follows.

import { NUMERO_CONTACT_DEFAUT } from '../bridge';

export const PRODUIT = {
  nom: 'VORELA Kadenzo',
  /** Public version, printed on titles and shown on the about screen. */
  version: __VORELA_VERSION__,
  objet:
    'Pilotez hors ligne votre activité de beatmaker et producteur musical (afrobeats, amapiano, ndombolo) : ventes de licences, catalogue prods BPM, sessions studio, artistes et caisse.',
} as const;

/** Digits of a support number grouped for reading: "+242 06 000 0000". */
export function numeroLisible(chiffres: string): string {
  const d = chiffres.replace(/[^0-9]/g, '');
  if (d.length !== 12) return d === '' ? '' : '+' + d;
  return `+${d.slice(0, 3)} ${d.slice(3, 5)} ${d.slice(5, 8)} ${d.slice(8)}`;
}

export const EDITEUR = {
  marque: 'VORELA',
  slogan: 'Le logiciel métier hors ligne des studios africains',
  /** Same number as the application's WhatsApp contact. */
  numeroSupport: numeroLisible(NUMERO_CONTACT_DEFAUT),
  siteWeb: 'https://vorela.africa',
  villeSignature: 'Brazzaville',
  signataireTitre: 'Directeur général',
  signataireNom: 'Alain-Serge MAKOSSO',
  /** Pictures served with the interface (screens). */
  images: {
    logo: '/medias/logos/logo-kadenzo-hdr.svg',
    icone: '/medias/logos/favicon.svg',
    signature: '/medias/editeur/signature.svg',
    sceau: '/medias/editeur/sceau.svg',
  },
} as const;
