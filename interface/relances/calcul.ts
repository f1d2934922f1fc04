// Money owed across modules: the records still to be paid, their age, the
// totals, and the WhatsApp reminder text. Pure: no DOM, no store.

import {
  estChampMontant,
  formaterMontant,
  nombreFormule,
  validerDate,
  type FieldDescriptor,
  type ModuleDescriptor,
  type ValeursFiche,
} from '../catalogue';
import { champDatePrincipal, filtrerPeriode, referenceFiche, type PeriodeListe } from '../workspace';

const STATUT_ANNULE = 'Annulée';
const MS_JOUR = 86_400_000;

/** What a module offers to the reminders: its amount left, its client and its main date. */
export interface ModuleARelancer {
  module: ModuleDescriptor;
  reste: FieldDescriptor;
  client: FieldDescriptor | undefined;
  date: FieldDescriptor | undefined;
}

export interface LigneRelance {
  module: ModuleDescriptor;
  fiche: ValeursFiche;
  client: string;
  numero: string;
  /** The record's main date, JJ/MM/AAAA, or empty. */
  date: string;
  reste: number;
  /** Whole days from the main date to today; null without a readable date. */
  age: number | null;
}

export interface EtatRelances {
  lignes: LigneRelance[];
  /** By module id, modules without money owed included (0). */
  totaux: { module: ModuleDescriptor; total: number; nombre: number }[];
  total: number;
}

/** The modules whose records carry an amount left to pay ("reste…" money field). */
export function modulesARelancer(catalogue: readonly ModuleDescriptor[]): ModuleARelancer[] {
  const r: ModuleARelancer[] = [];
  for (const module of catalogue) {
    const reste = module.champs.find((c) => c.cle.startsWith('reste') && estChampMontant(c));
    if (!reste) continue;
    const numero = module.colonnes[0];
    const client = module.champs.find((c) => c.type === 'texte' && c.obligatoire === true && c.cle !== numero);
    r.push({ module, reste, client, date: champDatePrincipal(module) });
  }
  return r;
}

function jourUtc(d: Date): number {
  return Date.UTC(d.getFullYear(), d.getMonth(), d.getDate());
}

/** Days from a JJ/MM/AAAA date to the local day of `aujourdhui`; null when the date is not one. */
export function ageEnJours(date: string, aujourdhui: Date): number | null {
  const r = validerDate(date);
  if (!r.valide) return null;
  const [a, m, j] = r.iso!.split('-').map(Number);
  return Math.round((jourUtc(aujourdhui) - Date.UTC(a, m - 1, j)) / MS_JOUR);
}

/**
 * The records with a positive amount left whose status is not "Annulée",
 * examples and training records apart, within the period on each module's
 * main date; the oldest first (records without a date last).
 */
export function etatRelances(
  modules: readonly ModuleARelancer[],
  fichesParTable: { readonly [table: string]: readonly ValeursFiche[] },
  periode: PeriodeListe,
  aujourdhui: Date,
): EtatRelances {
  const lignes: LigneRelance[] = [];
  const totaux: EtatRelances['totaux'] = [];
  for (const m of modules) {
    const toutes = (fichesParTable[m.module.table] ?? []).filter(
      (f) => f.est_exemple !== true && f.est_formation !== true && String(f.statut ?? '') !== STATUT_ANNULE,
    );
    let total = 0;
    let nombre = 0;
    for (const fiche of filtrerPeriode(m.module, toutes, periode, aujourdhui)) {
      const reste = nombreFormule(fiche[m.reste.cle]);
      if (!(reste > 0)) continue;
      const date = m.date ? String(fiche[m.date.cle] ?? '').trim() : '';
      lignes.push({
        module: m.module,
        fiche,
        client: m.client ? String(fiche[m.client.cle] ?? '').trim() : '',
        numero: referenceFiche(m.module, fiche),
        date,
        reste,
        age: ageEnJours(date, aujourdhui),
      });
      total += reste;
      nombre++;
    }
    totaux.push({ module: m.module, total, nombre });
  }
  lignes.sort((a, b) => (b.age ?? -Infinity) - (a.age ?? -Infinity) || a.numero.localeCompare(b.numero));
  return { lignes, totaux, total: totaux.reduce((s, t) => s + t.total, 0) };
}

/** The reminder sent on WhatsApp: organisation, record number, date and amount left. */
export function texteRelance(ligne: LigneRelance, nomOrganisme: string, devise: string): string {
  const objet = ligne.module.objetCentral.toLowerCase();
  return (
    'Bonjour' +
    (ligne.client ? ' ' + ligne.client : '') +
    ',\n' +
    nomOrganisme +
    ' vous rappelle que la fiche ' +
    objet +
    ' n° ' +
    ligne.numero +
    (ligne.date ? ' du ' + ligne.date : '') +
    ' présente un reste à payer de ' +
    formaterMontant(ligne.reste, devise) +
    '.\nMerci de régulariser dès que possible. Cordialement.'
  );
}
