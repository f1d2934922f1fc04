import type { Page } from '@playwright/test';
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { test, expect } from './fixtures';

// Official A4 documents from the module workspace, as a user makes them in
// the real program (browser mode); the saved PDFs are read back with
// Debian's poppler-utils.

const MODULE1 = "Ventes d'instrumentales, licences (MP3, WAV, Stems, Exclusivité) et livraisons";
const TABLE1 = 'ventes_licences_beats';
const racine = resolve(fileURLToPath(new URL('..', import.meta.url)));

async function demarrer(page: Page) {
  await page.goto('/');
  await page.getByLabel('Identifiant du Propriétaire *').fill('proprietaire');
  await page.getByLabel('Code PIN personnel (6 chiffres) *').fill('123456');
  await page.getByRole('button', { name: 'Créer le compte et démarrer' }).click();
  await expect(page.getByRole('heading', { name: 'Tableau de bord — Mon Entreprise' })).toBeVisible();
}

/** Writes n sales straight into the store: VEN-001 first, 435 000 FCFA each, an artist with accents and « ». */
async function semerVentes(page: Page, n: number) {
  await page.evaluate(
    ({ n, table }) =>
      new Promise<void>((ok, ko) => {
        const ouverture = indexedDB.open('vorela_com_vorela_kadenzo_app');
        ouverture.onerror = () => ko(ouverture.error);
        ouverture.onsuccess = () => {
          const tx = ouverture.result.transaction(table, 'readwrite');
          const magasin = tx.objectStore(table);
          magasin.clear();
          for (let i = 1; i <= n; i++) {
            const numero = 'VEN-' + String(i).padStart(3, '0');
            magasin.put({
              id: crypto.randomUUID(),
              op_uuid: crypto.randomUUID(),
              cree_le: new Date(Date.UTC(2026, 11, 1, 0, 0, i)).toISOString(),
              modifie_le: new Date(Date.UTC(2026, 11, 1, 0, 0, 100 - i)).toISOString(),
              version_enregistrement: 1,
              est_exemple: false,
              est_formation: false,
              numero_contrat: numero,
              date_vente: '01/12/2026',
              date_livraison: '02/12/2026',
              nom_artiste: 'Élodie « Kaya » Mbemba',
              titre_instru: 'Nuit à Brazzaville, très longue instrumentale pour un clip',
              quantite: 1,
              prix_unitaire: 435000,
              montant_total: 435000,
              montant_verse: 435000,
              reste_a_payer: 0,
              statut_vente: 'Payée & Livrée',
            });
          }
          tx.oncomplete = () => {
            ouverture.result.close();
            ok();
          };
          tx.onerror = () => ko(tx.error);
        };
      }),
    { n, table: TABLE1 },
  );
}

async function ouvrirModule1(page: Page) {
  await page.getByRole('navigation', { name: 'Navigation principale' }).getByRole('button', { name: MODULE1 }).click();
  await expect(page.getByRole('heading', { name: MODULE1, level: 2 })).toBeVisible();
}

const action = (page: Page, id: string) => page.locator(`[data-action="${id}"]`);
const apercu = (page: Page) => page.getByRole('dialog', { name: /^État — |^Licence beat$/ });
const message = (page: Page) => page.locator('.vorela-ws-message');

/** The saved file's path, read from the workspace message. */
async function cheminEnregistre(page: Page, dossierDocuments: string): Promise<string> {
  await expect(message(page)).toContainText('Fichier enregistré dans : ');
  const texte = (await message(page).locator('span').first().textContent()) ?? '';
  const chemin = /Fichier enregistré dans : (.*\.pdf)/.exec(texte)![1];
  expect(chemin.startsWith(dossierDocuments)).toBe(true);
  expect(existsSync(chemin)).toBe(true);
  return chemin;
}

const outil = (commande: string, ...args: string[]) => execFileSync(commande, args, { encoding: 'utf8' });
const pages = (chemin: string) => outil('pdftotext', '-layout', '-enc', 'UTF-8', chemin, '-').split('\f').filter((p) => p.trim() !== '');

test('list preview: pages, orientation, zoom limits and Escape', async ({ page }, info) => {
  await page.setViewportSize({ width: 1280, height: 800 });
  await demarrer(page);
  await semerVentes(page, 35);
  await ouvrirModule1(page);
  await page.locator('.vorela-ws-outils').getByRole('radio', { name: 'Portrait' }).click();
  await action(page, 'doc-apercu-liste').click();
  const d = apercu(page);
  await expect(d).toBeVisible();
  const rangees: [string, number, number, number][] = [];
  for (let i = 0; i < 3; i++) {
    rangees.push([
      (await d.locator('.vorela-doc-page').textContent()) ?? '',
      await d.locator('.vorela-doc-table tbody tr').count(),
      await d.locator('.vorela-doc-table tfoot').count(),
      await d.locator('.vorela-doc-signature').count(),
    ]);
    if (i < 2) await d.getByRole('button', { name: 'Suiv.' }).click();
  }
  expect(rangees).toEqual([
    ['Page 1 / 3', 16, 0, 0],
    ['Page 2 / 3', 16, 0, 0],
    ['Page 3 / 3', 3, 1, 1],
  ]);
  await expect(d.locator('tfoot')).toContainText('TOTAL (35)');
  await expect(d.locator('tfoot')).toContainText('15 225 000 FCFA');
  await page.screenshot({ path: info.outputPath('apercu-liste-1280.png') });

  await d.getByRole('button', { name: 'Paysage' }).click();
  await expect(d.locator('.vorela-doc-page')).toHaveText('Page 1 / 4');
  await expect(d.getByRole('button', { name: 'Largeur' })).toHaveClass(/vorela-bouton-principal/);
  expect(await page.evaluate(() => JSON.parse(localStorage.getItem('vorela-doc-orientation-v1')!).liste)).toBe('landscape');

  await d.getByRole('button', { name: 'Page' }).click();
  await d.getByRole('button', { name: 'Largeur' }).click();
  await expect(d.locator('.vorela-doc-zoom')).toHaveText('100 %');
  for (let i = 0; i < 9; i++) await d.getByRole('button', { name: 'Agrandir le zoom' }).click();
  await expect(d.locator('.vorela-doc-zoom')).toHaveText('200 %');
  await d.getByRole('button', { name: 'Agrandir le zoom' }).click();
  await expect(d.locator('.vorela-doc-zoom')).toHaveText('200 %');
  for (let i = 0; i < 16; i++) await d.getByRole('button', { name: 'Réduire le zoom' }).click();
  await expect(d.locator('.vorela-doc-zoom')).toHaveText('20 %');
  await page.keyboard.press('Escape');
  await expect(d).toHaveCount(0);

  // The orientation is remembered for list documents.
  await action(page, 'doc-apercu-liste').click();
  await expect(apercu(page).locator('.vorela-doc-page')).toHaveText('Page 1 / 4');
  await expect(page.locator('.vorela-ws-outils').getByRole('radio', { name: 'Paysage' })).toHaveAttribute('aria-checked', 'true');

  await page.setViewportSize({ width: 360, height: 740 });
  await page.screenshot({ path: info.outputPath('apercu-liste-360.png') });
  const boite = await apercu(page).locator('.vorela-doc-boite').boundingBox();
  expect([boite?.width, boite?.height]).toEqual([360, 740]);
});
