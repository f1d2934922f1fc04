import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  champCalcule,
  champNumero,
  distributeurNumeros,
  prochainNumeroLibre,
  completerValeursParDefaut,
  estChampMontant,
  evaluerChampsCalcules,
  evaluerIndicateurs,
  idExemple,
  indicateurNombre,
  indicateurNombreStatut,
  indicateurSomme,
  numeroFiche,
  valeurParDefaut,
  valeursParDefaut,
} from './modele';
import { CATALOGUE, module1, module4, module5 } from './modules';
import type { ModuleDescriptor, TypeChamp } from './types';

describe('estChampMontant', () => {
  it.each([
    ['prix_unitaire', 'montant', true],
    ['quelconque', 'montant', true],
    ['montant_total', 'calcule', true],
    ['reste_a_payer', 'calcule', true],
    ['valeur_stock', 'calcule', true],
    ['cout_revient', 'calcule', true],
    ['recette_jour', 'calcule', true],
    ['sous_total', 'calcule', true],
    ['duree_jours', 'calcule', false],
    ['montant', 'texte', false],
    ['quantite', 'entier', false],
    ['total', 'select', false],
  ])('%s (%s) → %s', (cle, type, attendu) => {
    expect(estChampMontant({ cle, type: type as TypeChamp })).toBe(attendu);
  });
});

describe('numeroFiche', () => {
  const midi = Date.UTC(2026, 5, 15, 12);

  it.each([
    ['VEN', midi + 4821, 'VEN-2026-4821'],
    ['CAI', midi + 42, 'CAI-2026-0042'],
    ['SES', midi + 10000 + 4821, 'SES-2026-4821'],
  ])('%s at %i → %s', (prefixe, ms, attendu) => {
    expect(numeroFiche(prefixe, ms)).toBe(attendu);
  });

  it('repeats every 10 seconds: two forms 10 s apart propose the same number', () => {
    expect(numeroFiche('VEN', midi + 1234)).toBe(numeroFiche('VEN', midi + 1234 + 10_000));
  });
});

describe('defaults of a new record', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2026, 10, 20, 9, 30, 0, 482));
  });
  afterEach(() => vi.useRealTimers());

  it('fills the record number, today, the first options and empty texts', () => {
    const v = valeursParDefaut(module1);
    expect(v.numero_contrat).toMatch(/^VEN-2026-\d{4}$/);
    expect(v.numero_contrat).toBe('VEN-2026-' + String(Date.now()).slice(-4));
    expect(v).toMatchObject({
      date_vente: '20/11/2026',
      date_livraison: '20/11/2026',
      nom_artiste: '',
      titre_instru: '',
      type_licence: 'Licence Basique (MP3)',
      style_musical: 'Afrobeats',
      quantite: '',
      prix_unitaire: '',
      montant_total: '',
      montant_verse: '',
      reste_a_payer: '',
      mode_paiement: 'MTN Mobile Money',
      statut: 'Maquette envoyée',
      observations: '',
    });
    expect(Object.keys(v)).toEqual(module1.champs.map((c) => c.cle));
  });

  it('uses today for a date and the first option without an auto rule', () => {
    expect(valeurParDefaut({ cle: 'd', libelle: 'D', type: 'date' })).toBe('20/11/2026');
    expect(valeurParDefaut({ cle: 's', libelle: 'S', type: 'statut', options: ['A', 'B'] })).toBe('A');
    expect(valeurParDefaut({ cle: 's', libelle: 'S', type: 'select' })).toBe('');
    expect(valeurParDefaut({ cle: 'n', libelle: 'N', type: 'entier' })).toBe('');
  });

  it('completes only the absent or empty values of a draft', () => {
    const v = completerValeursParDefaut(module1, {
      nom_artiste: 'MC Bokeli',
      quantite: 0,
      statut: '',
      date_vente: null,
    });
    expect(v).toMatchObject({
      nom_artiste: 'MC Bokeli',
      quantite: 0,
      statut: 'Maquette envoyée',
      date_vente: '20/11/2026',
    });
  });
});

describe('evaluerChampsCalcules', () => {
  it('recomputes the total and the remainder, never below 0', () => {
    const base = { quantite: 2, prix_unitaire: 65000 };
    expect(evaluerChampsCalcules(module1, base)).toMatchObject({ montant_total: 130000, reste_a_payer: 130000 });
    expect(evaluerChampsCalcules(module1, { ...base, montant_verse: 150000 })).toMatchObject({
      montant_total: 130000,
      reste_a_payer: 0,
    });
    expect(evaluerChampsCalcules(module1, {})).toMatchObject({ montant_total: 0, reste_a_payer: 0 });
  });

  it('replaces stored computed values that disagree with their inputs', () => {
    const stocke = {
      id: 'x',
      quantite: 1,
      prix_unitaire: 1000,
      montant_verse: 200,
      montant_total: 5,
      reste_a_payer: 9,
    };
    const r = evaluerChampsCalcules(module1, stocke);
    expect(r).toMatchObject({ id: 'x', montant_total: 1000, reste_a_payer: 800 });
    expect(stocke.montant_total).toBe(5);
  });

  it('evaluates in field order, each result visible to later formulas', () => {
    const essai: ModuleDescriptor = {
      ...module4,
      champs: [
        champCalcule({ cle: 'avant', libelle: 'Avant' }, 'double + 1'),
        { cle: 'x', libelle: 'X', type: 'entier' },
        champCalcule({ cle: 'double', libelle: 'Double' }, 'x * 2'),
        champCalcule({ cle: 'apres', libelle: 'Après' }, 'double + 1'),
      ],
    };
    // "avant" runs before "double" is computed and so sees the typed value.
    expect(evaluerChampsCalcules(essai, { x: 5, double: 100 })).toEqual({ x: 5, avant: 101, double: 10, apres: 11 });
  });

  it('leaves a module without computed fields unchanged', () => {
    const v = { nom_scene: 'Zako Rime' };
    expect(evaluerChampsCalcules(module4, v)).toEqual(v);
  });
});

describe('key-figure shapes', () => {
  const fiches = [
    { statut: 'Payée', montant: 1000 },
    { statut: 'Annulée', montant: 5000 },
    { statut: 'Payée', montant: '250' },
    { statut: 'En attente' },
    { montant: 'abc' },
  ];

  it.each([
    [indicateurNombre('n'), 5],
    [indicateurNombreStatut('s', 'Payée'), 2],
    [indicateurNombreStatut('s', 'Inconnue'), 0],
    [indicateurSomme('m', 'montant'), 1250],
    [indicateurSomme('m', 'absent'), 0],
  ])('%j', (indicateur, attendu) => {
    expect(indicateur.formule(fiches)).toBe(attendu);
  });

  it('marks sums as amounts and counts as plain numbers', () => {
    expect(indicateurSomme('m', 'montant').estMontant).toBe(true);
    expect(indicateurNombre('n').estMontant).toBe(false);
    expect(indicateurNombreStatut('s', 'x').estMontant).toBe(false);
  });

  it('drops a cancelled sale from both amount figures but still counts it', () => {
    const ventes = module1.exemples.map((e) => evaluerChampsCalcules(module1, e));
    ventes[1] = { ...ventes[1], statut: 'Annulée' };
    expect(evaluerIndicateurs(module1, ventes).map((i) => i.valeur)).toEqual([215000, 0, 0, 3]);
  });

  it('adds every cash movement: the cash book has no cancelled status', () => {
    const achat = { ...module5.exemples[0], type_operation: 'Achat VST / Sample pack / DAW', montant: 40000 };
    expect(evaluerIndicateurs(module5, [...module5.exemples, achat])[0].valeur).toBe(250000);
  });
});

describe('idExemple', () => {
  it('builds ex-<module>-<ordinal>', () => {
    expect(idExemple(module1, 3)).toBe('ex-module1-3');
  });
});

describe('free record numbers', () => {
  it.each([
    [[], 'VEN-2026-0001'],
    [['VEN-2026-0041', 'VEN-2026-0007', 'VEN-2025-0999', 'KDZ-LIC-001', 'VEN-2026-12345', 42, null], 'VEN-2026-12346'],
    [['VEN-2026-9999'], 'VEN-2026-10000'],
    [['ven-2026-0050', 'VEN-2026-abc'], 'VEN-2026-0001'],
  ])('after %j comes %s', (existants, attendu) => {
    expect(prochainNumeroLibre('VEN', 2026, existants)).toBe(attendu);
  });

  it('finds every module number field and hands out successive numbers', () => {
    expect(CATALOGUE.map((m) => champNumero(m)?.prefixe)).toEqual(['VEN', 'CAT', 'SES', 'ART', 'CAI']);
    const suivant = distributeurNumeros('SES', 2026, ['SES-2026-0003']);
    expect([suivant(), suivant()]).toEqual(['SES-2026-0004', 'SES-2026-0005']);
  });
});
