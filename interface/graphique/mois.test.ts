import { afterEach, describe, expect, it } from 'vitest';
import { module1, module4, module5 } from '../catalogue';
import { echelleHaute, montantCourt, serieMois } from './mois';

const tzAvant = process.env.TZ;
afterEach(() => {
  process.env.TZ = tzAvant;
});

const vente = (date_vente: string, montant_total: number, statut = 'Maquette envoyée') => ({
  date_vente,
  montant_total,
  statut,
});

const fiches = [
  vente('01/12/2026', 100_000),
  vente('31/12/2026', 50_000),
  vente('15/12/2026', 999_999, 'Annulée'),
  vente('30/11/2026', 70_000),
  vente('01/12/2025', 40_000),
  vente('31/01/2026', 5_000),
  vente('01/01/2026', 7_000),
  vente('31/12/2024', 1),
  vente('pas une date', 123),
  vente('', 456),
];

describe('serieMois', () => {
  // The current month is the device's own: at 03:30 UTC on 1 December it is
  // already December in Brazzaville (UTC+1) but still November in Montréal.
  it.each([
    ['Africa/Brazzaville', '2026-12-01T03:30:00Z', '2026-12', 150_000, 40_000, 275, '2026-01', 12_000],
    ['America/Montreal', '2026-12-01T03:30:00Z', '2026-11', 70_000, 0, null, '2025-12', 40_000],
    ['Africa/Brazzaville', '2026-11-30T23:30:00Z', '2026-12', 150_000, 40_000, 275, '2026-01', 12_000],
    ['America/Montreal', '2027-01-01T04:59:00Z', '2026-12', 150_000, 40_000, 275, '2026-01', 12_000],
    ['America/Montreal', '2027-01-01T05:00:00Z', '2027-01', 0, 12_000, -100, '2026-02', 0],
  ])(
    'in %s at %s the last month is %s',
    (tz, instant, dernier, montant, anPasse, variation, premier, montantPremier) => {
      process.env.TZ = tz;
      const s = serieMois(module1, fiches, new Date(instant))!;
      expect(s.libelle).toBe('Total total contrat');
      expect(s.mois).toHaveLength(12);
      expect(s.mois.at(-1)).toMatchObject({ cle: dernier, montant, anPasse });
      expect(s.mois[0]).toMatchObject({ cle: premier, montant: montantPremier });
      expect(s.variation).toBe(variation);
      // Months are consecutive, empty ones at 0.
      const cles = s.mois.map((m) => m.cle);
      expect(new Set(cles).size).toBe(12);
      expect(cles).toEqual([...cles].sort());
      expect(s.mois.filter((m) => m.montant === 0).length).toBeGreaterThan(0);
    },
  );

  it('follows each module: the cash book on its own date, nothing for a module without an amount', () => {
    process.env.TZ = 'Africa/Brazzaville';
    const s = serieMois(
      module5,
      [
        { date_operation: '05/02/2026', montant: 25_000, statut: 'Encaissée' },
        { date_operation: '06/02/2026', montant: 5_000, statut: 'Rapprochée' },
      ],
      new Date('2026-03-10T12:00:00Z'),
    )!;
    expect(s.mois.map((m) => m.montant).slice(-2)).toEqual([30_000, 0]);
    expect(s.mois.at(-1)!.long).toBe('mars 2026');
    expect(serieMois(module4, [], new Date())).toBeNull();
  });
});

describe('axis', () => {
  it.each([
    [0, 1],
    [7, 10],
    [150_000, 200_000],
    [230_000, 250_000],
    [1_000_000, 1_000_000],
    [4_100_000, 5_000_000],
  ])('echelleHaute(%d) = %d', (max, haut) => expect(echelleHaute(max)).toBe(haut));

  it('writes short amounts', () => {
    expect([900, 12_500, 1_250_000, 4_250_000_000].map(montantCourt)).toEqual(['900', '12,5 k', '1,3 M', '4,3 Md']);
  });
});
