// Random sequences of record operations, checked against a small model of
// the store after every step, and random overlapping batches checked for the
// two properties that matter most: the chain verifies, and no record is
// without its audit entry.

import { beforeEach, expect, it } from 'vitest';
import { CATALOGUE, TABLES_MODULES, idExemple } from '../catalogue';
import {
  appliquerTombstones,
  chargerExemples,
  effacerExemples,
  enregistrerFiche,
  lireToutesFiches,
  restaurerTables,
  supprimerFiches,
} from './fiches';
import { ajouterJournal, lireJournal, verifierJournal } from './journal';
import { baseNeuve } from './outils-test';
import { lireTombstones } from './tombstones';
import type { Fiche } from './types';

beforeEach(baseNeuve);

function generateur(graine: number) {
  let a = graine >>> 0;
  const suivant = () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const entier = (n: number) => Math.floor(suivant() * n);
  return { entier, choisir: <T>(l: readonly T[]) => l[entier(l.length)], chance: (p: number) => suivant() < p };
}

const TABLES = TABLES_MODULES.slice(0, 2);
const IDS = ['a', 'b', 'c', 'ex-module1-1', 'ex-module2-2'];

interface Modele {
  version: number;
  op: string;
  exemple: boolean;
  formation: boolean;
}

/** Every ordinary record has the entry of its current version; untouched examples have their load entry. */
async function chaqueFicheASonEntree(): Promise<string[]> {
  const journal = await lireJournal();
  const entrees = new Set(journal.map((e) => e.cible + '#' + e.details));
  const chargement = journal.some((e) => e.action === 'GENERATION_EXEMPLES');
  const orphelines: string[] = [];
  for (const [table, fiches] of Object.entries(await lireToutesFiches())) {
    for (const f of fiches) {
      if (f.est_formation) continue;
      const ok =
        f.op_uuid === 'op-' + f.id ? chargement : entrees.has(`${table}:${f.id}#version=${f.version_enregistrement}`);
      if (!ok) orphelines.push(`${table}:${f.id} v${f.version_enregistrement}`);
    }
  }
  return orphelines;
}

it('keeps the store equal to its model and the chain verifiable over random sequences', async () => {
  for (let graine = 1; graine <= 10; graine++) {
    await baseNeuve();
    const g = generateur(graine);
    const modele = new Map<string, Modele>();
    const marques: string[] = [];
    const instantanes: { table: string; fiches: Fiche[]; modele: [string, Modele][] }[] = [];
    let entrees = 0;
    const cle = (t: string, id: string) => t + '|' + id;
    const marquer = (k: string) => {
      if (!marques.includes(k)) marques.push(k);
    };
    const demarquer = (k: string) => {
      if (marques.includes(k)) marques.splice(marques.indexOf(k), 1);
    };

    for (let pas = 0; pas < 40; pas++) {
      const table = g.choisir(TABLES);
      const id = g.choisir(IDS);
      const k = cle(table, id);
      const op = g.entier(9);
      const trace = `graine ${graine}, pas ${pas}, op ${op}`;
      if (op <= 2) {
        const stockee = modele.get(k);
        const rejeu = stockee && g.chance(0.3);
        const formation = g.chance(0.15);
        const valeurs: { [c: string]: unknown } = { id, n: pas };
        if (rejeu) valeurs.op_uuid = stockee.op;
        if (g.chance(0.3)) valeurs.est_exemple = false;
        const f = await enregistrerFiche(table, valeurs, 'u', formation);
        if (!rejeu) {
          modele.set(k, {
            version: (stockee?.version ?? 0) + 1,
            op: f.op_uuid,
            exemple: (valeurs.est_exemple as boolean | undefined) ?? stockee?.exemple ?? false,
            formation,
          });
          if (!formation) {
            demarquer(k);
            entrees++;
          }
        }
      } else if (op === 3) {
        const ids = IDS.filter(() => g.chance(0.4));
        await supprimerFiches(table, ids, 'u');
        for (const i of ids) {
          modele.delete(cle(table, i));
          marquer(cle(table, i));
        }
        if (ids.length) entrees++;
      } else if (op === 4) {
        await chargerExemples('u');
        for (const m of CATALOGUE) {
          m.exemples.forEach((_, n) => {
            const ki = cle(m.table, idExemple(m, n + 1));
            if (!modele.has(ki))
              modele.set(ki, { version: 1, op: 'op-' + idExemple(m, n + 1), exemple: true, formation: false });
          });
        }
        entrees++;
      } else if (op === 5) {
        await effacerExemples('u');
        for (const [ki, m] of [...modele]) if (m.exemple) modele.delete(ki);
        entrees++;
      } else if (op === 6) {
        if (instantanes.length && g.chance(0.6)) {
          const inst = g.choisir(instantanes);
          await restaurerTables({ [inst.table]: inst.fiches }, 'u');
          for (const ki of [...modele.keys()]) if (ki.startsWith(inst.table + '|')) modele.delete(ki);
          for (const [ki, m] of inst.modele) modele.set(ki, { ...m });
          entrees++;
        } else {
          const fiches = (await lireToutesFiches())[table];
          instantanes.push({
            table,
            fiches,
            modele: [...modele].filter(([ki]) => ki.startsWith(table + '|')).map(([ki, m]) => [ki, { ...m }]),
          });
        }
      } else if (op === 7) {
        const venues = [
          { table, id, deleted_at: 'd', deleted_by: 'x' },
          { table: 'inconnue', id, deleted_at: 'd', deleted_by: 'x' },
          { table: g.choisir(TABLES), id: g.choisir(IDS), deleted_at: 'd', deleted_by: 'x' },
        ];
        const n = await appliquerTombstones(venues, 'sync');
        let attendu = 0;
        for (const v of venues) {
          if (TABLES_MODULES.includes(v.table) && modele.delete(cle(v.table, v.id))) attendu++;
          marquer(cle(v.table, v.id));
        }
        expect(n, trace).toBe(attendu);
        if (n > 0) entrees++;
      } else {
        if (g.chance(0.5)) {
          await ajouterJournal('admin', 'MAJ_PARAMETRES', 'structure', 'Studio');
          entrees++;
        } else {
          await expect(enregistrerFiche(table, { id, impossible: () => 0 }, 'u'), trace).rejects.toThrow();
        }
      }

      const stockees = await lireToutesFiches();
      const vues = new Map<string, Modele>();
      for (const [t, fiches] of Object.entries(stockees)) {
        for (const f of fiches)
          vues.set(cle(t, f.id), {
            version: f.version_enregistrement,
            op: f.op_uuid,
            exemple: f.est_exemple,
            formation: f.est_formation,
          });
      }
      expect(Object.fromEntries(vues), trace).toEqual(Object.fromEntries(modele));
      expect(
        (await lireTombstones()).map((t) => cle(t.table, t.id)),
        trace,
      ).toEqual(marques);
      expect(await verifierJournal(), trace).toEqual({ intact: true, total: entrees });
      expect(await chaqueFicheASonEntree(), trace).toEqual([]);
    }
  }
}, 60_000);

it('keeps the chain verifiable and every record audited when operations overlap', async () => {
  for (let graine = 100; graine < 106; graine++) {
    await baseNeuve();
    const g = generateur(graine);
    for (let lot = 0; lot < 8; lot++) {
      const travaux: Promise<unknown>[] = [];
      const taille = 2 + g.entier(5);
      for (let i = 0; i < taille; i++) {
        const table = g.choisir(TABLES);
        const id = g.choisir(IDS);
        const op = g.entier(7);
        if (op <= 2) travaux.push(enregistrerFiche(table, { id, lot }, 'u', g.chance(0.1)));
        else if (op === 3) travaux.push(supprimerFiches(table, [id, g.choisir(IDS)], 'u'));
        else if (op === 4) travaux.push(g.chance(0.5) ? chargerExemples('u') : effacerExemples('u'));
        else if (op === 5) travaux.push(appliquerTombstones([{ table, id, deleted_at: 'd', deleted_by: 'x' }], 'sync'));
        else travaux.push(ajouterJournal('admin', 'ACTE', 'lot' + lot, String(i)));
      }
      await Promise.all(travaux);
      const trace = `graine ${graine}, lot ${lot}`;
      expect((await verifierJournal()).intact, trace).toBe(true);
      expect(await chaqueFicheASonEntree(), trace).toEqual([]);
    }
  }
}, 60_000);
