// @vitest-environment happy-dom
import { beforeEach, describe, expect, it } from 'vitest';
import { dateDuJour, module1, module4 } from '../catalogue';
import {
  avertissementsFiche,
  cleBrouillon,
  messageNumeroUtilise,
  ecrireBrouillon,
  ficheAffichee,
  lireBrouillon,
  valeursAEcrire,
  valeursCreation,
  valeursEdition,
  verifierFiche,
} from './formulaire';

beforeEach(() => localStorage.clear());

describe('values of the form', () => {
  it('start a new sale from the defaults, without computed fields', () => {
    const v = valeursCreation(module1, null);
    expect(v.numero_contrat).toMatch(/^VEN-\d{4}-\d{4}$/);
    expect([v.date_vente, v.date_livraison]).toEqual([dateDuJour(), dateDuJour()]);
    expect([v.type_licence, v.style_musical, v.mode_paiement, v.statut]).toEqual([
      'Licence Basique (MP3)',
      'Afrobeats',
      'MTN Mobile Money',
      'Maquette envoyée',
    ]);
    expect([v.quantite, v.prix_unitaire, v.montant_verse]).toEqual(['', '', '']);
    expect('montant_total' in v).toBe(false);
    const affichee = ficheAffichee(module1, v);
    expect([affichee.montant_total, affichee.reste_a_payer]).toEqual([0, 0]);
  });

  it('take a stored draft back, completing what it lacks', () => {
    const cle = cleBrouillon('module1', false);
    expect(cle).toBe('vorela-draft-module1-op');
    expect(cleBrouillon('module1', true)).toBe('vorela-draft-module1-form');
    ecrireBrouillon(cle, { nom_artiste: 'Zako', quantite: 2, statut: '', montant_total: 999, intrus: { x: 1 } });
    const v = valeursCreation(module1, lireBrouillon(cle));
    expect(v.nom_artiste).toBe('Zako');
    expect(v.quantite).toBe(2);
    expect(v.statut).toBe('Maquette envoyée');
    expect('montant_total' in v || 'intrus' in v).toBe(false);
  });

  it('ignore a draft that cannot be read', () => {
    for (const brut of ['{pas du json', '[1,2]', '"texte"', 'null']) {
      localStorage.setItem('vorela-draft-module1-op', brut);
      expect(lireBrouillon('vorela-draft-module1-op')).toBeNull();
    }
  });

  it('recompute a stored record whose computed value disagrees with its inputs', () => {
    const stockee = {
      id: 'r1',
      quantite: 2,
      prix_unitaire: 65000,
      montant_total: 1,
      montant_verse: 150000,
      reste_a_payer: 7,
    };
    const v = valeursEdition(module1, stockee);
    expect(v.id).toBe('r1');
    expect(v.nom_artiste).toBe('');
    const affichee = ficheAffichee(module1, v);
    expect([affichee.montant_total, affichee.reste_a_payer]).toEqual([130000, 0]);
  });
});

describe('save checks', () => {
  const valide = () => ({
    ...valeursCreation(module1, null),
    nom_artiste: 'Zako Rime',
    titre_instru: 'Brazza Sunset',
    quantite: 2,
    prix_unitaire: 65000,
    montant_verse: 0,
  });

  it('accept a complete record', () => {
    expect(verifierFiche(module1, ficheAffichee(module1, valide()))).toEqual({});
  });

  it.each([
    ['nom_artiste', '   ', 'Le champ « Artiste / Label » est obligatoire.'],
    ['montant_verse', -5, 'Le champ « Acompte / Encaissé » ne peut pas être négatif.'],
    ['quantite', '', 'Le champ « Nb prods / packs » est obligatoire.'],
    ['date_vente', '31/02/2026', "La date 31/02/2026 n'existe pas dans le calendrier."],
    ['date_livraison', '1/2/2026', 'Format attendu : JJ/MM/AAAA (ex. 20/11/2026).'],
  ])('report %s = %j', (cle, valeur, message) => {
    const erreurs = verifierFiche(module1, ficheAffichee(module1, { ...valide(), [cle]: valeur }));
    expect(erreurs).toEqual({ [cle]: message });
  });

  it('give a field one message only, the first that applies', () => {
    const optionnel = {
      ...module4,
      champs: module4.champs.map((c) => (c.cle === 'date_ajout' ? { ...c, obligatoire: false } : c)),
    };
    expect(verifierFiche(optionnel, { date_ajout: '' }).date_ajout).toBeUndefined();
    expect(verifierFiche(module4, { date_ajout: '' }).date_ajout).toBe('Le champ « Date rencontre » est obligatoire.');
  });
});

describe('values written', () => {
  it('mark the record as ordinary and carry the id only when editing', () => {
    expect(valeursAEcrire({ id: 'ex-module1-1', nom_artiste: 'A', est_exemple: true }, 'ex-module1-1')).toEqual({
      id: 'ex-module1-1',
      nom_artiste: 'A',
      est_exemple: false,
    });
    expect(valeursAEcrire({ nom_artiste: 'A' }, null)).toEqual({ nom_artiste: 'A', est_exemple: false });
  });
});

describe('record numbers', () => {
  // 1,200 imported sales numbered VEN-2026-0001 … VEN-2026-1200, plus numbers of other shapes and years.
  const importees = Array.from({ length: 1200 }, (_, i) => ({
    id: 'v' + i,
    numero_contrat: 'VEN-2026-' + String(i + 1).padStart(4, '0'),
    nom_artiste: 'Artiste ' + i,
  }));
  const existantes = [
    ...importees,
    { id: 'k', numero_contrat: 'KDZ-LIC-001' },
    { id: 'o', numero_contrat: 'VEN-2025-9000' },
  ];

  it('prefills the next free number of the year, never one already used', () => {
    expect(valeursCreation(module1, null, existantes, 2026).numero_contrat).toBe('VEN-2026-1201');
    expect(valeursCreation(module1, null, [], 2026).numero_contrat).toBe('VEN-2026-0001');
    // A draft's own number is kept.
    expect(valeursCreation(module1, { numero_contrat: 'VEN-2026-0005' }, existantes, 2026).numero_contrat).toBe(
      'VEN-2026-0005',
    );
  });

  it('warns, without blocking, when a typed number is already used by another record', () => {
    const fiche = { ...valeursCreation(module1, null, existantes, 2026), numero_contrat: ' ven-2026-0042 ' };
    expect(avertissementsFiche(module1, fiche, existantes, null)).toEqual({
      numero_contrat: messageNumeroUtilise('Artiste 41'),
    });
    expect(messageNumeroUtilise('Artiste 41')).toBe(
      'Ce numéro est déjà utilisé par une autre fiche (Artiste 41) : vérifiez-le avant d’enregistrer.',
    );
    // The record being edited does not count against itself; a free number has no warning.
    expect(avertissementsFiche(module1, { numero_contrat: 'VEN-2026-0042' }, existantes, 'v41')).toEqual({});
    expect(avertissementsFiche(module1, { numero_contrat: 'VEN-2026-1201' }, existantes, null)).toEqual({});
    expect(verifierFiche(module1, fiche).numero_contrat).toBeUndefined();
  });
});
