import { describe, expect, it } from 'vitest';
import { alignementParDefaut, cleAffichage, colonnesMobiles, couleurBadge } from './liste';
import { CATALOGUE, module1, module4, module5 } from './modules';
import type { FieldDescriptor, ModuleDescriptor, TypeChamp } from './types';

describe('couleurBadge', () => {
  it.each([
    ['Payée', 'vert'],
    ['VALIDÉ', 'vert'],
    ['Terminée & Livrée', 'vert'],
    ['En service', 'vert'],
    ['Confirmé', 'vert'],
    ['En attente', 'orange'],
    ['En cours studio', 'orange'],
    ['Planifiée', 'orange'],
    ['Stock bas', 'orange'],
    ['Au garage', 'orange'],
    ['Suivi client', 'orange'],
    ['Annulée', 'rouge'],
    ['Rejetée', 'rouge'],
    ['En retard', 'rouge'],
    ['Suspendu', 'rouge'],
    ['Archivé', 'gris'],
    ['Payée puis annulée', 'vert'],
    ['Base archivée', 'orange'],
    ['Collaboration active', null],
    ['', null],
    [undefined, null],
  ])('%j → %j', (statut, attendu) => {
    expect(couleurBadge(statut)).toBe(attendu);
  });

  it('makes every studio status blue except the finished, planned and in-progress ones', () => {
    const colores: Record<string, string | null> = {};
    for (const m of CATALOGUE) {
      for (const o of m.champs.find((c) => c.type === 'statut')?.options ?? []) {
        if (couleurBadge(o) !== null) colores[o] = couleurBadge(o);
      }
    }
    expect(colores).toEqual({
      Annulée: 'rouge',
      'Terminée & Livrée': 'vert',
      Planifiée: 'orange',
      'En cours studio': 'orange',
    });
  });
});

describe('alignementParDefaut', () => {
  it.each([
    ['quantite', 'entier', 'right'],
    ['prix_unitaire', 'montant', 'right'],
    ['x', 'montant', 'right'],
    ['montant_total', 'calcule', 'right'],
    ['note_finale', 'calcule', 'right'],
    ['nb_jours', 'calcule', 'right'],
    ['duree', 'calcule', 'left'],
    ['tarif_horaire', 'texte', 'right'],
    ['acompte', 'select', 'right'],
    ['nb_jours', 'texte', 'left'],
    ['date_vente', 'date', 'center'],
    ['x', 'statut', 'center'],
    ['code_beat', 'texte', 'center'],
    ['reference_projet', 'texte', 'center'],
    ['numero_contrat', 'texte', 'center'],
    ['id', 'texte', 'center'],
    ['id-client', 'texte', 'center'],
    ['identite', 'texte', 'left'],
    ['id_client', 'texte', 'left'],
    ['identifiant_x', 'texte', 'center'],
    ['prefixe', 'texte', 'center'],
    ['ma_date', 'texte', 'center'],
    ['etat_dossier', 'select', 'center'],
    ['Date_Vente', 'texte', 'center'],
    ['nom_artiste', 'texte', 'left'],
    ['observations', 'textarea', 'left'],
    ['x', undefined, 'left'],
  ])('%s (%s) → %s', (cle, type, attendu) => {
    expect(alignementParDefaut(cle, type)).toBe(attendu);
  });
});

describe('colonnesMobiles', () => {
  const f = (cle: string, type: TypeChamp = 'texte', libelle = cle): FieldDescriptor => ({ cle, libelle, type });
  const module = (champs: FieldDescriptor[], colonnes = champs.map((c) => c.cle)): ModuleDescriptor => ({
    ...module4,
    champs,
    colonnes,
  });
  const cles = (m: ModuleDescriptor) => colonnesMobiles(m).map((c) => c.cle);

  it.each([
    ['three ordinary columns', [f('a'), f('b'), f('c'), f('d')], ['a', 'b', 'c']],
    [
      'the money column replaces the last ordinary one',
      [f('a'), f('total', 'calcule'), f('b'), f('c')],
      ['a', 'b', 'total'],
    ],
    ['the money column is added when there is room', [f('a'), f('m', 'montant')], ['a', 'm']],
    ['the status column comes last', [f('s', 'statut'), f('a'), f('b'), f('c')], ['s', 'a', 'b']],
    ['status and money', [f('a'), f('s', 'statut'), f('b'), f('m', 'montant')], ['a', 'm', 's']],
    ['a money column first is the first column', [f('m', 'montant'), f('a'), f('b'), f('c')], ['m', 'a', 'b']],
    ['an average is no money column', [f('a'), f('moyenne_total', 'calcule'), f('b')], ['a', 'moyenne_total', 'b']],
    ['a computed duration is no money column', [f('a'), f('b'), f('c'), f('duree', 'calcule')], ['a', 'b', 'c']],
    ['a single column', [f('a')], ['a']],
  ])('%s', (_nom, champs, attendu) => {
    expect(cles(module(champs))).toEqual(attendu);
  });

  it('aligns money and whole numbers right, dates and statuses centred', () => {
    const m = module([
      f('numero', 'texte', 'N° pièce'),
      f('d', 'date', 'Date pièce'),
      f('n', 'entier', 'Nombre'),
      f('s', 'statut', 'Statut'),
    ]);
    expect(colonnesMobiles(m).map((c) => [c.libelle, c.alignement, c.estArgent])).toEqual([
      ['Réf.', 'left', false],
      ['Date', 'center', false],
      ['Statut', 'center', false],
    ]);
    expect(colonnesMobiles(module1).map((c) => [c.alignement, c.estArgent])).toEqual([
      ['left', false],
      ['center', false],
      ['right', true],
    ]);
  });
});

describe('cleAffichage', () => {
  it.each([
    [module1, { id: 'uuid-1', numero_contrat: ' KDZ-LIC-001 ' }, 'KDZ-LIC-001'],
    [module1, { id: 'uuid-1', numero_contrat: '   ' }, 'uuid-1'],
    [module4, { id: 'uuid-2', code_artiste: 'ART-KDZ-001', nom_scene: 'Zako Rime' }, 'ART-KDZ-001'],
    [module5, { id: 'uuid-3', numero_piece: 'CAI-KDZ-001', reference_projet: 'KDZ-LIC-001' }, 'CAI-KDZ-001'],
    [module5, { id: 'uuid-3', numero_piece: '', reference_projet: 'KDZ-LIC-001' }, 'KDZ-LIC-001'],
    [module5, { id: 'uuid-3', numero_contrat: 'VEN-1' }, 'VEN-1'],
    [module5, { id: ' uuid-3 ' }, 'uuid-3'],
    [module5, {}, ''],
  ])('%#', (m, fiche, attendu) => {
    expect(cleAffichage(m, fiche)).toBe(attendu);
  });

  it('uses the reference field of each module', () => {
    const fiches = CATALOGUE.map((m) => ({ id: 'x', ...m.exemples[0] }));
    expect(CATALOGUE.map((m, i) => cleAffichage(m, fiches[i]))).toEqual([
      'KDZ-LIC-001',
      'PRD-KDZ-001',
      'SES-KDZ-001',
      'ART-KDZ-001',
      'CAI-KDZ-001',
    ]);
  });
});
