// The period filter of a module's list, on the module's main date, and the
// line the list report prints under its title (period, status, search).

import {
  NOMS_MOIS,
  champParCle,
  validerDate,
  type FieldDescriptor,
  type ModuleDescriptor,
  type ValeursFiche,
} from '../catalogue';

export type PeriodeListe =
  { genre: 'tout' } | { genre: 'mois' } | { genre: 'mois-precedent' } | { genre: 'plage'; du: string; au: string };

export const PERIODE_TOUT: PeriodeListe = { genre: 'tout' };

/** The module's main date: the date field of its default sort, else its first date field. */
export function champDatePrincipal(module: ModuleDescriptor): FieldDescriptor | undefined {
  const tri = champParCle(module, module.triDefaut.colonne);
  return tri?.type === 'date' ? tri : module.champs.find((c) => c.type === 'date');
}

const iso = (jjmmaaaa: string): string | null => {
  const r = validerDate(jjmmaaaa.trim());
  return r.valide ? r.iso! : null;
};

function moisDe(aujourdhui: Date, decalage: number): { annee: number; mois: number } {
  const d = new Date(aujourdhui.getFullYear(), aujourdhui.getMonth() + decalage, 1);
  return { annee: d.getFullYear(), mois: d.getMonth() + 1 };
}

/** First and last days (AAAA-MM-JJ) of the period; an absent or unreadable bound is open. */
export function bornesPeriode(p: PeriodeListe, aujourdhui: Date): { du: string | null; au: string | null } | null {
  if (p.genre === 'tout') return null;
  if (p.genre === 'plage') return { du: iso(p.du), au: iso(p.au) };
  const { annee, mois } = moisDe(aujourdhui, p.genre === 'mois' ? 0 : -1);
  const debut = annee + '-' + String(mois).padStart(2, '0');
  return { du: debut + '-01', au: debut + '-31' };
}

/** The records whose main date lies in the period (all of them for "tout"). */
export function filtrerPeriode(
  module: ModuleDescriptor,
  fiches: readonly ValeursFiche[],
  p: PeriodeListe | undefined,
  aujourdhui: Date = new Date(),
): readonly ValeursFiche[] {
  const bornes = p ? bornesPeriode(p, aujourdhui) : null;
  const champ = champDatePrincipal(module);
  if (!bornes || !champ || (bornes.du === null && bornes.au === null)) return fiches;
  return fiches.filter((f) => {
    const d = iso(String(f[champ.cle] ?? ''));
    if (d === null) return false;
    return (bornes.du === null || d >= bornes.du) && (bornes.au === null || d <= bornes.au);
  });
}

/** "Période : novembre 2026 (Date commande)", or the empty text for every date. */
export function libellePeriode(
  module: ModuleDescriptor,
  p: PeriodeListe | undefined,
  aujourdhui: Date = new Date(),
): string {
  const champ = champDatePrincipal(module);
  if (!p || p.genre === 'tout' || !champ) return '';
  let texte: string;
  if (p.genre === 'plage') {
    const du = iso(p.du) ? p.du.trim() : '';
    const au = iso(p.au) ? p.au.trim() : '';
    if (!du && !au) return '';
    texte = du && au ? 'du ' + du + ' au ' + au : du ? 'à partir du ' + du : "jusqu'au " + au;
  } else {
    const { annee, mois } = moisDe(aujourdhui, p.genre === 'mois' ? 0 : -1);
    texte = NOMS_MOIS[mois - 1] + ' ' + annee;
  }
  return 'Période : ' + texte + ' (' + champ.libelle + ')';
}

/** The line under the list report's title: period, status filter and search, joined by " · ". */
export function sousTitreListe(
  module: ModuleDescriptor,
  c: { recherche: string; filtreStatut: string; periode?: PeriodeListe },
  tous: string,
  aujourdhui: Date = new Date(),
): string {
  const statut = module.champs.find((x) => x.type === 'statut');
  return [
    libellePeriode(module, c.periode, aujourdhui),
    statut && c.filtreStatut !== tous ? statut.libelle + ' : ' + c.filtreStatut : '',
    c.recherche.trim() ? 'Recherche : « ' + c.recherche.trim() + ' »' : '',
  ]
    .filter((t) => t !== '')
    .join(' · ');
}
