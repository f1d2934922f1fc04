import { describe, expect, it } from 'vitest';
import { coucheAFermer, depilerHistorique, pousserHistorique, type NavigationEntry } from './navigation';
import { calculerAjustement, estModeTelephone } from './affichage';

describe('back history', () => {
  it('keeps the 40 latest of 45 navigations and skips same-place pushes', () => {
    let historique: NavigationEntry[] = [];
    let courant: NavigationEntry = { ecran: 'accueil' };
    for (let i = 0; i < 45; i++) {
      const cible: NavigationEntry = { ecran: 'module', moduleId: `m${i}` };
      historique = pousserHistorique(historique, courant, cible);
      courant = cible;
    }
    expect(historique).toHaveLength(40);
    expect(historique[0]).toEqual({ ecran: 'module', moduleId: 'm4' });
    expect(historique[39]).toEqual({ ecran: 'module', moduleId: 'm43' });
    expect(pousserHistorique(historique, courant, { ecran: 'module', moduleId: 'm44' })).toHaveLength(40);
    expect(pousserHistorique([], { ecran: 'journal' }, { ecran: 'journal', moduleId: '' })).toEqual([]);
  });

  it('pops the last entry, else goes home, else does nothing on home', () => {
    const h: NavigationEntry[] = [{ ecran: 'accueil' }, { ecran: 'module', moduleId: 'module2' }];
    expect(depilerHistorique(h, 'journal')).toEqual({
      type: 'aller',
      entree: { ecran: 'module', moduleId: 'module2' },
      historique: [{ ecran: 'accueil' }],
    });
    expect(depilerHistorique([], 'journal')).toEqual({ type: 'aller', entree: { ecran: 'accueil' }, historique: [] });
    expect(depilerHistorique([], 'accueil')).toEqual({ type: 'rien' });
  });

  it('closes the front-most layer first', () => {
    const aucune = {
      calendrier: false,
      dialogueQuitter: false,
      dialogueSauvegarde: false,
      conflits: false,
      menus: false,
    };
    expect(coucheAFermer(aucune)).toBeNull();
    expect(coucheAFermer({ ...aucune, menus: true, calendrier: true })).toBe('calendrier');
    expect(coucheAFermer({ ...aucune, menus: true, dialogueQuitter: true })).toBe('dialogueQuitter');
    expect(coucheAFermer({ ...aucune, menus: true, conflits: true })).toBe('conflits');
    expect(coucheAFermer({ ...aucune, menus: true })).toBe('menus');
  });
});

describe('phone mode', () => {
  it.each([
    [{ largeur: 360, hauteur: 740, pointeurGrossier: false }, true],
    [{ largeur: 639, hauteur: 900, pointeurGrossier: false }, true],
    [{ largeur: 640, hauteur: 900, pointeurGrossier: false }, false],
    [{ largeur: 850, hauteur: 390, pointeurGrossier: true }, true],
    [{ largeur: 850, hauteur: 390, pointeurGrossier: false }, false],
    [{ largeur: 921, hauteur: 390, pointeurGrossier: true }, false],
    [{ largeur: 850, hauteur: 501, pointeurGrossier: true }, false],
    [{ pointeurGrossier: true }, false],
  ])('%o → %s', (fenetre, attendu) => expect(estModeTelephone(fenetre)).toBe(attendu));
});

describe('fitting a title', () => {
  // A text whose width is proportional to size and spacing.
  const mesure = (caracteres: number, boite: number) => (t: number, e: number) => ({
    texte: caracteres * t * (0.6 + e),
    boite,
  });

  it('leaves a fitting text at the largest size', () => {
    expect(calculerAjustement(mesure(10, 200))).toEqual({ taille: 17, espacement: 0 });
  });

  it('shrinks to the 11.2 px floor before tightening, then to the smallest size', () => {
    // 20 × 11.2 × 0.6 = 134.4 is too wide for 130: spacing goes to −0.02 em.
    expect(calculerAjustement(mesure(20, 130), { min: 10, max: 16.5 })).toEqual({ taille: 11.2, espacement: -0.02 });
    // Even 11.2 px at −0.04 em is too wide for 100: the size drops to the smallest.
    expect(calculerAjustement(mesure(20, 100), { min: 10, max: 16.5 })).toEqual({ taille: 10, espacement: -0.04 });
  });

  it('gives up on boxes under 40 px', () => {
    expect(calculerAjustement(mesure(50, 30))).toEqual({ taille: 17, espacement: 0 });
  });
});
