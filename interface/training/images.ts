// The pictures embedded in the PDF titles, as data URLs. Loaded with the PDF
// code only (this module is imported on demand).

import logo from './images/logo.png?inline';
import signature from './images/signature.png?inline';
import sceau from './images/sceau.png?inline';
import type { ImagesTitre } from './certificat';

export const IMAGES_TITRE: ImagesTitre = { logo, signature, sceau };
