import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { lireComptes } from './comptes';
import { lireJournal, verifierJournal } from './journal';
import { CLE_AFFICHAGE_FORMULAIRE as BUREAU, CLE_AFFICHAGE_FORMULAIRE_TELEPHONE as TEL } from './noms';
import { baseNeuve, ecrireBrut } from './outils-test';
import {
  appliquerPays,
  enregistrerParametres,
  initialiserAppareil,
  MESSAGE_APPAREIL_DEJA_INITIALISE,
  lireParametres,
  structureParDefaut,
  structureSurDefauts,
} from './parametres';
import {
  appliquerAffichageFormulaire,
  definirDensiteTable,
  definirOrientation,
  definirStyleCellule,
  definirStyleColonne,
  lireAffichageFormulaire,
  lireAgencementTable,
  lireOrientation,
  lireOrientations,
  nombreAjustements,
  reinitialiserAgencementTable,
  reinitialiserOrientations,
  styleCellule,
} from './preferences';

/** A local storage in memory; `panne` makes every call throw, as a refused storage does. */
class StockageMemoire {
  valeurs = new Map<string, string>();
  panne = false;
  private verifier() {
    if (this.panne) throw new DOMException('refusé', 'SecurityError');
  }
  getItem(c: string) {
    this.verifier();
    return this.valeurs.get(c) ?? null;
  }
  setItem(c: string, v: string) {
    this.verifier();
    this.valeurs.set(c, String(v));
  }
  removeItem(c: string) {
    this.verifier();
    this.valeurs.delete(c);
  }
}

let stockage: StockageMemoire;
beforeEach(() => {
  stockage = new StockageMemoire();
  (globalThis as any).localStorage = stockage;
});
afterEach(() => {
  delete (globalThis as any).localStorage;
});
const lu = (c: string) => JSON.parse(stockage.valeurs.get(c) ?? 'null');

describe('organisation settings', () => {
  beforeEach(baseNeuve);

  it('reads exactly the defaults without a stored record, and lays a stored one over them', async () => {
    expect(await lireParametres()).toEqual({
      nomOrganisme: 'Mon Entreprise',
      niveaux: [],
      paysCode: 'CG',
      devise: 'FCFA',
      mentionsDroite: 'République du Congo\nDevise : FCFA (XAF)',
      villeSignature: 'Brazzaville',
      signataireTitre: '',
      signataireNom: '',
      signataireFonction: 'Le Responsable',
      afficherLogo: false,
      apposerSignature: false,
      apposerCachet: false,
    });
    await ecrireBrut('parametres', {
      cle: 'structure',
      valeur: {
        nomOrganisme: 'Studio Z',
        villeSignature: undefined,
        signataireNom: null,
        logoDataUrl: 'data:image/png;base64,AA',
      },
    });
    expect(await lireParametres()).toEqual({
      ...structureParDefaut(),
      nomOrganisme: 'Studio Z',
      logoDataUrl: 'data:image/png;base64,AA',
    });
    await ecrireBrut('parametres', { cle: 'structure', valeur: 'abîmé' });
    expect(await lireParametres()).toEqual(structureParDefaut());
    expect(structureSurDefauts(JSON.parse('{"__proto__": {"x": 1}, "devise": "CDF"}'))).toEqual({
      ...structureParDefaut(),
      devise: 'CDF',
    });
  });

  it('saves with one "MAJ_PARAMETRES" entry whose details are the organisation name', async () => {
    const s = { ...structureParDefaut(), nomOrganisme: 'Kadenzo Records' };
    await enregistrerParametres(s, 'awa');
    await enregistrerParametres({ ...s, nomOrganisme: '' });
    expect(await lireParametres()).toEqual({ ...s, nomOrganisme: '' });
    expect((await lireJournal()).map((e) => [e.utilisateur, e.action, e.cible, e.details])).toEqual([
      ['awa', 'MAJ_PARAMETRES', 'structure', 'Kadenzo Records'],
      ['proprietaire', 'MAJ_PARAMETRES', 'structure', ''],
    ]);
    expect(await verifierJournal()).toEqual({ intact: true, total: 2 });
  });

  it('initialises the device with its owner, settings and first entry', async () => {
    const compte = {
      id: 'c1',
      identifiant: 'Awa',
      nom_affiche: 'Awa',
      nom_complet: 'Awa K.',
      role: 'proprietaire',
      sel_hex: '00',
      pin_hash_hex: '11',
      actif: true,
      cree_le: 'x',
    };
    await initialiserAppareil(compte, { ...structureParDefaut(), nomOrganisme: 'Studio' });
    expect(await lireComptes()).toEqual([compte]);
    expect((await lireParametres()).nomOrganisme).toBe('Studio');
    expect((await lireJournal()).map((e) => [e.utilisateur, e.action, e.cible, e.details])).toEqual([
      ['Awa', 'INITIALISATION', 'appareil_maitre', 'Studio'],
    ]);
  });

  it('refuses a second set-up on a store that holds an account, writing nothing', async () => {
    const compte = {
      id: 'c1',
      identifiant: 'Awa',
      nom_affiche: 'Awa',
      nom_complet: 'Awa K.',
      role: 'proprietaire',
      sel_hex: '00',
      pin_hash_hex: '11',
      actif: true,
      cree_le: 'x',
    };
    await initialiserAppareil(compte, { ...structureParDefaut(), nomOrganisme: 'Studio' });
    const intrus = { ...compte, id: 'c2', identifiant: 'Nouveau' };
    await expect(initialiserAppareil(intrus, { ...structureParDefaut(), nomOrganisme: 'Écrasé' })).rejects.toThrow(
      MESSAGE_APPAREIL_DEJA_INITIALISE,
    );
    expect(await lireComptes()).toEqual([compte]);
    expect((await lireParametres()).nomOrganisme).toBe('Studio');
    expect(await lireJournal()).toHaveLength(1);
  });

  it('sets currency and mentions from the chosen country', () => {
    const s = { ...structureParDefaut(), mentionsDroite: 'modifiées' };
    expect(appliquerPays(s, 'SN')).toMatchObject({
      paysCode: 'SN',
      devise: 'FCFA',
      mentionsDroite: 'Sénégal\nDevise : FCFA (XOF)',
    });
    expect(appliquerPays(s, 'CD')).toMatchObject({
      paysCode: 'CD',
      devise: 'CDF',
      mentionsDroite: 'République démocratique du Congo\nDevise : CDF (CDF)',
    });
    expect(appliquerPays(s, 'CM').mentionsDroite).toBe('Cameroun\nDevise : FCFA (XAF)');
  });
});

describe('orientations', () => {
  it('stores one kind and the last choice, leaving the others; the reset removes the key', () => {
    expect(lireOrientations()).toEqual({
      fiche: 'portrait',
      liste: 'landscape',
      vierge: 'landscape',
      contrat: 'portrait',
      derniere: 'portrait',
    });
    definirOrientation('fiche', 'landscape');
    expect(definirOrientation('liste', 'portrait')).toEqual({
      fiche: 'landscape',
      liste: 'portrait',
      vierge: 'landscape',
      contrat: 'portrait',
      derniere: 'portrait',
    });
    expect(lu('vorela-doc-orientation-v1')).toEqual(lireOrientations());
    expect(lireOrientation('liste')).toBe('portrait');
    expect(reinitialiserOrientations()).toEqual({
      fiche: 'portrait',
      liste: 'landscape',
      vierge: 'landscape',
      contrat: 'portrait',
      derniere: 'portrait',
    });
    expect(stockage.valeurs.has('vorela-doc-orientation-v1')).toBe(false);
  });

  it('gives the default of each invalid member, and all defaults for unreadable storage', () => {
    stockage.setItem(
      'vorela-doc-orientation-v1',
      JSON.stringify({ liste: 'paysage', fiche: 'landscape', contrat: 'landscape', vierge: 3 }),
    );
    expect(lireOrientations()).toEqual({
      fiche: 'landscape',
      liste: 'landscape',
      vierge: 'landscape',
      contrat: 'landscape',
      derniere: 'portrait',
    });
    for (const brut of ['{pas du json', '[1,2]', '"portrait"', 'null']) {
      stockage.setItem('vorela-doc-orientation-v1', brut);
      expect(lireOrientation('liste')).toBe('landscape');
    }
    stockage.panne = true;
    expect(lireOrientations().vierge).toBe('landscape');
    // The choice holds for the caller; it is just not kept.
    expect(definirOrientation('vierge', 'portrait').vierge).toBe('portrait');
    expect(lireOrientation('vierge')).toBe('landscape');
    expect(reinitialiserOrientations().fiche).toBe('portrait');
  });
});

describe('table layout', () => {
  it('resolves a cell from its override, its column, then the field default', () => {
    definirStyleColonne('module1', 'nom_artiste', { h: 'center' });
    definirStyleCellule('module1', 'r1', 'nom_artiste', { v: 'top' });
    const a = lireAgencementTable('module1');
    expect(styleCellule(a, 'r1', 'nom_artiste', 'texte')).toEqual({ h: 'center', v: 'top', pad: 'normal' });
    expect(styleCellule(a, 'r2', 'nom_artiste', 'texte')).toEqual({ h: 'center', v: 'middle', pad: 'normal' });
    expect(nombreAjustements(a)).toBe(2);
    const defaut = lireAgencementTable('module1');
    const cas: [string, string, string][] = [
      ['montant_verse', 'montant', 'right'],
      ['date_vente', 'date', 'center'],
      ['statut', 'statut', 'center'],
      ['code_beat', 'texte', 'center'],
      ['nom_artiste_x', 'texte', 'left'],
    ];
    for (const [cle, type, h] of cas) expect([cle, styleCellule(defaut, 'r9', cle, type).h]).toEqual([cle, h]);
    expect(reinitialiserAgencementTable('module1')).toEqual({ densiteGlobale: 'normal', colonnes: {}, cellules: {} });
    expect(styleCellule(lireAgencementTable('module1'), 'r1', 'nom_artiste', 'texte')).toEqual({
      h: 'left',
      v: 'middle',
      pad: 'normal',
    });
  });

  it('merges overrides, keeps them across density changes and counts adjustments', () => {
    definirStyleCellule('module2', '__header__', 'bpm', { h: 'right' });
    definirStyleCellule('module2', '__header__', 'bpm', { pad: 'compact' });
    expect(definirDensiteTable('module2', 'confort')).toEqual({
      densiteGlobale: 'confort',
      colonnes: {},
      cellules: { '__header__::bpm': { h: 'right', pad: 'compact' } },
    });
    expect(nombreAjustements(lireAgencementTable('module2'))).toBe(2);
    expect(lireAgencementTable('module3')).toEqual({ densiteGlobale: 'normal', colonnes: {}, cellules: {} });
    reinitialiserAgencementTable('module2');
    expect(Object.keys(lu('vorela-table-align-v1'))).toEqual([]);
  });

  it('drops invalid members and empty overrides when reading', () => {
    stockage.setItem(
      'vorela-table-align-v1',
      JSON.stringify({
        module1: {
          densiteGlobale: 'serré',
          colonnes: { a: { h: 'middle', v: 'top' }, b: { h: 'gauche' }, c: 'x' },
          cellules: { 'r::a': { pad: 'confort', x: 1 } },
        },
        module2: 'abîmé',
      }),
    );
    expect(lireAgencementTable('module1')).toEqual({
      densiteGlobale: 'normal',
      colonnes: { a: { v: 'top' } },
      cellules: { 'r::a': { pad: 'confort' } },
    });
    expect(lireAgencementTable('module2')).toEqual({ densiteGlobale: 'normal', colonnes: {}, cellules: {} });
    stockage.setItem('vorela-table-align-v1', '{');
    expect(lireAgencementTable('module1').densiteGlobale).toBe('normal');
  });
});

describe('form display', () => {
  it('gives the defaults of each device kind and clamps stored values', () => {
    expect(lireAffichageFormulaire(false)).toEqual({
      hauteurChampPx: 44,
      espacementLibellePx: 8,
      personnaliseParUtilisateur: false,
      versionSchema: 2,
    });
    expect(lireAffichageFormulaire(true)).toEqual({
      hauteurChampPx: 40,
      espacementLibellePx: 2,
      personnaliseParUtilisateur: false,
      versionSchema: 2,
    });
    stockage.setItem(BUREAU, JSON.stringify({ hauteurChampPx: 60, espacementLibellePx: 1 }));
    expect(lireAffichageFormulaire(false)).toMatchObject({ hauteurChampPx: 56, espacementLibellePx: 2 });
    stockage.setItem(
      BUREAU,
      JSON.stringify({ hauteurChampPx: '48', espacementLibellePx: null, personnaliseParUtilisateur: true }),
    );
    expect(lireAffichageFormulaire(false)).toEqual({
      hauteurChampPx: 44,
      espacementLibellePx: 8,
      personnaliseParUtilisateur: true,
      versionSchema: 2,
    });
    stockage.setItem(BUREAU, 'pas du json');
    expect(lireAffichageFormulaire(false).hauteurChampPx).toBe(44);
  });

  it('reads the account value before the device value', () => {
    stockage.setItem(BUREAU, JSON.stringify({ hauteurChampPx: 50, espacementLibellePx: 10 }));
    stockage.setItem(BUREAU + '-c1', JSON.stringify({ hauteurChampPx: 52, espacementLibellePx: 12 }));
    expect(lireAffichageFormulaire(false, 'c1').hauteurChampPx).toBe(52);
    expect(lireAffichageFormulaire(false, 'c2').hauteurChampPx).toBe(50);
    expect(lireAffichageFormulaire(false).hauteurChampPx).toBe(50);
  });

  it('replaces an unmarked 44/8 on a phone by the phone defaults, and rewrites it', () => {
    stockage.setItem(TEL, JSON.stringify({ hauteurChampPx: 44, espacementLibellePx: 8 }));
    const attendu = { hauteurChampPx: 40, espacementLibellePx: 2, personnaliseParUtilisateur: false, versionSchema: 2 };
    expect(lireAffichageFormulaire(true, 'c1')).toEqual(attendu);
    expect(lu(TEL)).toEqual(attendu);
    expect(lu(TEL + '-c1')).toEqual(attendu);
    // A marked record, another size, or the desktop kind are kept.
    stockage.setItem(
      TEL,
      JSON.stringify({ hauteurChampPx: 44, espacementLibellePx: 8, personnaliseParUtilisateur: true }),
    );
    expect(lireAffichageFormulaire(true).hauteurChampPx).toBe(44);
    stockage.setItem(TEL, JSON.stringify({ hauteurChampPx: 44, espacementLibellePx: 9 }));
    expect(lireAffichageFormulaire(true).espacementLibellePx).toBe(9);
    stockage.setItem(BUREAU, JSON.stringify({ hauteurChampPx: 44, espacementLibellePx: 8 }));
    expect(lireAffichageFormulaire(false).espacementLibellePx).toBe(8);
  });

  it('applies: clamps, sets the style tokens, writes both keys with the stored flag, and survives a refused storage', () => {
    const jetons: { [nom: string]: string } = {};
    (globalThis as any).document = {
      documentElement: { style: { setProperty: (n: string, v: string) => (jetons[n] = v) } },
    };
    stockage.setItem(
      BUREAU + '-c1',
      JSON.stringify({ hauteurChampPx: 48, espacementLibellePx: 8, personnaliseParUtilisateur: true }),
    );
    const r = appliquerAffichageFormulaire({ hauteurChampPx: 70, espacementLibellePx: 5 }, false, 'c1');
    expect(r).toEqual({
      hauteurChampPx: 56,
      espacementLibellePx: 5,
      personnaliseParUtilisateur: true,
      versionSchema: 2,
    });
    expect(jetons).toEqual({ '--vorela-field-height': '56px', '--vorela-label-gap': '5px' });
    delete (globalThis as any).document;
    expect(lu(BUREAU)).toEqual(r);
    expect(lu(BUREAU + '-c1')).toEqual(r);
    expect(
      appliquerAffichageFormulaire({ hauteurChampPx: 41, espacementLibellePx: 3 }, true).personnaliseParUtilisateur,
    ).toBe(false);
    stockage.panne = true;
    expect(
      appliquerAffichageFormulaire({ hauteurChampPx: 50, espacementLibellePx: 4 }, false, 'c1').hauteurChampPx,
    ).toBe(50);
    expect(lireAffichageFormulaire(false, 'c1')).toEqual({
      hauteurChampPx: 44,
      espacementLibellePx: 8,
      personnaliseParUtilisateur: false,
      versionSchema: 2,
    });
  });
});
