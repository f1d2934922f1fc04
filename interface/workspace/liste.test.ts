import { describe, expect, it } from 'vitest';
import {
  colonnesMobiles,
  evaluerChampsCalcules,
  idExemple,
  module1,
  module2,
  module3,
  module5,
  type ValeursFiche,
} from '../catalogue';
import {
  FILTRE_TOUS,
  basculerTri,
  fichesDuMode,
  fichesPourIndicateurs,
  filtrerEnAffinant,
  filtrerFiches,
  libelleCompte,
  ligneTotaux,
  listeAffichee,
  referenceFiche,
  trierFiches,
} from './liste';

/** The examples of a module as `chargerExemples` stores them. */
function exemples(module: typeof module1): ValeursFiche[] {
  return module.exemples.map((e, i) => ({
    ...evaluerChampsCalcules(module, e),
    id: idExemple(module, i + 1),
    op_uuid: 'op-' + idExemple(module, i + 1),
    cree_le: '2026-12-01T10:00:00.000Z',
    modifie_le: '2026-12-01T10:00:0' + i + '.000Z',
    version_enregistrement: 1,
    est_exemple: true,
    est_formation: false,
  }));
}

const tous = { recherche: '', filtreStatut: FILTRE_TOUS, triColonne: null, triSens: 'asc' as const };
const codes = (fiches: ValeursFiche[], cle = 'numero_contrat') => fiches.map((f) => f[cle]);

describe('the displayed list', () => {
  it('keeps the records of the current mode, most recently changed first', () => {
    const fiches = [
      { id: 'a', modifie_le: '2026-01-02T00:00:00.000Z' },
      { id: 'b', modifie_le: '2026-03-01T00:00:00.000Z', est_formation: false },
      { id: 'c', modifie_le: '2026-02-01T00:00:00.000Z', est_formation: true },
      { id: 'd' },
    ];
    expect(fichesDuMode(fiches, false).map((f) => f.id)).toEqual(['b', 'a', 'd']);
    expect(fichesDuMode(fiches, true).map((f) => f.id)).toEqual(['c']);
  });

  it('searches every value without accents or case, system fields included', () => {
    const fiches = exemples(module1);
    const cherche = (recherche: string) => codes(listeAffichee(module1, fiches, { ...tous, recherche }));
    expect(cherche('exclusivite')).toEqual(['KDZ-LIC-002', 'KDZ-LIC-003']);
    expect(cherche('  ZAKO rime ')).toEqual(['KDZ-LIC-001']);
    expect(cherche('ex-module1-3')).toEqual(['KDZ-LIC-003']);
    expect(cherche('2026-12-01T10:00:01')).toEqual(['KDZ-LIC-002']);
    expect(cherche('220000')).toEqual(['KDZ-LIC-002']);
    expect(cherche('introuvable')).toEqual([]);
  });

  it('filters on the status field, and nothing passes a filter in a module without one', () => {
    const fiches = exemples(module1);
    expect(codes(listeAffichee(module1, fiches, { ...tous, filtreStatut: 'Exclusivité cédée' }))).toEqual([
      'KDZ-LIC-003',
    ]);
    const sansStatut = { ...module1, champs: module1.champs.filter((c) => c.type !== 'statut') };
    expect(listeAffichee(sansStatut, fiches, { ...tous, filtreStatut: 'Exclusivité cédée' })).toEqual([]);
  });

  it('sorts dates by year, month and day, money as numbers and text with French collation', () => {
    const sessions = exemples(module3); // 29/11/2026, 30/11/2026, 02/12/2026
    const parDate = trierFiches(module3, sessions, 'date_session', 'asc');
    expect(codes(parDate, 'date_session')).toEqual(['29/11/2026', '30/11/2026', '02/12/2026']);
    expect(codes(trierFiches(module3, sessions, 'date_session', 'desc'), 'date_session')).toEqual([
      '02/12/2026',
      '30/11/2026',
      '29/11/2026',
    ]);

    const montants = [
      { id: '1', montant: 900 },
      { id: '2', montant: '' },
      { id: '3', montant: 10000 },
      { id: '4' },
      { id: '5', montant: -5 },
    ];
    expect(trierFiches(module5, montants, 'montant', 'asc').map((f) => f.id)).toEqual(['5', '2', '4', '1', '3']);

    const noms = ['Zoé', 'élodie', 'Eric', 'Émile', 'adam'].map((n, i) => ({ id: String(i), libelle_operation: n }));
    expect(codes(trierFiches(module5, noms, 'libelle_operation', 'asc'), 'libelle_operation')).toEqual([
      'adam',
      'élodie',
      'Émile',
      'Eric',
      'Zoé',
    ]);
  });

  it('keeps the loading order among equal values, in both directions', () => {
    const fiches = ['a', 'b', 'c', 'd'].map((id, i) => ({ id, montant: i % 2 }));
    expect(trierFiches(module5, fiches, 'montant', 'asc').map((f) => f.id)).toEqual(['a', 'c', 'b', 'd']);
    expect(trierFiches(module5, fiches, 'montant', 'desc').map((f) => f.id)).toEqual(['b', 'd', 'a', 'c']);
  });

  it('toggles the direction of the sorted column and sorts another column ascending', () => {
    expect(basculerTri({ triColonne: 'date_vente', triSens: 'desc' }, 'date_vente')).toEqual({
      triColonne: 'date_vente',
      triSens: 'asc',
    });
    expect(basculerTri({ triColonne: 'date_vente', triSens: 'asc' }, 'date_vente').triSens).toBe('desc');
    expect(basculerTri({ triColonne: 'date_vente', triSens: 'desc' }, 'nom_artiste')).toEqual({
      triColonne: 'nom_artiste',
      triSens: 'asc',
    });
  });
});

describe('key figures and counts', () => {
  it('count only ordinary records once there is one, else the examples', () => {
    const ex = exemples(module1);
    expect(fichesPourIndicateurs(ex)).toHaveLength(3);
    const ordinaire = { ...ex[0], id: 'x', est_exemple: false };
    expect(fichesPourIndicateurs([...ex, ordinaire])).toEqual([ordinaire]);
  });

  it('word the heading count', () => {
    const ex = exemples(module1);
    expect(libelleCompte(ex, true)).toBe('3 éléments (exemples)');
    expect(libelleCompte([{ ...ex[0], est_exemple: false }], true)).toBe('1 élément');
    expect(libelleCompte([], false)).toBe('0 élément · Lecture seule');
    expect(libelleCompte([ex[0], { id: 'o' }], false)).toBe('2 éléments · Lecture seule');
  });

  it('sum the money columns of the phone table exactly', () => {
    const colonnes = colonnesMobiles(module1); // Réf., Date, Total contrat
    const fiches = [...exemples(module1), { id: 'n', montant_total: 'abc' }, { id: 'm', montant_total: 0.125 }];
    expect(ligneTotaux(colonnes, fiches, 'FCFA')).toEqual(['Total (5)', '', '435 000 FCFA']);
    expect(ligneTotaux(colonnes, [], 'FCFA')).toBeNull();
    expect(ligneTotaux(colonnesMobiles(module2), exemples(module2), 'CDF')).toEqual(['Total (3)', '220 000 CDF', '']);
    const annulee = { id: 'x', montant_total: 1_000_000, statut: 'Annulée' };
    expect(ligneTotaux(colonnes, [...exemples(module1), annulee], 'FCFA', 'statut')).toEqual([
      'Total (4) — hors 1 annulée(s)',
      '',
      '435 000 FCFA',
    ]);
  });

  it('names a record by its first list column, else the start of its id', () => {
    expect(referenceFiche(module1, exemples(module1)[0])).toBe('KDZ-LIC-001');
    expect(referenceFiche(module1, { id: '0123456789abcdef', numero_contrat: '  ' })).toBe('01234567');
  });
});

describe('filtrerEnAffinant', () => {
  const source = exemples(module1);
  const statut = source[0].statut as string;
  const autreSource = source.slice(1);
  // Each step: the search, the status filter, the records filtered (the same array unless said).
  const etapes: [string, string, readonly ValeursFiche[]][] = [
    ['e', FILTRE_TOUS, source],
    ['ex', FILTRE_TOUS, source],
    ['exclu', FILTRE_TOUS, source],
    ['ex', FILTRE_TOUS, source], // shorter: from the whole source again
    ['EXÉ', FILTRE_TOUS, source], // accents and case do not matter
    ['a', statut, source],
    ['an', FILTRE_TOUS, source], // status widened
    ['ann', FILTRE_TOUS, autreSource], // other records
    ['', FILTRE_TOUS, autreSource],
    ['zzz', FILTRE_TOUS, autreSource],
    ['zzz', FILTRE_TOUS, autreSource],
  ];

  it('keeps what a fresh filter keeps, in the same order, at every keystroke', () => {
    let precedent = null;
    for (const [recherche, filtreStatut, fiches] of etapes) {
      precedent = filtrerEnAffinant(module1, fiches, recherche, filtreStatut, precedent);
      expect(codes(precedent.resultat), recherche + ' / ' + filtreStatut).toEqual(
        codes(filtrerFiches(module1, fiches, recherche, filtreStatut)),
      );
    }
  });

  it('filters only the previous result when the search grows', () => {
    const premier = filtrerEnAffinant(module1, source, 'a', FILTRE_TOUS, null);
    const retenu = { ...premier, resultat: premier.resultat.slice(0, 1) };
    expect(filtrerEnAffinant(module1, source, 'a', FILTRE_TOUS, retenu).resultat).toHaveLength(1);
    expect(filtrerEnAffinant(module1, source, '', FILTRE_TOUS, retenu).resultat).toHaveLength(source.length);
  });
});
