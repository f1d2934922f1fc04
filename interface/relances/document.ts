// The "État des impayés" A4 document of the reminders list.

import { NOMS_MOIS, dateVersFr, formaterMontant } from '../catalogue';
import type { DocumentRequest } from '../documents';
import type { OrganisationSettings } from '../store';
import type { PeriodeListe } from '../workspace';
import type { EtatRelances } from './calcul';

/** "Période : novembre 2026", "Période : du 01/11/2026 au 30/11/2026", or "Toutes les dates". */
export function libellePeriodeRelances(p: PeriodeListe, aujourdhui: Date): string {
  if (p.genre === 'tout') return 'Toutes les dates';
  if (p.genre === 'plage') {
    if (!p.du && !p.au) return 'Toutes les dates';
    return (
      'Période : ' + (p.du && p.au ? 'du ' + p.du + ' au ' + p.au : p.du ? 'à partir du ' + p.du : "jusqu'au " + p.au)
    );
  }
  const d = new Date(aujourdhui.getFullYear(), aujourdhui.getMonth() + (p.genre === 'mois' ? 0 : -1), 1);
  return 'Période : ' + NOMS_MOIS[d.getMonth()] + ' ' + d.getFullYear();
}

export function requeteEtatImpayes(
  etat: EtatRelances,
  periode: PeriodeListe,
  structure: OrganisationSettings,
  devise: string,
  aujourdhui: Date,
): DocumentRequest {
  const parModule = etat.totaux
    .filter((t) => t.nombre > 0)
    .map((t) => (t.module.nomCourt ?? t.module.nom) + ' : ' + formaterMontant(t.total, devise))
    .join(' · ');
  return {
    titre: 'État des impayés',
    sousTitre: [libellePeriodeRelances(periode, aujourdhui), parModule].filter((t) => t !== '').join(' · '),
    dateDocument: dateVersFr(aujourdhui),
    structure,
    entetes: ['Client / artiste', 'Module', 'N°', 'Date', 'Reste à recouvrer', 'Âge (jours)'],
    lignes: etat.lignes.map((l) => [
      l.client || '—',
      l.module.nomCourt ?? l.module.nom,
      l.numero,
      l.date || '—',
      formaterMontant(l.reste, devise),
      l.age === null ? '—' : String(l.age),
    ]),
    ligneTotaux: ['Total (' + etat.lignes.length + ')', '', '', '', formaterMontant(etat.total, devise), ''],
    alignements: ['left', 'left', 'left', 'center', 'right', 'right'],
    largeursColonnes: ['26%', '16%', '16%', '13%', '17%', '12%'],
    signable: true,
    orientation: 'portrait',
  };
}
