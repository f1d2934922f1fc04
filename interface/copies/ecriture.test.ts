import { readFileSync } from 'node:fs';
import { beforeEach, describe, expect, it } from 'vitest';
import { module2 } from '../catalogue';
import { enregistrerFiche, type AuditEntry } from '../store';
import { comparerEntrees } from '../store/chaine';
import { baseNeuve, ecrireBrut, tout } from '../store/outils-test';
import { texteCopieDuMagasin } from './contenu';
import { remplirMagasinFixe } from './outils-test';

// The copy text of the fixed store, as the writer wrote it when it read the
// whole store into memory first (before it read and wrote slice by slice).
const FIXTURE = new Uint8Array(readFileSync(new URL('./fixtures/copie-magasin.json', import.meta.url)));
const INSTANT = new Date('2026-12-14T12:00:00.000Z');

const joindre = async (morceaux: Blob[]) => new Uint8Array(await new Blob(morceaux).arrayBuffer());
const texte = async () => new TextDecoder().decode(await joindre((await texteCopieDuMagasin(INSTANT)).morceaux));

beforeEach(baseNeuve);

describe('a copy written as the store is read', () => {
  it('is byte for byte the text written from the whole store in memory, with its counts', async () => {
    await remplirMagasinFixe();
    const copie = await texteCopieDuMagasin(INSTANT);
    expect(copie.morceaux.length).toBeGreaterThan(1);
    expect(await joindre(copie.morceaux)).toEqual(FIXTURE);
    // Training records left out of the counts.
    expect(copie.fiches).toEqual({ module1: 620 - 89, module2: 6, module3: 3, module4: 1, module5: 0 });
  });

  it.each([
    ['a missing instant', undefined],
    ['a number for an instant', 1796000000000],
    ['an array for an instant', ['2026']],
  ])('orders a journal with %s as a whole sort does', async (_cas, etrange) => {
    await remplirMagasinFixe();
    await ecrireBrut('journal', { id: 'j-etrange', horodatage: etrange, seq: 5, details: 'x' });
    const entrees = (await tout('journal')) as AuditEntry[];
    const journal = JSON.parse(await texte()).journal;
    expect(journal).toEqual(entrees.sort(comparerEntrees));
  });

  it('holds the state at its start: a save asked for meanwhile waits and is not in it', async () => {
    await remplirMagasinFixe();
    const copie = texte();
    const sauvegarde = enregistrerFiche(module2.table, { titre_beat: 'Pendant la copie' }, 'Awa');
    const ecrit = await copie;
    await sauvegarde;
    expect(ecrit).not.toContain('Pendant la copie');
    expect(new TextEncoder().encode(ecrit)).toEqual(FIXTURE);
    expect(await texte()).toContain('Pendant la copie');
  });
});
