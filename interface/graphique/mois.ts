// Monthly buckets of a module's main amount for the month chart: the last
// twelve months up to the current one, each with the same month a year
// earlier. Pure: no DOM, no store.

import {
  NOMS_MOIS,
  validerDate,
  type IndicatorDescriptor,
  type ModuleDescriptor,
  type ValeursFiche,
} from '../catalogue';
import { champDatePrincipal } from '../workspace';

const MOIS_COURTS = ['janv.', 'févr.', 'mars', 'avr.', 'mai', 'juin', 'juil.', 'août', 'sept.', 'oct.', 'nov.', 'déc.'];

export interface MoisGraphique {
  /** "AAAA-MM". */
  cle: string;
  annee: number;
  /** 1 to 12. */
  mois: number;
  /** "déc." */
  court: string;
  /** "décembre 2026" */
  long: string;
  montant: number;
  /** The same month a year earlier. */
  anPasse: number;
}

export interface SerieMois {
  /** The amount key figure charted ("Total total contrat"). */
  libelle: string;
  /** Oldest first; the last is the current month. */
  mois: MoisGraphique[];
  /** Change of the current month against the same month a year earlier, in %; null when that was 0. */
  variation: number | null;
}

/** The module's main amount: its first key figure in money (its rule leaves "Annulée" apart). */
export function indicateurPrincipal(module: ModuleDescriptor): IndicatorDescriptor | undefined {
  return module.indicateurs.find((i) => i.estMontant === true);
}

const cleMois = (annee: number, mois: number) => annee + '-' + String(mois).padStart(2, '0');

/**
 * The chart's series of `module` over `fiches`: twelve months (or `nombre`)
 * ending with the month of `aujourdhui` in the device's time zone, each
 * summed by the amount key figure's own rule over the records whose main
 * date falls in it. Null for a module without an amount key figure or a
 * main date. Records without a readable date are left out.
 */
export function serieMois(
  module: ModuleDescriptor,
  fiches: readonly ValeursFiche[],
  aujourdhui: Date,
  nombre = 12,
): SerieMois | null {
  const indicateur = indicateurPrincipal(module);
  const champ = champDatePrincipal(module);
  if (!indicateur || !champ) return null;
  const parMois = new Map<string, ValeursFiche[]>();
  for (const f of fiches) {
    const r = validerDate(String(f[champ.cle] ?? ''));
    if (!r.valide) continue;
    const cle = r.iso!.slice(0, 7);
    const liste = parMois.get(cle);
    if (liste) liste.push(f);
    else parMois.set(cle, [f]);
  }
  const somme = (cle: string) => {
    const liste = parMois.get(cle);
    return liste ? indicateur.formule(liste) : 0;
  };
  const mois: MoisGraphique[] = [];
  for (let decalage = nombre - 1; decalage >= 0; decalage--) {
    const d = new Date(aujourdhui.getFullYear(), aujourdhui.getMonth() - decalage, 1);
    const annee = d.getFullYear();
    const m = d.getMonth() + 1;
    mois.push({
      cle: cleMois(annee, m),
      annee,
      mois: m,
      court: MOIS_COURTS[m - 1],
      long: NOMS_MOIS[m - 1] + ' ' + annee,
      montant: somme(cleMois(annee, m)),
      anPasse: somme(cleMois(annee - 1, m)),
    });
  }
  const courant = mois[mois.length - 1];
  const variation =
    courant.anPasse === 0 ? null : Math.round(((courant.montant - courant.anPasse) / Math.abs(courant.anPasse)) * 100);
  return { libelle: indicateur.libelle, mois, variation };
}

/** A rounded top of the value axis: 1, 2, 2.5 or 5 times a power of ten, at least the largest value. */
export function echelleHaute(max: number): number {
  if (!(max > 0)) return 1;
  const puissance = 10 ** Math.floor(Math.log10(max));
  for (const f of [1, 2, 2.5, 5, 10]) if (f * puissance >= max) return f * puissance;
  return 10 * puissance;
}

/** "1,2 M", "350 k", "900": a short amount for the axis. */
export function montantCourt(v: number): string {
  const fr = (x: number) => String(Math.round(x * 10) / 10).replace('.', ',');
  if (Math.abs(v) >= 1e9) return fr(v / 1e9) + ' Md';
  if (Math.abs(v) >= 1e6) return fr(v / 1e6) + ' M';
  if (Math.abs(v) >= 1e3) return fr(v / 1e3) + ' k';
  return String(Math.round(v));
}
