// The one phone rule of the interface: a window at most 639 px wide, or a
// coarse pointer on a low (at most 500 px) window at most 920 px wide.

export interface Fenetre {
  largeur?: number;
  hauteur?: number;
  pointeurGrossier: boolean;
}

export const LARGEUR_TELEPHONE_MAX = 639;

export function estModeTelephone({ largeur, hauteur, pointeurGrossier }: Fenetre): boolean {
  const l = largeur && largeur > 0 ? largeur : 1024;
  const h = hauteur && hauteur > 0 ? hauteur : 800;
  return l <= LARGEUR_TELEPHONE_MAX || (pointeurGrossier && h <= 500 && l <= 920);
}

export function fenetreCourante(): Fenetre {
  if (typeof window === 'undefined') return { pointeurGrossier: false };
  return {
    largeur: window.innerWidth,
    hauteur: window.innerHeight,
    pointeurGrossier: !!window.matchMedia?.('(pointer: coarse)').matches,
  };
}
