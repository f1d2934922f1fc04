import { describe, expect, it } from 'vitest';
import { agencementFormulaire, colonnesDemiPleines, profilLargeur, repartirPourcentages } from './agencement';
import type { FieldDescriptor, TypeChamp } from './types';

const champ = (cle: string, type: TypeChamp = 'texte', autres: Partial<FieldDescriptor> = {}): FieldDescriptor => ({
  cle,
  libelle: autres.libelle ?? cle,
  type,
  ...autres,
});

describe('profilLargeur', () => {
  it.each([
    [champ('x', 'textarea'), 'pleine_largeur', 100],
    [champ('commentaire'), 'pleine_largeur', 100],
    [champ('description_long'), 'pleine_largeur', 100],
    [champ('Observations', 'entier'), 'pleine_largeur', 100],
    [champ('age'), 'compact', 10],
    [champ('nb_pistes', 'montant'), 'compact', 10],
    [champ('nombre_invites'), 'compact', 10],
    [champ('quantite_stock', 'entier'), 'compact', 10],
    [champ('code_postal'), 'compact', 10],
    [champ('x', 'texte', { libelle: 'Age du client' }), 'compact', 10],
    // Â is not a word character, so no word starts at "Âge" or at "âge" after "'".
    [champ('x', 'texte', { libelle: 'Âge' }), 'genereux', 30],
    [champ('x', 'texte', { libelle: "Tranche d'âge" }), 'genereux', 30],
    [champ('x', 'texte', { libelle: 'Page' }), 'genereux', 30],
    [champ('points', 'entier'), 'compact', 10],
    [champ('annee_sortie', 'entier'), 'genereux', 30],
    [champ('annee_sortie', 'entier', { court: true }), 'modere', 20],
    [champ('montant_verse', 'entier'), 'genereux', 30],
    [champ('x', 'date'), 'modere', 20],
    [champ('x', 'montant'), 'modere', 20],
    [champ('x', 'calcule'), 'modere', 20],
    [champ('x', 'statut', { options: ['Une option bien plus longue que vingt-quatre'] }), 'modere', 20],
    [champ('code_motif'), 'modere', 20],
    [champ('ref'), 'modere', 20],
    [champ('NUMERO_PIECE'), 'modere', 20],
    [champ('x', 'select', { options: ['Vingt-quatre caractères'] }), 'modere', 20],
    [champ('x', 'select', { options: ['Vingt-cinq caractères !!!'] }), 'genereux', 30],
    [champ('lieu_rdv', 'select', { options: ['A'] }), 'genereux', 30],
    [champ('motif_code'), 'etendu', 40],
    [champ('libelle_operation'), 'etendu', 40],
    [champ('x', 'texte', { libelle: 'Nom  complet' }), 'etendu', 40],
    [champ('adresse_postale'), 'genereux', 30],
    [champ('fournisseur', 'texte', { court: true }), 'genereux', 30],
    [champ('x', 'texte', { libelle: 'Adresse' }), 'genereux', 30],
    [champ('ville_naissance'), 'modere', 20],
    [champ('telephone'), 'modere', 20],
    [champ('contact', 'texte', { libelle: 'Téléphone' }), 'modere', 20],
    [champ('contact', 'texte', { libelle: 'Localite' }), 'modere', 20],
    // No word ends after the "é" of "Localité".
    [champ('contact', 'texte', { libelle: 'Localité' }), 'genereux', 30],
    [champ('bpm_tonalite', 'texte', { court: true }), 'modere', 20],
    [champ('bpm_tonalite'), 'genereux', 30],
    [{ cle: 'sans_type', libelle: 'Sans type' } as unknown as FieldDescriptor, 'genereux', 30],
  ])('%j → %s %i', (c, profil, poids) => {
    expect(profilLargeur(c)).toEqual({ profil, poids });
  });
});

describe('repartirPourcentages', () => {
  it.each([
    [[], []],
    [[40], [100]],
    [
      [0, 0, 0],
      [34, 33, 33],
    ],
    [
      [20, 30, 50],
      [20, 30, 50],
    ],
    [
      [20, 20, 20, 30],
      [22, 22, 22, 34],
    ],
    [
      [30, 30, 20, 10],
      [34, 33, 22, 11],
    ],
    [
      [10, 20, 20, 20],
      [14, 29, 29, 28],
    ],
    [
      [20, 20, 30],
      [29, 28, 43],
    ],
    [
      [20, 20, 20],
      [34, 33, 33],
    ],
    [
      [20, 10, 20],
      [40, 20, 40],
    ],
    [
      [100, 100],
      [50, 50],
    ],
    [
      [11, 14, 5],
      [37, 47, 16],
    ],
    [
      [20, 40, 60, 10],
      [15, 30, 45, 10],
    ],
    [
      [1, 99, 99, 99],
      [10, 30, 30, 30],
    ],
  ])('%j → %j', (poids, attendu) => {
    expect(repartirPourcentages(poids)).toEqual(attendu);
  });

  it('never takes a share below 10, even when the row cannot reach 100', () => {
    expect(repartirPourcentages(Array(12).fill(1))).toEqual(Array(12).fill(10));
  });
});

describe('agencementFormulaire', () => {
  const rangees = (champs: FieldDescriptor[]) => {
    const lignes: string[][] = [];
    for (const p of agencementFormulaire(champs)) (lignes[p.ligne] ??= []).push(p.champ.cle + ' ' + p.pourcentage);
    return lignes.map((l) => l.join(', ')).join(' / ');
  };

  it.each([
    ['an empty form', [], ''],
    ['a full-width field keeps its row', [champ('notes', 'textarea'), champ('nom_scene')], 'notes 100 / nom_scene 100'],
    [
      'a lone narrow field moves up when the row above has room',
      [champ('libelle'), champ('motif'), champ('nom_scene')],
      'libelle 37, motif 36, nom_scene 27',
    ],
    [
      'otherwise it takes the last field of the row above',
      [champ('libelle'), champ('motif'), champ('d1', 'date'), champ('d2', 'date')],
      'libelle 50, motif 50 / d1 50, d2 50',
    ],
    [
      'a lone field wider than 30 stays alone',
      [champ('libelle'), champ('motif'), champ('objet')],
      'libelle 50, motif 50 / objet 100',
    ],
    [
      'a row holds at most four fields',
      ['a', 'b', 'c', 'd', 'e'].map((c) => champ('nb_' + c, 'entier')),
      'nb_a 34, nb_b 33, nb_c 33 / nb_d 50, nb_e 50',
    ],
    [
      'a lone field after a full-width row is not balanced',
      [champ('libelle'), champ('motif'), champ('notes', 'textarea'), champ('d1', 'date')],
      'libelle 50, motif 50 / notes 100 / d1 100',
    ],
  ])('%s', (_nom, champs, attendu) => {
    expect(rangees(champs)).toBe(attendu);
  });

  it('gives each field its profile, weight, share and row, in field order', () => {
    const champs = [champ('code_x'), champ('notes', 'textarea')];
    expect(agencementFormulaire(champs)).toEqual([
      { champ: champs[0], profil: 'modere', poids: 20, pourcentage: 100, ligne: 0 },
      { champ: champs[1], profil: 'pleine_largeur', poids: 100, pourcentage: 100, ligne: 1 },
    ]);
  });
});

describe('colonnesDemiPleines', () => {
  it('pairs consecutive half-width fields and leaves the others full', () => {
    const champs = [
      champ('d1', 'date'),
      champ('nom_scene'),
      champ('d2', 'date'),
      champ('d3', 'date'),
      champ('d4', 'date'),
      champ('notes', 'textarea'),
      champ('d5', 'date'),
    ];
    expect(colonnesDemiPleines(champs).map((p) => p.champ.cle + ':' + p.colonne)).toEqual([
      'd1:pleine',
      'nom_scene:pleine',
      'd2:demi',
      'd3:demi',
      'd4:pleine',
      'notes:pleine',
      'd5:pleine',
    ]);
  });

  it('judges money labels with the currency', () => {
    // "Montant (FCFA) *" fits half a phone line; "Montant (FCFA FCFA) *" would not.
    const champs = [champ('montant', 'montant', { libelle: 'Montant', obligatoire: true }), champ('d', 'date')];
    expect(colonnesDemiPleines(champs, 'FCFA').map((p) => p.colonne)).toEqual(['demi', 'demi']);
    expect(colonnesDemiPleines(champs, 'FCFA FCFA').map((p) => p.colonne)).toEqual(['pleine', 'pleine']);
  });
});
