import { beforeEach, describe, expect, it } from 'vitest';
import { module1, module2, TABLES_MODULES } from '../catalogue';
import {
  chargerExemples,
  ecrireMeta,
  enregistrerFiche,
  enregistrerNouvellesFiches,
  initialiserAppareil,
  lireJournal,
  restaurerCopie,
  structureParDefaut,
  supprimerFiches,
  verifierJournal,
  VERSION_BASE,
} from '../store';
import { baseNeuve, ecrireBrut, tout } from '../store/outils-test';
import { lireContenuCopie, texteCopieDuMagasin } from './contenu';
import { restaurerTexteCopie } from './lecture';

const TABLES = [...TABLES_MODULES, 'comptes', 'formation', 'meta', 'parametres'];
const parId = (a: any, b: any) => String(a.id ?? a.cle).localeCompare(String(b.id ?? b.cle));

async function etat(): Promise<Record<string, unknown[]>> {
  const e: Record<string, unknown[]> = {};
  for (const t of TABLES) e[t] = (await tout(t)).sort(parId);
  return e;
}

// A studio's device: owner, examples, new, edited and deleted records,
// invitations, a training result, and enough sales to span several reads.
async function peupler(ventes = 1200): Promise<void> {
  const proprietaire = {
    id: 'c1',
    identifiant: 'Awa',
    nom_affiche: 'Awa',
    nom_complet: 'Awa K.',
    role: 'proprietaire',
    sel_hex: '00',
    pin_hash_hex: '11',
    actif: true,
    cree_le: 'x',
  };
  await initialiserAppareil(proprietaire, { ...structureParDefaut(), nomOrganisme: 'Studio Élan' });
  await chargerExemples('Awa');
  await enregistrerNouvellesFiches(
    module1.table,
    Array.from({ length: ventes }, (_, i) => ({ nom_artiste: 'Artiste « ' + i + ' »' })),
    'Awa',
  );
  const f = await enregistrerFiche(module2.table, { titre_beat: 'Nuit à Pointe-Noire' }, 'Awa');
  await enregistrerFiche(module2.table, { ...f, op_uuid: '', titre_beat: 'Nuit à Brazza' }, 'Awa');
  await supprimerFiches(module1.table, ['ex-module1-1'], 'Awa');
  await ecrireMeta('invitations_equipe', [{ code: '123456', identifiant: 'ben' }]);
  await ecrireBrut('formation', { id: 'r1', apprenant_id: 'c1', module_id: 'module1', etat: 'reussi' });
}

async function texteDeCopie(): Promise<string> {
  const morceaux: string[] = [];
  const decodeur = new TextDecoder();
  for (const m of (await texteCopieDuMagasin(new Date('2026-12-14T12:00:00.000Z'))).morceaux)
    morceaux.push(decodeur.decode(await m.arrayBuffer()));
  return morceaux.join('');
}

beforeEach(baseNeuve);

// Both ways back: the payload in memory, and the text cut and written run by run.
const morceler = (t: string) => t.match(/[^]{1,50000}/g) ?? [];
const RESTAURATIONS: [string, typeof restaurerCopie][] = [
  ['in memory', restaurerCopie],
  ['as the text is cut', (p, u, n) => restaurerTexteCopie(morceler(JSON.stringify(p)), u, n)],
];

describe.each(RESTAURATIONS)('automatic copies of the store, restored %s', (_, restaurerCopie) => {
  it('bring an emptied device back exactly, with a journal that still verifies', async () => {
    await peupler();
    const avant = await etat();
    const journalAvant = await lireJournal();
    const texte = await texteDeCopie();
    const payload = lireContenuCopie([texte.slice(0, 1000), texte.slice(1000)]) as Record<string, unknown>;
    // The backup payload's members first, in its order.
    expect(Object.keys(payload).slice(0, 3)).toEqual(['application', 'exporte_le', 'structure']);
    expect((await texteCopieDuMagasin()).fiches).toEqual({
      module1: 1202,
      module2: 4,
      module3: 3,
      module4: 3,
      module5: 3,
    });

    await baseNeuve();
    const r = await restaurerCopie(payload, 'proprietaire', 'copie-1797249600000-0123abcd.json');
    expect(r.lignesRestaurees).toBe(1215);
    expect(r.comptes.map((c) => c.identifiant)).toEqual(['Awa']);
    expect(await etat()).toEqual(avant);
    const journal = await lireJournal();
    expect(journal.slice(0, -1)).toEqual(journalAvant);
    expect(journal.at(-1)).toMatchObject({
      utilisateur: 'proprietaire',
      action: 'RESTAURATION_COPIE_AUTO',
      cible: 'copie-1797249600000-0123abcd.json',
      details: 'tables=5;lignes=1215',
    });
    expect(await verifierJournal()).toEqual({ intact: true, total: journalAvant.length + 1 });
  });

  it('keep the device’s own journal when it continues the copy’s', async () => {
    await peupler(10);
    const payload = JSON.parse(await texteDeCopie());
    await enregistrerFiche(module2.table, { titre_beat: 'Après la copie' }, 'Awa');
    const longueur = (await lireJournal()).length;
    await restaurerCopie(payload, 'Awa', 'copie-1797249600000-0123abcd.json');
    expect((await lireJournal()).length).toBe(longueur + 1);
    expect((await verifierJournal()).intact).toBe(true);
    expect((await tout(module2.table)).some((f: any) => f.titre_beat === 'Après la copie')).toBe(false);
  });

  it.each([
    ['not a copy', (p: any) => (p.application = 'autre')],
    ['a newer schema', (p: any) => (p.version_base = VERSION_BASE + 1)],
    ['a module table missing', (p: any) => delete p[module2.table]],
    ['an account without id', (p: any) => p.comptes.push({ identifiant: 'x' })],
    ['a meta row without key', (p: any) => p.meta.push({ valeur: 1 })],
    ['a broken journal chain', (p: any) => (p.journal[1].details = 'falsifié')],
  ])('refuse %s and change nothing', async (_cas, abimer) => {
    await peupler(10);
    const payload = JSON.parse(await texteDeCopie());
    abimer(payload);
    await enregistrerFiche(module2.table, { titre_beat: 'Reste en place' }, 'Awa');
    const avant = await etat();
    const journal = await lireJournal();
    await expect(restaurerCopie(payload, 'Awa', 'copie-1797249600000-0123abcd.json')).rejects.toThrow(
      /Copie|Sauvegarde/,
    );
    expect(await etat()).toEqual(avant);
    expect(await lireJournal()).toEqual(journal);
  });
});

it('restores a copy text of another layout through a whole parse', async () => {
  await peupler(10);
  const avant = await etat();
  const texte = JSON.stringify(JSON.parse(await texteDeCopie()), null, 1);
  await baseNeuve();
  const r = await restaurerTexteCopie(morceler(texte), 'proprietaire', 'copie-1797249600000-0123abcd.json');
  expect(r.lignesRestaurees).toBe(25);
  expect(await etat()).toEqual(avant);
});
