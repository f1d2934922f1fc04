import type { Browser, Page } from '@playwright/test';
import { mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  creerProprietaire,
  expect,
  startHost,
  stopHost,
  test,
  type RunningHost,
  lireTable,
  ecrireLignes,
} from './fixtures';

// Two installations of the program (two hosts, each with its own HOME and
// its own store), driven as their owners would.

const TABLES = [
  'ventes_licences_beats',
  'catalogue_instrumentales',
  'sessions_enregistrement',
  'artistes_partenaires',
  'caisse_beatmaking',
];

async function cinqTables(page: Page) {
  const tables: Record<string, any[]> = {};
  for (const t of TABLES) tables[t] = await lireTable(page, t);
  return tables;
}

async function installer(
  browser: Browser,
  host: RunningHost,
  identifiant: string,
  exemples: boolean,
  ecran = 'Paramètres',
): Promise<Page> {
  const page = await (
    await browser.newContext({ baseURL: host.url, viewport: { width: 1280, height: 800 } })
  ).newPage();
  await creerProprietaire(page, { identifiant, titre: /^Tableau de bord — /, exemples });
  if (ecran === 'Paramètres') await page.getByRole('button', { name: 'Paramètres' }).click();
  else
    await page.getByRole('navigation', { name: 'Navigation principale' }).getByRole('button', { name: ecran }).click();
  return page;
}

/** Exports a sync package from the team screen and gives its path. */
async function exporterPaquet(page: Page, host: RunningHost, suppressions: number): Promise<string> {
  const dossier = join(host.home, 'Documents', 'VORELA Kadenzo');
  const paquets = () => readdirSync(dossier).filter((n) => /^sync-kdz-\d{13}\.json$/.test(n));
  const avant = new Set(paquets());
  await page.getByRole('button', { name: 'Exporter paquet sync (.json)' }).click();
  // The message line may still show the previous export: wait for the new file, then its message.
  await expect.poll(() => paquets().filter((n) => !avant.has(n)).length).toBe(1);
  const chemin = join(
    dossier,
    paquets().find((n) => !avant.has(n))!,
  );
  await expect(
    page.getByText(
      'Paquet de synchronisation exporté (incluant ' +
        suppressions +
        ' suppression(s)). Fichier enregistré dans : ' +
        chemin,
    ),
  ).toBeVisible();
  return chemin;
}

async function importerPaquet(page: Page, chemin: string, message: string, question?: string) {
  await page.getByLabel('Importer paquet sync (.json)').setInputFiles(chemin);
  if (question) {
    // Deletions of more than a tenth of a module are asked about first.
    const dialogue = page.getByRole('alertdialog', { name: 'Suppressions du paquet de synchronisation' });
    await expect(dialogue).toContainText(question);
    await dialogue.getByRole('button', { name: 'Supprimer et importer' }).click();
  }
  await expect(page.getByText(message)).toBeVisible();
}

let a: RunningHost;
let b: RunningHost;
test.beforeAll(async () => {
  [a, b] = await Promise.all([startHost(), startHost()]);
});
test.afterAll(async () => {
  await Promise.all([stopHost(a), stopHost(b)]);
});

test('a backup made on A restores on B: five tables and settings identical, B’s accounts untouched', async ({
  browser,
}) => {
  test.setTimeout(120_000);
  const pageA = await installer(browser, a, 'patronA', true);
  await pageA.getByLabel('Entreprise *').fill('Studio A Brazza');
  await pageA.getByRole('button', { name: "Enregistrer l'identité" }).click();
  await expect(pageA.getByText('Identité et préférences documentaires enregistrées.')).toBeVisible();

  await pageA.getByRole('button', { name: 'Exporter sauvegarde AES-256-GCM' }).click();
  const dialogueA = pageA.getByRole('dialog', { name: 'Sauvegarde chiffrée AES-256-GCM' });
  await expect(dialogueA.getByRole('heading')).toHaveText('Exporter une sauvegarde chiffrée');
  await dialogueA.getByLabel('Phrase secrète *').fill('court');
  await dialogueA.getByRole('button', { name: 'Chiffrer et enregistrer' }).click();
  await expect(dialogueA.getByRole('alert')).toHaveText('La phrase secrète doit contenir au moins 6 caractères.');
  await pageA.screenshot({ path: test.info().outputPath('dialogue-sauvegarde.png') });
  await dialogueA.getByLabel('Phrase secrète *').fill('Studio-Brazza-2026');
  await dialogueA.getByRole('button', { name: 'Chiffrer et enregistrer' }).click();
  await expect(dialogueA).toBeHidden({ timeout: 20_000 });
  const dossier = join(a.home, 'Documents', 'VORELA Kadenzo');
  const [nom] = readdirSync(dossier);
  expect(nom).toMatch(/^kdz-sauvegarde-\d{13}\.vorela\.json$/);
  await expect(
    pageA.getByText('Sauvegarde chiffrée AES-256-GCM créée. Fichier enregistré dans : ' + join(dossier, nom)),
  ).toBeVisible();

  const pageB = await installer(browser, b, 'patronB', false);
  const comptesB = await lireTable(pageB, 'comptes');
  const avant = await cinqTables(pageB);

  // One character off: refused, nothing changes, the dialog stays open.
  await pageB.getByLabel('Restaurer sauvegarde').setInputFiles(join(dossier, nom));
  const dialogueB = pageB.getByRole('dialog', { name: 'Sauvegarde chiffrée AES-256-GCM' });
  await expect(dialogueB.getByRole('heading')).toHaveText('Restaurer une sauvegarde chiffrée');
  await dialogueB.getByLabel('Phrase secrète *').fill('Studio-Brazza-2027');
  await dialogueB.getByRole('button', { name: 'Déchiffrer et restaurer' }).click();
  await expect(dialogueB.getByRole('alert')).toHaveText(
    'Phrase secrète incorrecte ou fichier de sauvegarde invalide.',
    { timeout: 20_000 },
  );
  expect(await cinqTables(pageB)).toEqual(avant);

  await dialogueB.getByLabel('Phrase secrète *').fill('Studio-Brazza-2026');
  await dialogueB.getByRole('button', { name: 'Déchiffrer et restaurer' }).click();
  await expect(pageB.getByText('Sauvegarde restaurée : 5 module(s), 15 fiche(s).')).toBeVisible({ timeout: 20_000 });
  await expect(dialogueB).toBeHidden();
  await expect(pageB.getByLabel('Entreprise *')).toHaveValue('Studio A Brazza');

  expect(await cinqTables(pageB)).toEqual(await cinqTables(pageA));
  expect((await lireTable(pageB, 'parametres', 'structure')).valeur).toEqual(
    (await lireTable(pageA, 'parametres', 'structure')).valeur,
  );
  expect(await lireTable(pageB, 'comptes')).toEqual(comptesB);
  const journalB = await lireTable(pageB, 'journal');
  expect(journalB.filter((e: any) => e.action === 'RESTAURATION_SAUVEGARDE').map((e: any) => e.details)).toEqual([
    'tables=5;lignes=15',
  ]);
});

test('sync packages between two installations: records, deletions and conflicts', async ({ browser }) => {
  test.setTimeout(120_000);
  const pageA = await installer(browser, a, 'patronA', true, 'Équipe');
  const pageB = await installer(browser, b, 'patronB', false, 'Équipe');
  mkdirSync(join(a.home, 'Documents', 'VORELA Kadenzo'), { recursive: true });

  // A's records reach B with their ids, versions and operation ids.
  let chemin = await exporterPaquet(pageA, a, 0);
  await importerPaquet(
    pageB,
    chemin,
    'Synchronisation : 15 ajouté(s), 0 mis à jour, 0 supprimé(s), 0 conflit(s) à arbitrer.',
  );
  expect(await cinqTables(pageB)).toEqual(await cinqTables(pageA));

  // The same sale edited on both sides to version 3 with different amounts; a deletion on A.
  const [vente] = (await lireTable(pageA, 'ventes_licences_beats')).filter((f: any) => f.id === 'ex-module1-1');
  await ecrireLignes(pageA, 'ventes_licences_beats', [
    { ...vente, version_enregistrement: 3, prix_unitaire: 70000, modifie_le: '2026-12-01T10:00:00.000Z' },
  ]);
  await ecrireLignes(pageB, 'ventes_licences_beats', [
    { ...vente, version_enregistrement: 3, prix_unitaire: 90000, modifie_le: '2026-12-02T10:00:00.000Z' },
  ]);
  await supprimerSurA(pageA, 'KDZ-LIC-002');
  chemin = await exporterPaquet(pageA, a, 1);
  await importerPaquet(
    pageB,
    chemin,
    'Synchronisation : 0 ajouté(s), 0 mis à jour, 1 supprimé(s), 1 conflit(s) à arbitrer.',
    'Ce paquet supprimerait 1 fiche(s) de cet appareil : 1 sur 3 dans « Ventes & Licences ». Continuer l’import ?',
  );
  expect((await lireTable(pageB, 'ventes_licences_beats')).map((f: any) => f.id)).toEqual([
    'ex-module1-1',
    'ex-module1-3',
  ]);

  const modale = pageB.getByRole('dialog', { name: 'Résolution de conflit de synchronisation' });
  await expect(modale.getByRole('heading')).toHaveText('Conflit de synchronisation (1 restant)');
  await expect(modale).toContainText('Conflit paquet local (.json)');
  await expect(modale.locator('tr[data-differe] th')).toHaveText(['Tarif unitaire']);
  await expect(modale.locator('tr[data-differe] td')).toHaveText(['90 000 FCFA', '70 000 FCFA']);
  await modale.screenshot({ path: test.info().outputPath('conflit-paquet.png') });
  await modale.getByRole('button', { name: 'Garder ma version locale' }).click();
  await expect(modale).toBeHidden();
  await expect(pageB.getByText('Conflit résolu sur ex-module1 (version locale conservée).')).toBeVisible();
  const resolue = await lireTable(pageB, 'ventes_licences_beats', 'ex-module1-1');
  expect([resolue.version_enregistrement, resolue.prix_unitaire]).toEqual([4, 90000]);
  expect(resolue.op_uuid).not.toBe(vente.op_uuid);
  const entree = (await lireTable(pageB, 'journal')).find((e: any) => e.action === 'CONFLIT_RESOLU_LOCAL');
  expect([entree.cible, entree.details]).toEqual(['ventes_licences_beats:ex-module1-1', 'version=4']);

  // Three conflicts put off: nothing written on B.
  for (const [table, id] of [
    ['catalogue_instrumentales', 'ex-module2-1'],
    ['sessions_enregistrement', 'ex-module3-1'],
    ['artistes_partenaires', 'ex-module4-1'],
  ]) {
    const f = await lireTable(pageA, table, id);
    await ecrireLignes(pageA, table, [{ ...f, version_enregistrement: 5, observations: 'Version A' }]);
    await ecrireLignes(pageB, table, [{ ...f, version_enregistrement: 5, observations: 'Version B' }]);
  }
  const avant = await cinqTables(pageB);
  const journal = (await lireTable(pageB, 'journal')).length;
  chemin = await exporterPaquet(pageA, a, 1);
  await importerPaquet(
    pageB,
    chemin,
    'Synchronisation : 0 ajouté(s), 0 mis à jour, 0 supprimé(s), 3 conflit(s) à arbitrer.',
  );
  await expect(modale.getByRole('heading')).toHaveText('Conflit de synchronisation (3 restants)');
  await modale.getByRole('button', { name: 'Reporter' }).click();
  await expect(modale).toBeHidden();
  expect(await cinqTables(pageB)).toEqual(avant);
  expect((await lireTable(pageB, 'journal')).length).toBe(journal);
});

/** Deletes a sale through its list, as the owner would, then comes back to the team screen. */
async function supprimerSurA(page: Page, numero: string) {
  const navigation = page.getByRole('navigation', { name: 'Navigation principale' });
  await navigation.getByRole('button', { name: /^Ventes d'instrumentales/ }).click();
  await page.getByLabel('Sélectionner ' + numero).check();
  await page.getByRole('button', { name: 'Supprimer (1)' }).click();
  await page
    .getByRole('dialog', { name: 'Confirmer la suppression' })
    .getByRole('button', { name: 'Confirmer la suppression' })
    .click();
  await expect(page.getByText('1 élément(s) supprimé(s) définitivement.')).toBeVisible();
  await navigation.getByRole('button', { name: 'Équipe' }).click();
}

test('a crafted iteration count is refused at once; a restore stops on "Annuler" and the PIN unlock works right after', async ({
  browser,
}) => {
  test.setTimeout(120_000);
  const page = await installer(browser, a, 'patronC', true);
  await page.getByRole('button', { name: 'Exporter sauvegarde AES-256-GCM' }).click();
  const dialogue = page.getByRole('dialog', { name: 'Sauvegarde chiffrée AES-256-GCM' });
  await dialogue.getByLabel('Phrase secrète *').fill('Studio-Annule-2026');
  await dialogue.getByRole('button', { name: 'Chiffrer et enregistrer' }).click();
  await expect(dialogue).toBeHidden({ timeout: 30_000 });
  const message =
    (await page.getByText(/^Sauvegarde chiffrée AES-256-GCM créée\. Fichier enregistré dans : /).textContent()) ?? '';
  const valide = message.replace(/^.*Fichier enregistré dans : /, '');
  const hostile = join(a.home, 'hostile.vorela.json');
  writeFileSync(hostile, readFileSync(valide, 'utf-8').replace('"iterations": 600000', '"iterations": 4294967295'));
  const avant = await cinqTables(page);

  // 4294967295 iterations: refused before any derivation.
  await page.getByLabel('Restaurer sauvegarde').setInputFiles(hostile);
  await dialogue.getByLabel('Phrase secrète *').fill('Studio-Annule-2026');
  await dialogue.getByRole('button', { name: 'Déchiffrer et restaurer' }).click();
  await expect(dialogue.getByRole('alert')).toHaveText('Phrase secrète incorrecte ou fichier de sauvegarde invalide.', {
    timeout: 3_000,
  });
  await dialogue.getByRole('button', { name: 'Annuler' }).click();
  await expect(dialogue).toBeHidden();

  // A valid file: "Annuler" during the derivation closes the dialog and restores nothing.
  await page.getByLabel('Restaurer sauvegarde').setInputFiles(valide);
  await dialogue.getByLabel('Phrase secrète *').fill('Studio-Annule-2026');
  await dialogue.getByRole('button', { name: 'Déchiffrer et restaurer' }).click();
  await expect(dialogue.getByRole('status')).toHaveText('Déchiffrement…');
  await dialogue.getByRole('button', { name: 'Annuler' }).click();
  await expect(dialogue).toBeHidden();

  // The PIN unlock right after is not held up behind the stopped derivation.
  await page.getByRole('button', { name: 'Verrouiller la session' }).first().click();
  const compte = page.getByLabel('Compte *');
  // The only account of this installation: already chosen in a list, typed otherwise.
  if ((await compte.evaluate((e) => e.tagName)) !== 'SELECT') await compte.fill('patronC');
  await page.getByLabel('Code PIN (6 chiffres) *').fill('123456');
  const debut = Date.now();
  await page.getByRole('button', { name: "Déverrouiller l'application" }).click();
  await expect(page.getByRole('heading', { name: /^Tableau de bord — / })).toBeVisible({ timeout: 10_000 });
  test.info().annotations.push({ type: 'déverrouillage après annulation', description: `${Date.now() - debut} ms` });
  await page.waitForTimeout(500);
  expect(await cinqTables(page)).toEqual(avant);
  expect((await lireTable(page, 'journal')).filter((e: any) => e.action === 'RESTAURATION_SAUVEGARDE')).toEqual([]);
});
