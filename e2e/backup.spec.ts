import type { Browser, Page } from '@playwright/test';
import { readdirSync } from 'node:fs';
import { join } from 'node:path';
import { expect, startHost, stopHost, test, type RunningHost } from './fixtures';

// Two installations of the program (two hosts, each with its own HOME and
// its own store), driven as their owners would.

const TABLES = ['ventes_licences_beats', 'catalogue_instrumentales', 'sessions_enregistrement', 'artistes_partenaires', 'caisse_beatmaking'];

/** A table or one row of the store, read straight from IndexedDB. */
async function lire(page: Page, table: string, cle?: string): Promise<any> {
  return page.evaluate(
    ([t, c]) =>
      new Promise<any>((ok, ko) => {
        const ouverture = indexedDB.open('vorela_com_vorela_kadenzo_app');
        ouverture.onerror = () => ko(ouverture.error);
        ouverture.onsuccess = () => {
          const magasin = ouverture.result.transaction(t).objectStore(t);
          const lecture = c === undefined ? magasin.getAll() : magasin.get(c);
          lecture.onsuccess = () => {
            ouverture.result.close();
            ok(lecture.result);
          };
          lecture.onerror = () => ko(lecture.error);
        };
      }),
    [table, cle] as const,
  );
}

async function cinqTables(page: Page) {
  const tables: Record<string, any[]> = {};
  for (const t of TABLES) tables[t] = await lire(page, t);
  return tables;
}

async function installer(browser: Browser, host: RunningHost, identifiant: string, exemples: boolean): Promise<Page> {
  const page = await (await browser.newContext({ baseURL: host.url })).newPage();
  await page.goto('/');
  await page.getByLabel('Identifiant du Propriétaire *').fill(identifiant);
  await page.getByLabel('Code PIN personnel (6 chiffres) *').fill('123456');
  await page.getByRole('button', { name: 'Créer le compte et démarrer' }).click();
  await expect(page.getByRole('heading', { name: /^Tableau de bord — / })).toBeVisible();
  if (exemples) {
    await page.getByRole('button', { name: 'Charger des exemples (5 modules)' }).click();
    await expect(page.locator('[data-chiffre="total"]')).toHaveText('15');
  }
  await page.getByRole('button', { name: 'Paramètres' }).click();
  return page;
}

let a: RunningHost;
let b: RunningHost;
test.beforeAll(async () => {
  [a, b] = await Promise.all([startHost(), startHost()]);
});
test.afterAll(async () => {
  await Promise.all([stopHost(a), stopHost(b)]);
});

test('a backup made on A restores on B: five tables and settings identical, B’s accounts untouched', async ({ browser }) => {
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
  await dialogueA.getByLabel('Phrase secrète *').fill('Studio-Brazza-2026');
  await dialogueA.getByRole('button', { name: 'Chiffrer et enregistrer' }).click();
  await expect(dialogueA).toBeHidden({ timeout: 20_000 });
  const dossier = join(a.home, 'Documents', 'VORELA Kadenzo');
  const [nom] = readdirSync(dossier);
  expect(nom).toMatch(/^kdz-sauvegarde-\d{13}\.vorela\.json$/);
  await expect(pageA.getByText('Sauvegarde chiffrée AES-256-GCM créée. Fichier enregistré dans : ' + join(dossier, nom))).toBeVisible();

  const pageB = await installer(browser, b, 'patronB', false);
  const comptesB = await lire(pageB, 'comptes');
  const avant = await cinqTables(pageB);

  // One character off: refused, nothing changes, the dialog stays open.
  await pageB.getByLabel('Restaurer sauvegarde').setInputFiles(join(dossier, nom));
  const dialogueB = pageB.getByRole('dialog', { name: 'Sauvegarde chiffrée AES-256-GCM' });
  await expect(dialogueB.getByRole('heading')).toHaveText('Restaurer une sauvegarde chiffrée');
  await dialogueB.getByLabel('Phrase secrète *').fill('Studio-Brazza-2027');
  await dialogueB.getByRole('button', { name: 'Déchiffrer et restaurer' }).click();
  await expect(dialogueB.getByRole('alert')).toHaveText('Phrase secrète incorrecte ou fichier de sauvegarde invalide.', { timeout: 20_000 });
  expect(await cinqTables(pageB)).toEqual(avant);

  await dialogueB.getByLabel('Phrase secrète *').fill('Studio-Brazza-2026');
  await dialogueB.getByRole('button', { name: 'Déchiffrer et restaurer' }).click();
  await expect(pageB.getByText('Sauvegarde restaurée : 5 module(s), 15 fiche(s).')).toBeVisible({ timeout: 20_000 });
  await expect(dialogueB).toBeHidden();
  await expect(pageB.getByLabel('Entreprise *')).toHaveValue('Studio A Brazza');

  expect(await cinqTables(pageB)).toEqual(await cinqTables(pageA));
  expect((await lire(pageB, 'parametres', 'structure')).valeur).toEqual((await lire(pageA, 'parametres', 'structure')).valeur);
  expect(await lire(pageB, 'comptes')).toEqual(comptesB);
  const journalB = await lire(pageB, 'journal');
  expect(journalB.filter((e: any) => e.action === 'RESTAURATION_SAUVEGARDE').map((e: any) => e.details)).toEqual(['tables=5;lignes=15']);
});
