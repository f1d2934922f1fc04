// An independent reader and writer: Python's csv module reads what the
// export writes, and writes comma-separated files the import takes back.

import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import { CATALOGUE, evaluerChampsCalcules, module1, type ModuleDescriptor, type ValeursFiche } from '../catalogue';
import { preparerImport, protegerFormule, texteCsv } from '.';

const dossier = mkdtempSync(join(tmpdir(), 'vorela-csv-python-'));
afterAll(() => rmSync(dossier, { recursive: true, force: true }));

const python = (script: string, ...args: string[]) =>
  execFileSync('python3', ['-c', script, ...args], { encoding: 'utf8' });

const LIRE = `
import csv, json, sys
lus = []
for chemin in sys.argv[1:]:
    with open(chemin, newline='', encoding='utf-8-sig') as f:
        lus.append(list(csv.reader(f, delimiter=';')))
print(json.dumps(lus))
`;

const ECRIRE = `
import csv, json, sys
rows = json.load(open(sys.argv[1], encoding='utf-8'))
with open(sys.argv[2], 'w', newline='', encoding='utf-8') as f:
    csv.writer(f).writerows(rows)
`;

/** The examples of a module plus a record whose texts hold every character that needs quoting. */
function fichesDe(module: ModuleDescriptor): ValeursFiche[] {
  const exemples = module.exemples.map((e) => evaluerChampsCalcules(module, { ...e }));
  const difficile: ValeursFiche = { ...exemples[0] };
  for (const c of module.champs) {
    if (c.type === 'texte' || c.type === 'textarea')
      difficile[c.cle] = `« ${c.cle} » ; "cité", suite\r\nligne 2\nligne 3`;
  }
  return [...exemples, difficile];
}

const texteCellule = (v: unknown) => (v === undefined || v === null ? '' : String(v));

describe("Python's csv module", () => {
  it('reads the export of every module into the cells the records hold', () => {
    const fichiers = CATALOGUE.map((module) => {
      const fichier = join(dossier, module.id + '.csv');
      writeFileSync(fichier, texteCsv(module, fichesDe(module)), 'utf8');
      return fichier;
    });
    const lues: string[][][] = JSON.parse(python(LIRE, ...fichiers));
    expect(lues).toEqual(
      CATALOGUE.map((module) => [
        module.champs.map((c) => c.libelle),
        ...fichesDe(module).map((f) =>
          module.champs.map((c) => {
            const t = texteCellule(f[c.cle]);
            return typeof f[c.cle] === 'string' && c.type !== 'calcule' ? protegerFormule(t) : t;
          }),
        ),
      ]),
    );
  });

  it('writes a comma-separated file that imports into the same records', () => {
    const fiches = fichesDe(module1);
    const lignes = [
      module1.champs.map((c) => c.cle),
      ...fiches.map((f) => module1.champs.map((c) => texteCellule(f[c.cle]))),
    ];
    const json = join(dossier, 'lignes.json');
    const fichier = join(dossier, 'python.csv');
    writeFileSync(json, JSON.stringify(lignes), 'utf8');
    python(ECRIRE, json, fichier);
    const octets = readFileSync(fichier);
    expect(octets.includes(';'.charCodeAt(0))).toBe(true); // in quoted values only: the separator is ","
    const r = preparerImport(module1, new Uint8Array(octets));
    expect(r.ok && r.fiches).toEqual(
      fiches.map((f) => ({ ...f, telephone_whatsapp_client: f.telephone_whatsapp_client ?? '', est_exemple: false })),
    );
  });
});
