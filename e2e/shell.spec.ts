import { TITRE_ACCUEIL, creerProprietaire, expect, test, sansViolationGrave } from './fixtures';

test('first start, reload, restart, lock screen messages and unlock', async ({ page, browser, baseURL }) => {
  await page.goto('/');
  await expect(page.getByText("Initialisation de l'appareil maître")).toBeVisible();
  await sansViolationGrave(page);
  await creerProprietaire(page);
  await expect(page.getByText('République du Congo · FCFA · Session :')).toBeVisible();
  await sansViolationGrave(page);

  await page.reload();
  await expect(page.getByRole('heading', { name: TITRE_ACCUEIL })).toBeVisible();

  // A restart: same stored data, a new window session.
  const etat = await page.context().storageState({ indexedDB: true });
  const relance = await browser.newContext({ storageState: etat, baseURL });
  const p2 = await relance.newPage();
  await p2.goto('/');
  await expect(p2.getByText('Saisissez votre code PIN à 6 chiffres pour accéder à vos données locales.')).toBeVisible();
  await sansViolationGrave(p2);
  const pin = p2.getByLabel('Code PIN (6 chiffres) *');
  await pin.fill('12345');
  await expect(p2.getByText('5/ 6 chiffres saisis')).toBeVisible();
  await p2.getByRole('button', { name: "Déverrouiller l'application" }).click();
  await expect(p2.getByText('Saisissez votre code PIN personnel à 6 chiffres.')).toBeVisible();
  await pin.fill('654321');
  await p2.getByRole('button', { name: "Déverrouiller l'application" }).click();
  await expect(p2.getByText('Code PIN incorrect. Veuillez réessayer.')).toBeVisible();
  await expect(pin).toHaveValue('');
  await pin.fill('123456');
  await expect(p2.getByText('PIN complet — prêt à déverrouiller')).toBeVisible();
  await p2.getByRole('button', { name: "Déverrouiller l'application" }).click();
  await expect(p2.getByRole('heading', { name: TITRE_ACCUEIL })).toBeVisible();
  await relance.close();
});

test('fifteen minutes without activity lock the session', async ({ page }) => {
  await page.clock.install();
  await creerProprietaire(page);
  await page.clock.runFor('14:00');
  await expect(page.getByRole('heading', { name: TITRE_ACCUEIL })).toBeVisible();
  await page.clock.runFor('01:15');
  await expect(page.getByText("Verrouillage automatique après 15 minutes d'inactivité.")).toBeVisible();
});

test('closing during set-up reopens the saved step with an empty PIN', async ({ page, browser, baseURL }) => {
  await page.goto('/');
  await page.getByLabel('Identifiant du Propriétaire *').fill('Studio.Boss');
  await page.getByLabel('Code PIN personnel (6 chiffres) *').fill('111111');
  await page.getByRole('button', { name: 'Configurer ma structure' }).click();
  await page.getByLabel('Nom de votre structure').fill('Kadenzo Records');
  // The draft is written after the render that shows the typed text.
  await expect
    .poll(() => page.evaluate(() => localStorage.getItem('vorela-assistant-draft-v1')))
    .toContain('Kadenzo Records');
  const etat = await page.context().storageState({ indexedDB: true });
  const relance = await browser.newContext({ storageState: etat, baseURL });
  const p2 = await relance.newPage();
  await p2.goto('/');
  await expect(p2.getByLabel('Nom de votre structure')).toHaveValue('Kadenzo Records');
  await p2.getByRole('button', { name: 'Précédent' }).click();
  await expect(p2.getByLabel('Identifiant du Propriétaire *')).toHaveValue('Studio.Boss');
  await expect(p2.getByLabel('Code PIN personnel (6 chiffres) *')).toHaveValue('');
  await expect(p2.getByLabel('Confirmer le PIN *')).toHaveValue('');
  await relance.close();
});

test('the journal lists the set-up and verifies intact', async ({ page }) => {
  await creerProprietaire(page);
  await page.getByRole('button', { name: 'Audit' }).click();
  await expect(page.getByRole('heading', { name: "Journal d'audit chaîné (SHA-256)" })).toBeVisible();
  await expect(page.getByRole('cell', { name: 'INITIALISATION' })).toBeVisible();
  await page.getByRole('button', { name: "Vérifier l'intégrité SHA-256" }).click();
  await expect(page.getByText('Chaîne SHA-256 intacte (1 entrées).')).toBeVisible();
});

const tailles = [
  { nom: 'telephone', width: 360, height: 740 },
  { nom: 'tablette', width: 800, height: 900 },
  { nom: 'bureau', width: 1280, height: 800 },
];

test('layout at phone, tablet and desktop widths in both themes', async ({ page }, info) => {
  await creerProprietaire(page, { exemples: true });
  for (const theme of ['clair', 'sombre']) {
    for (const t of tailles) {
      await page.setViewportSize({ width: t.width, height: t.height });
      await page.evaluate((th) => document.documentElement.setAttribute('data-theme', th), theme);
      await page.screenshot({ path: info.outputPath(`accueil-${t.nom}-${theme}.png`) });
    }
  }
  await page.evaluate(() => document.documentElement.setAttribute('data-theme', 'clair'));

  await page.setViewportSize({ width: 360, height: 740 });
  await expect(page.locator('.vorela-barre-inferieure')).toBeVisible();
  await expect(page.locator('.vorela-barre-laterale')).toBeHidden();
  await page.locator('.vorela-bouton-modules').click();
  await page.getByRole('button', { name: 'Journal SHA-256' }).click();
  await expect(page.locator('.vorela-barre-contextuelle')).toBeVisible();
  await page.screenshot({ path: info.outputPath('journal-telephone.png') });
  await page.locator('.vorela-barre-contextuelle').getByRole('button', { name: 'Retour' }).click();
  await expect(page.getByRole('heading', { name: TITRE_ACCUEIL })).toBeVisible();

  await page.setViewportSize({ width: 800, height: 900 });
  expect((await page.locator('.vorela-barre-laterale').boundingBox())?.width).toBe(80);
  await expect(page.locator('.vorela-barre-inferieure')).toBeHidden();

  await page.setViewportSize({ width: 1280, height: 800 });
  expect((await page.locator('.vorela-barre-laterale').boundingBox())?.width).toBe(248);
  await page.getByRole('button', { name: 'Masquer menu' }).click();
  await expect(page.locator('.vorela-barre-laterale')).toBeHidden();
  await page.getByRole('button', { name: 'Afficher menu' }).click();
  await expect(page.locator('.vorela-barre-laterale')).toBeVisible();
});

test('a phone held sideways is in phone mode', async ({ browser, baseURL }, info) => {
  const contexte = await browser.newContext({
    baseURL,
    viewport: { width: 850, height: 390 },
    hasTouch: true,
    isMobile: true,
  });
  const page = await contexte.newPage();
  await creerProprietaire(page);
  expect((await page.locator('.vorela-entete').boundingBox())?.height).toBe(48);
  await expect(page.locator('.vorela-barre-inferieure')).toBeVisible();
  await page.screenshot({ path: info.outputPath('accueil-paysage.png') });
  await contexte.close();
});
