import type { Page, TestInfo } from '@playwright/test';
import {
  chargerExemples,
  creerProprietaire,
  expect,
  test,
  sansViolationGrave,
  lireTable,
  BASE_DONNEES,
} from './fixtures';

// What a new user meets first, on a phone and on a desktop: no sideways
// scrolling, the browser's Back kept inside the program, numbers typed with
// a decimal part refused, a PIN typed twice, a readable journal.

const NOM_LONG = 'KADENZOBEATSPRODUCTIONSINTERNATION'; // 34 characters, no space
const MODULE1 = "Ventes d'instrumentales, licences (MP3, WAV, Stems, Exclusivité) et livraisons";
const MODULE3 = 'Sessions studio (enregistrement voix, arrangement, mixage et mastering)';
const TITRE_ACCUEIL = 'Tableau de bord — ' + NOM_LONG;

const saisie = (page: Page, nom: string) => page.getByRole('textbox', { name: nom, exact: true });
const boutonEnregistrer = (page: Page) =>
  page.locator('form').getByRole('button', { name: 'Enregistrer', exact: true });

async function demarrer(page: Page) {
  await creerProprietaire(page, { etape2: { 'Nom de votre structure': NOM_LONG }, titre: TITRE_ACCUEIL });
}

/** Opens a module from wherever the shell offers it at this width. */
async function ouvrirModule(page: Page, nom: string) {
  const lateral = page.getByRole('navigation', { name: 'Navigation principale' }).getByRole('button', { name: nom });
  if (await lateral.isVisible()) await lateral.click();
  else {
    await page.getByRole('button', { name: 'Modules', exact: true }).click();
    await page.getByRole('navigation', { name: 'Modules' }).getByRole('button', { name: nom }).click();
  }
  await expect(page.getByRole('heading', { name: nom, level: 2 })).toBeVisible();
}

/** The sale of the first-use report: "VEN-2026-0083", 660 000 FCFA. */
async function creerVente(page: Page) {
  await ouvrirModule(page, MODULE1);
  await page.getByRole('button', { name: 'Ajouter Licence beat' }).click();
  await saisie(page, 'N° licence *').fill('VEN-2026-0083');
  await saisie(page, 'Date commande *').fill('01/12/2026');
  await saisie(page, 'Artiste / Label *').fill('Awa Mbemba');
  await saisie(page, 'Titre instrumentale *').fill('Nuit de Brazza');
  await saisie(page, 'Nb prods / packs *').fill('1');
  await saisie(page, 'Tarif unitaire (FCFA) *').fill('660000');
  await saisie(page, 'Acompte / Encaissé (FCFA) *').fill('0');
  await boutonEnregistrer(page).click();
  await expect(page.getByText('Enregistrement créé avec succès.')).toBeVisible();
}

async function sansDebordement(page: Page, ecran: string) {
  const [largeurPage, fenetre] = await page.evaluate(() => [document.documentElement.scrollWidth, window.innerWidth]);
  expect(largeurPage, ecran + ' : largeur de la page').toBe(fenetre);
}

const capture = (page: Page, info: TestInfo, nom: string) =>
  page.screenshot({ path: info.outputPath(nom + '.png'), fullPage: true });

test('360 × 740: dashboard, list, sheet and form are no wider than the window; the bottom bar and "⋮" stay usable', async ({
  page,
}, info) => {
  await page.setViewportSize({ width: 360, height: 740 });
  await demarrer(page);
  await chargerExemples(page);
  await sansDebordement(page, 'tableau de bord');
  await expect(page.locator('.vorela-barre-inferieure')).toBeVisible();
  await capture(page, info, 'tel-accueil');

  await creerVente(page);
  await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
  await expect(page.locator('.vorela-barre-inferieure')).toBeVisible();
  await sansDebordement(page, 'liste');
  const ligne = page.locator('tbody tr').filter({ hasText: 'VEN-2026-0083' });
  await expect(ligne.locator('td[data-cle]').first()).toHaveText('VEN-2026-0083');
  // The record number stays on one line.
  const ref = await ligne
    .locator('.vorela-ws-ident')
    .first()
    .evaluate((e) => e.getClientRects().length);
  expect(ref).toBe(1);
  const menu = await ligne.getByRole('button', { name: 'Actions VEN-2026-0083' }).boundingBox();
  expect(menu).not.toBeNull();
  expect(menu!.width).toBeGreaterThanOrEqual(44);
  expect(menu!.height).toBeGreaterThanOrEqual(44);
  expect(menu!.x).toBeGreaterThanOrEqual(0);
  expect(menu!.x + menu!.width).toBeLessThanOrEqual(360);
  await sansViolationGrave(page, { ecran: 'liste' });
  await capture(page, info, 'tel-liste');

  await ligne.locator('td[data-cle]').first().click();
  await expect(page.getByRole('heading', { name: /^Fiche Licence beat — / })).toBeVisible();
  await sansDebordement(page, 'fiche');
  await sansViolationGrave(page, { ecran: 'fiche' });
  await capture(page, info, 'tel-fiche');

  await page.getByRole('button', { name: 'Modifier', exact: true }).click();
  await expect(saisie(page, 'Tarif unitaire (FCFA) *')).toBeVisible();
  await sansDebordement(page, 'formulaire');
  await sansViolationGrave(page, { ecran: 'formulaire' });
  // A help mark's hint, hidden on a phone, shows on a tap.
  const aide = page.locator('.vorela-ws-case[data-cle="prix_unitaire"] .vorela-ws-champ__aide');
  await expect(aide).toBeHidden();
  await page.locator('.vorela-ws-case[data-cle="prix_unitaire"] .vorela-aide-marque').click();
  await expect(aide).toBeVisible();
  await capture(page, info, 'tel-formulaire');
  await page.getByRole('button', { name: 'Annuler', exact: true }).first().click();
  await expect(page.getByRole('heading', { name: MODULE1, level: 2 })).toBeVisible();
});

test('360 × 740: settings and journal are no wider than the window', async ({ page }, info) => {
  await page.setViewportSize({ width: 360, height: 740 });
  await demarrer(page);
  await creerVente(page);
  await page.evaluate(() => window.dispatchEvent(new Event('vorela-back')));
  await expect(page.getByRole('heading', { name: TITRE_ACCUEIL })).toBeVisible();
  await page.getByRole('button', { name: 'Plus', exact: true }).click();
  await page.getByRole('button', { name: 'Paramètres' }).first().click();
  await expect(page.getByRole('heading', { name: /Identité de votre entreprise/ })).toBeVisible();
  await sansDebordement(page, 'paramètres');
  await sansViolationGrave(page, { ecran: 'paramètres' });
  await capture(page, info, 'tel-parametres');

  await page.getByRole('button', { name: 'Accueil', exact: true }).first().click();
  await expect(page.getByRole('heading', { name: TITRE_ACCUEIL })).toBeVisible();
  await page.getByRole('button', { name: 'Plus', exact: true }).click();
  await page
    .getByRole('button', { name: /Audit SHA-256|Journal SHA-256/ })
    .first()
    .click();
  await page.getByRole('button', { name: "Vérifier l'intégrité SHA-256" }).click();
  await expect(page.getByText(/^Chaîne SHA-256 intacte/)).toBeVisible();
  await sansDebordement(page, 'journal');
  await sansViolationGrave(page, { ecran: 'journal' });
  await capture(page, info, 'tel-journal');
});

test('browser Back: the leave-form dialog guards an edit, the list goes back to the dashboard', async ({ page }) => {
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.goto('about:blank');
  await demarrer(page);
  await chargerExemples(page);
  const adresse = page.url();
  await ouvrirModule(page, MODULE1);
  await page.locator('tbody tr').filter({ hasText: 'KDZ-LIC-001' }).getByRole('button', { name: 'Modifier' }).click();
  await saisie(page, 'Artiste / Label *').fill('Artiste modifié');

  await page.goBack();
  const dialogue = page.getByRole('dialog', { name: 'Modifications non enregistrées' });
  await expect(dialogue).toBeVisible();
  await dialogue.getByRole('button', { name: 'Continuer la saisie' }).click();
  await expect(saisie(page, 'Artiste / Label *')).toHaveValue('Artiste modifié');
  expect(page.url()).toBe(adresse);

  // Once more: still the dialog (the guard was re-armed), then leave the form.
  await page.goBack();
  await page
    .getByRole('dialog', { name: 'Modifications non enregistrées' })
    .getByRole('button', { name: 'Abandonner' })
    .click();
  await expect(page.getByRole('heading', { name: MODULE1, level: 2 })).toBeVisible();

  await page.goBack();
  await expect(page.getByRole('heading', { name: TITRE_ACCUEIL })).toBeVisible();
  expect(page.url()).toBe(adresse);
});

test('a fraction or a huge amount is refused, two different PINs too, and a tampered journal is shown as such', async ({
  page,
}, info) => {
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.goto('/');
  await page.getByLabel('Code PIN personnel (6 chiffres) *').fill('123456');
  await page.getByLabel('Confirmer le PIN *').fill('123465');
  await page.getByRole('button', { name: 'Créer le compte et démarrer' }).click();
  await expect(page.getByRole('alert')).toHaveText('Les deux codes PIN ne correspondent pas.');
  await page.getByLabel('Confirmer le PIN *').fill('123456');
  await expect(page.getByRole('alert')).toHaveCount(0);
  await page.getByRole('button', { name: 'Créer le compte et démarrer' }).click();
  await expect(page.getByRole('heading', { name: 'Tableau de bord — Mon Entreprise' })).toBeVisible();

  await ouvrirModule(page, MODULE3);
  await page.getByRole('button', { name: /^Ajouter / }).click();
  await saisie(page, 'Nb heures / blocs *').fill('1,5');
  const heures = page.locator('.vorela-ws-case[data-cle="quantite"]');
  await expect(heures).toContainText('Saisissez un nombre entier (sans virgule).');
  await expect(saisie(page, 'Nb heures / blocs *')).toHaveValue('1,5');
  const montant = page
    .locator('.vorela-ws-case')
    .filter({ has: page.getByRole('textbox', { name: /\(FCFA\) \*$/ }) })
    .first();
  await montant.getByRole('textbox').fill('12,5');
  await expect(montant).toContainText('Saisissez un nombre entier (sans virgule).');
  await boutonEnregistrer(page).click();
  await expect(heures).toContainText('Saisissez un nombre entier (sans virgule).');
  await montant.getByRole('textbox').fill('9'.repeat(20));
  await expect(montant).toContainText('Valeur trop élevée : 999 999 999 999 au maximum.');
  await capture(page, info, 'large-formulaire-refus');
  await boutonEnregistrer(page).click();
  expect(await lireTable(page, 'sessions_enregistrement')).toHaveLength(0);
  // Corrected, the refusal goes.
  await saisie(page, 'Nb heures / blocs *').fill('12,0');
  await expect(heures).not.toContainText('Saisissez un nombre entier');

  // The journal: entry 1 altered behind the program's back.
  await page.getByRole('button', { name: 'Annuler', exact: true }).first().click();
  await page
    .getByRole('dialog', { name: 'Modifications non enregistrées' })
    .getByRole('button', { name: 'Abandonner' })
    .click();
  await page
    .getByRole('navigation', { name: 'Navigation principale' })
    .getByRole('button', { name: 'Accueil' })
    .click();
  await chargerExemples(page);
  await page.evaluate(
    (base) =>
      new Promise<void>((ok, ko) => {
        const ouverture = indexedDB.open(base);
        ouverture.onsuccess = () => {
          const tx = ouverture.result.transaction('journal', 'readwrite');
          const table = tx.objectStore('journal');
          const lecture = table.index('horodatage').getAll();
          lecture.onsuccess = () => {
            const entree = lecture.result[1];
            table.put({ ...entree, utilisateur: entree.utilisateur + 'x' });
          };
          tx.oncomplete = () => {
            ouverture.result.close();
            ok();
          };
          tx.onerror = () => ko(tx.error);
        };
        ouverture.onerror = () => ko(ouverture.error);
      }),
    BASE_DONNEES,
  );
  await page.getByRole('navigation', { name: 'Navigation principale' }).getByRole('button', { name: 'Audit' }).click();
  await page.getByRole('button', { name: "Vérifier l'intégrité SHA-256" }).click();
  const alerte = page.getByRole('alert');
  await expect(alerte).toHaveText("Anomalie détectée à l'index 1.");
  await expect(alerte).toHaveClass(/vorela-message-erreur/);
  const marquee = page.locator('tr.vorela-journal-anomalie');
  await expect(marquee).toHaveCount(1);
  await expect(marquee.locator('td[data-libelle="Index"]')).toHaveText('1');
  await expect(marquee).toContainText('GENERATION_EXEMPLES');
  // The digest column is on screen at 1280 px.
  const empreinte = await page.getByRole('columnheader', { name: 'Empreinte' }).boundingBox();
  expect(empreinte!.x + empreinte!.width).toBeLessThanOrEqual(1280);
  await sansDebordement(page, 'journal');
  await sansViolationGrave(page, { ecran: 'journal' });
  await capture(page, info, 'large-journal-anomalie');
  await page.setViewportSize({ width: 360, height: 740 });
  await expect(marquee).toBeVisible();
  await sansDebordement(page, 'journal (téléphone)');
  await capture(page, info, 'tel-journal-anomalie');
});
