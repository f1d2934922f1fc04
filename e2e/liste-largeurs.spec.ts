import type { Page } from '@playwright/test';
import { creerProprietaire, expect, test, importerCsv } from './fixtures';

// The list with the widest values it can show: twelve-digit amounts and
// fourteen-character record numbers, on a phone and on a desktop window.

const MODULE1 = "Ventes d'instrumentales, licences (MP3, WAV, Stems, Exclusivité) et livraisons";

function tableur(): string {
  const lignes = ['numero_contrat;date_vente;nom_artiste;titre_instru;quantite;prix_unitaire;montant_verse;statut'];
  const montants = ['999 999 999 999', '4 250 000 000', '1 234 567 890'];
  montants.forEach((m, i) =>
    lignes.push(
      [
        'VENTE-2026-L0' + (i + 1),
        '0' + (i + 1) + '/11/2026',
        'Papa Wɛmba Jr',
        'Ré♭ majeur',
        '1',
        m + ' FCFA',
        '1 000 000 000',
        'Maquette envoyée',
      ].join(';'),
    ),
  );
  return '\uFEFF' + lignes.join('\n');
}

/** The page never scrolls sideways, the table fits its frame, and each row's actions are whole in view. */
async function verifierLargeur(page: Page, largeur: number, actions: string) {
  await page.setViewportSize({ width: largeur, height: largeur < 640 ? 740 : 800 });
  await expect(page.locator('tbody tr').filter({ hasText: 'VENTE-2026-L01' })).toBeVisible();
  expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBe(largeur);
  const cadre = await page
    .locator('.vorela-ws-defilement')
    .first()
    .evaluate((e) => ({ defile: e.scrollWidth, visible: e.clientWidth }));
  expect(cadre.defile).toBeLessThanOrEqual(cadre.visible);
  const droites = await page.locator(actions).evaluateAll((els) => els.map((e) => e.getBoundingClientRect().right));
  expect(droites.length).toBeGreaterThan(0);
  for (const d of droites) expect(d).toBeLessThanOrEqual(largeur);
  // No amount or number slides under the pinned actions.
  const debutActions = await page
    .locator(actions)
    .first()
    .evaluate((e) => e.closest('td')!.getBoundingClientRect().left);
  const cellules = await page
    .locator('tbody tr:not(.vorela-ws-espaceur) td[data-cle]')
    .evaluateAll((els) =>
      els
        .filter((e) => (e as HTMLElement).offsetParent !== null)
        .map((e) => ({ droite: e.getBoundingClientRect().right, texte: e.textContent })),
    );
  for (const c of cellules) expect(c.droite, c.texte ?? '').toBeLessThanOrEqual(debutActions + 1);
}

test('twelve-digit amounts and fourteen-character numbers fit the list at 1280 and 360 px with the actions in view', async ({
  page,
  host,
}, info) => {
  await creerProprietaire(page, { identifiant: 'proprietaire', exemples: false });
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.getByRole('navigation', { name: 'Navigation principale' }).getByRole('button', { name: MODULE1 }).click();
  await importerCsv(page, host, 'millions.csv', tableur(), 3);
  await expect(page.locator('tbody tr').filter({ hasText: '999 999 999 999 FCFA' }).first()).toBeVisible();

  await verifierLargeur(page, 1280, 'td.vorela-ws-col-actions button');
  await page.screenshot({ path: info.outputPath('liste-largeurs-1280.png') });
  await verifierLargeur(page, 360, 'td.vorela-ws-col-menu button');
  await page.screenshot({ path: info.outputPath('liste-largeurs-360.png') });
});

test('the settings expose one button per picture to import, never the hidden file input beside it', async ({
  page,
}) => {
  await creerProprietaire(page, { identifiant: 'proprietaire', exemples: false });
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.getByRole('button', { name: 'Paramètres' }).click();
  for (const nom of ['Importer mon logo', 'Importer ma signature', 'Importer mon cachet']) {
    await expect(page.getByRole('button', { name: nom })).toHaveCount(1);
    const choix = page.waitForEvent('filechooser');
    await page.getByRole('button', { name: nom }).click();
    await choix;
  }
});
