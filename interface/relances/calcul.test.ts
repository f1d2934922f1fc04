import { afterEach, describe, expect, it } from 'vitest';
import { CATALOGUE, module1, module3 } from '../catalogue';
import { PERIODE_TOUT } from '../workspace';
import { ageEnJours, etatRelances, modulesARelancer, texteRelance } from './calcul';

const tzAvant = process.env.TZ;
afterEach(() => {
  process.env.TZ = tzAvant;
});

const vente = (id: string, date_vente: string, reste_a_payer: number, autres: object = {}) => ({
  id,
  numero_contrat: 'VEN-' + id,
  nom_artiste: 'Client ' + id,
  date_vente,
  reste_a_payer,
  statut: 'Acompte reçu — En mix',
  ...autres,
});

describe('etatRelances', () => {
  const modules = modulesARelancer(CATALOGUE);
  const aujourdhui = new Date(2026, 11, 14, 10);

  it('takes the sales and sessions with money left, the oldest first, with totals per module', () => {
    expect(modules.map((m) => [m.module.id, m.reste.cle, m.client?.cle, m.date?.cle])).toEqual([
      ['module1', 'reste_a_payer', 'nom_artiste', 'date_vente'],
      ['module3', 'reste_a_payer', 'nom_artiste', 'date_session'],
    ]);
    const etat = etatRelances(
      modules,
      {
        [module1.table]: [
          vente('a', '01/12/2026', 150_000),
          vente('b', '14/11/2026', 20_000),
          vente('c', '01/10/2026', 0),
          vente('d', '01/10/2026', 90_000, { statut: 'Annulée' }),
          vente('e', '01/10/2026', 10_000, { est_exemple: true }),
          vente('f', '01/10/2026', 10_000, { est_formation: true }),
          vente('g', 'pas de date', 5_000),
        ],
        [module3.table]: [
          { id: 's', code_session: 'SES-1', nom_artiste: 'Kiff', date_session: '13/12/2026', reste_a_payer: 7_500 },
        ],
      },
      PERIODE_TOUT,
      aujourdhui,
    );
    expect(etat.lignes.map((l) => [l.numero, l.client, l.reste, l.age])).toEqual([
      ['VEN-b', 'Client b', 20_000, 30],
      ['VEN-a', 'Client a', 150_000, 13],
      ['SES-1', 'Kiff', 7_500, 1],
      ['VEN-g', 'Client g', 5_000, null],
    ]);
    expect(etat.totaux.map((t) => [t.module.id, t.total, t.nombre])).toEqual([
      ['module1', 175_000, 3],
      ['module3', 7_500, 1],
    ]);
    expect(etat.total).toBe(182_500);
    // The period filter works on each module's main date.
    const mois = etatRelances(
      modules,
      { [module1.table]: [vente('a', '01/12/2026', 1), vente('b', '30/11/2026', 1)] },
      { genre: 'mois' },
      aujourdhui,
    );
    expect(mois.lignes.map((l) => l.numero)).toEqual(['VEN-a']);
  });

  it.each([
    ['Africa/Brazzaville', '2026-12-14T23:30:00Z', 1],
    ['America/Montreal', '2026-12-14T23:30:00Z', 0],
  ])('counts ages in whole local days (%s)', (tz, instant, age) => {
    process.env.TZ = tz;
    expect(ageEnJours('14/12/2026', new Date(instant))).toBe(age);
  });
});

describe('texteRelance', () => {
  it('names the organisation, the record number, its date and the amount left', () => {
    const [l] = etatRelances(
      modulesARelancer(CATALOGUE),
      { [module1.table]: [vente('x', '02/11/2026', 150_000)] },
      PERIODE_TOUT,
      new Date(2026, 11, 14),
    ).lignes;
    expect(texteRelance(l, 'Studio Mbongui', 'FCFA')).toBe(
      'Bonjour Client x,\nStudio Mbongui vous rappelle que la fiche licence beat n° VEN-x du 02/11/2026 présente un reste à payer de 150 000 FCFA.\nMerci de régulariser dès que possible. Cordialement.',
    );
  });
});
