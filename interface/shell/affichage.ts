// Device-kind rules: phone mode and fitting a one-line title into its box.

export { LARGEUR_TELEPHONE_MAX, estModeTelephone, fenetreCourante, type Fenetre } from '../ui/telephone';

export interface OptionsAjustement {
  min?: number;
  max?: number;
  espacementMin?: number; // em, negative
}

// Fits a one-line text into its box: shrink the size to a floor, then tighten
// the letter spacing, then shrink again down to the smallest size.
// `mesurer` gives the text width and the box width for a size and spacing.
export function calculerAjustement(
  mesurer: (taillePx: number, espacementEm: number) => { texte: number; boite: number },
  { min = 10, max = 17, espacementMin = -0.04 }: OptionsAjustement = {},
): { taille: number; espacement: number } {
  let taille = max;
  let espacement = 0;
  const plancher = Math.max(min, 11.2);
  const premier = mesurer(taille, espacement);
  if (!premier.boite || premier.boite < 40) return { taille, espacement };
  for (let tour = 0; tour < 60; tour++) {
    const { texte, boite } = mesurer(taille, espacement);
    if (texte <= boite + 0.5) break;
    if (taille > plancher) taille = Math.round(Math.max(plancher, taille - 0.4) * 100) / 100;
    else if (espacement > espacementMin)
      espacement = Math.round(Math.max(espacementMin, espacement - 0.005) * 1000) / 1000;
    else if (taille > min) taille = Math.round(Math.max(min, taille - 0.3) * 100) / 100;
    else break;
  }
  return { taille, espacement };
}

export function ajusterTexteLargeur(element: HTMLElement, options: OptionsAjustement = {}) {
  const { taille, espacement } = calculerAjustement((t, e) => {
    element.style.fontSize = `${t}px`;
    element.style.letterSpacing = e ? `${e}em` : '';
    return { texte: element.scrollWidth, boite: element.clientWidth };
  }, options);
  element.style.fontSize = `${taille}px`;
  element.style.letterSpacing = espacement ? `${espacement}em` : '';
}

export function effacerAjustement(element: HTMLElement) {
  element.style.fontSize = '';
  element.style.letterSpacing = '';
}
