import { describe, expect, it } from 'vitest';
import { module1, module4 } from '../catalogue';
import { FILTRE_TOUS, listeAffichee } from './liste';
import { champDatePrincipal, filtrerPeriode, libellePeriode, sousTitreListe, type PeriodeListe } from './periode';

const aujourdhui = new Date(2026, 11, 14); // 14 December 2026
const ventes = ['30/11/2026', '01/12/2026', '14/12/2026', '31/12/2026', '01/11/2026', '15/10/2026', '', 'abc'].map(
  (d, i) => ({
    id: 'v' + i,
    numero_contrat: 'VEN-' + i,
    date_vente: d,
    date_livraison: '01/12/2026',
  }),
);

describe('period filter', () => {
  it.each([
    [{ genre: 'tout' }, ['v0', 'v1', 'v2', 'v3', 'v4', 'v5', 'v6', 'v7'], ''],
    [{ genre: 'mois' }, ['v1', 'v2', 'v3'], 'Période : décembre 2026 (Date commande)'],
    [{ genre: 'mois-precedent' }, ['v0', 'v4'], 'Période : novembre 2026 (Date commande)'],
    [
      { genre: 'plage', du: '15/10/2026', au: '30/11/2026' },
      ['v0', 'v4', 'v5'],
      'Période : du 15/10/2026 au 30/11/2026 (Date commande)',
    ],
    [
      { genre: 'plage', du: '01/12/2026', au: '' },
      ['v1', 'v2', 'v3'],
      'Période : à partir du 01/12/2026 (Date commande)',
    ],
    [{ genre: 'plage', du: '', au: '31/10/2026' }, ['v5'], "Période : jusqu'au 31/10/2026 (Date commande)"],
    [{ genre: 'plage', du: '31/02/2026', au: '' }, ['v0', 'v1', 'v2', 'v3', 'v4', 'v5', 'v6', 'v7'], ''],
  ] as [PeriodeListe, string[], string][])('%j keeps %j on the main date', (periode, ids, libelle) => {
    expect(filtrerPeriode(module1, ventes, periode, aujourdhui).map((f) => f.id)).toEqual(ids);
    expect(libellePeriode(module1, periode, aujourdhui)).toBe(libelle);
  });

  it("uses the module's main date, and tells the report what the list holds", () => {
    expect(champDatePrincipal(module1)?.cle).toBe('date_vente');
    expect(champDatePrincipal(module4)?.type).toBe('date');
    expect(
      sousTitreListe(
        module1,
        { recherche: ' Koffi ', filtreStatut: 'Annulée', periode: { genre: 'mois-precedent' } },
        FILTRE_TOUS,
        aujourdhui,
      ),
    ).toBe('Période : novembre 2026 (Date commande) · État licence : Annulée · Recherche : « Koffi »');
    expect(sousTitreListe(module1, { recherche: '', filtreStatut: FILTRE_TOUS }, FILTRE_TOUS, aujourdhui)).toBe('');
    const critere = {
      recherche: '',
      filtreStatut: FILTRE_TOUS,
      triColonne: null,
      triSens: 'asc' as const,
      periode: { genre: 'plage', du: '01/12/2026', au: '14/12/2026' } as PeriodeListe,
    };
    expect(
      listeAffichee(module1, ventes, critere)
        .map((f) => f.id)
        .sort(),
    ).toEqual(['v1', 'v2']);
  });
});
