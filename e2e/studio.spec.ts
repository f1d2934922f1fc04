import type { Page } from '@playwright/test';
import { execFileSync } from 'node:child_process';
import { existsSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  NOMS_AFRICAINS,
  ORGANISATION_STUDIO,
  creerProprietaire,
  expect,
  hoteDuTravailleur,
  tableurNomsAfricains,
  tableurVentes,
  test as base,
  type RunningHost,
  lireTable,
} from './fixtures';

// A studio's real data through the real program: 1,200 sales imported from
// a French spreadsheet (Windows-1252, amounts in the millions), partner
// names in Lingala and Yoruba, their documents, and the invitation made
// before sharing is on. This file turns sharing on: a host of its own.

// The fixture is a function of this file's own: Playwright groups files into
// workers by their fixtures' definitions, so reusing hoteDuTravailleur itself
// would share a worker, and its host, with files that leave sharing on.
const test = base.extend<{}, { host: RunningHost }>({
  host: [async ({}, use: (h: RunningHost) => Promise<void>) => hoteDuTravailleur({}, use), { scope: 'worker' }],
});
test.setTimeout(240_000);

const MODULE1 = "Ventes d'instrumentales, licences (MP3, WAV, Stems, Exclusivité) et livraisons";
const TABLE1 = 'ventes_licences_beats';
const message = (page: Page) => page.locator('.vorela-ws-message');
const apercuImport = (page: Page) => page.getByRole('dialog', { name: "Aperçu de l'import CSV" });

async function ouvrirModule1(page: Page) {
  await page.getByRole('navigation', { name: 'Navigation principale' }).getByRole('button', { name: MODULE1 }).click();
  await expect(page.getByRole('heading', { name: MODULE1, level: 2 })).toBeVisible();
}

async function choisirFichier(page: Page, chemin: string) {
  const choix = page.waitForEvent('filechooser');
  await page.getByRole('button', { name: 'Importer CSV' }).click();
  await (await choix).setFiles(chemin);
}

test('a studio imports its spreadsheet, prints its partners names and invites a collaborator before sharing is on', async ({
  page,
  host,
}, info) => {
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.goto(host.url);
  await creerProprietaire(page, {
    etape2: { 'Nom de votre structure': ORGANISATION_STUDIO },
    titre: /^Tableau de bord — Studio Lumière/,
  });
  await ouvrirModule1(page);

  // The French spreadsheet: form-style headers, currency words, grouping, three rows the form refuses.
  const { octets, ventes } = tableurVentes(1200);
  const tableur = join(host.home, 'ventes-2026.csv');
  writeFileSync(tableur, octets);
  await choisirFichier(page, tableur);
  const apercu = apercuImport(page);
  await expect(apercu).toBeVisible({ timeout: 60_000 });
  for (const reconnu of [
    '« Tarif unitaire (FCFA) » → Tarif unitaire',
    '« Acompte / Encaissé (FCFA) » → Acompte / Encaissé',
    '« Date de commande » → Date commande',
  ]) {
    await expect(apercu).toContainText(reconnu);
  }
  await expect(apercu).toContainText('Colonnes ignorées (1) : « Remarque interne »');
  await expect(apercu).toContainText('1203 ligne(s) lue(s) · encodage Windows-1252');
  await expect(apercu).toContainText('Lignes refusées (3)');
  await expect(apercu).toContainText(
    "Ligne 1202 — Date commande : La date 31/02/2026 n'existe pas dans le calendrier.",
  );
  await expect(apercu).toContainText('Ligne 1203 — Tarif unitaire : Saisissez un nombre entier (sans virgule).');
  await expect(apercu).toContainText('Ligne 1204 — Tarif unitaire : Nombre illisible « deux millions ».');
  await expect(apercu.locator('tbody tr').first()).toContainText('VEN-2026-0001');
  await expect(apercu.locator('tbody tr').first()).toContainText('250 000 FCFA');
  expect(await lireTable(page, TABLE1)).toHaveLength(0);
  await page.screenshot({ path: info.outputPath('import-apercu-1280.png') });
  await page.setViewportSize({ width: 360, height: 740 });
  expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBe(360);
  await page.screenshot({ path: info.outputPath('import-apercu-360.png') });
  await page.setViewportSize({ width: 1280, height: 800 });

  await apercu.getByRole('button', { name: 'Importer 1200 ligne(s)' }).click();
  await expect(message(page)).toContainText('1200 ligne(s) importée(s) depuis le fichier CSV. 3 ligne(s) refusée(s).', {
    timeout: 120_000,
  });
  const stockees = await lireTable(page, TABLE1);
  expect(stockees).toHaveLength(1200);
  const parNumero = new Map(stockees.map((f) => [f.numero_contrat, f]));
  for (const v of [ventes[0], ventes[1], ventes[2], ventes[3], ventes[777], ventes[1199]]) {
    expect(parNumero.get(v.numero)).toMatchObject({
      date_vente: v.date,
      nom_artiste: v.artiste,
      prix_unitaire: v.tarif,
      montant_verse: v.acompte,
      montant_total: v.tarif,
    });
  }
  expect(stockees.some((f) => f.nom_artiste === 'Innoss’B')).toBe(true);
  expect(stockees.some((f) => f.titre_instru === 'Cœur de lion')).toBe(true);

  // The same file again: every row looks like a record already there.
  await choisirFichier(page, tableur);
  await expect(apercu).toContainText('1200 ligne(s) ressemblent à des fiches déjà présentes', { timeout: 60_000 });
  await expect(apercu.getByRole('button', { name: 'Importer 0 ligne(s)' })).toBeDisabled();
  await apercu.getByRole('button', { name: 'Annuler' }).click();
  expect(await lireTable(page, TABLE1)).toHaveLength(1200);

  // Lingala and Yoruba names, an ISO date, ten-digit amounts.
  const noms = join(host.home, 'partenaires.csv');
  writeFileSync(noms, tableurNomsAfricains());
  await choisirFichier(page, noms);
  await apercu.getByRole('button', { name: 'Importer 6 ligne(s)' }).click();
  await expect(message(page)).toHaveText(/^6 ligne\(s\) importée\(s\) depuis le fichier CSV\.Fermer$/);
  const africains = (await lireTable(page, TABLE1)).filter((f) => f.numero_contrat >= 'VEN-2026-2001');
  expect(africains.map((f) => f.nom_artiste).sort()).toEqual([...NOMS_AFRICAINS].sort());
  expect(africains.find((f) => f.numero_contrat === 'VEN-2026-2001')).toMatchObject({
    date_vente: '01/11/2026',
    prix_unitaire: 999_999_999_999,
    titre_instru: 'Ré♭ majeur — é́ ɔ́',
  });
  expect(africains.find((f) => f.numero_contrat === 'VEN-2026-2006')).toMatchObject({ prix_unitaire: 4_250_000_000 });

  // The list with millions.
  await page.getByRole('searchbox', { name: 'Rechercher dans ' + MODULE1 }).fill('VEN-2026-200');
  await expect(page.locator('.vorela-ws-compte')).toContainText('6');
  // Ten-digit amounts and 13-character numbers: no sideways page, every row's actions in view.
  // The key figures' thirteen-digit total is shown whole in its card.
  const montantsEntiers = async () => {
    const cartes = await page
      .locator('.vorela-ws-indicateur__valeur')
      .evaluateAll((els) => els.map((e) => [e.textContent, e.scrollWidth, e.clientWidth] as const));
    expect(cartes.some(([texte]) => /^\d \d{3} \d{3} \d{3} \d{3}\s/.test(texte!.replace(/\s/g, ' ')))).toBe(true);
    for (const [texte, contenu, visible] of cartes) expect(contenu, texte!).toBeLessThanOrEqual(visible);
  };
  const actionsEnVue = async (selecteur: string, largeur: number) => {
    await montantsEntiers();
    expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBe(largeur);
    const boites = await page.locator(selecteur).evaluateAll((els) => els.map((e) => e.getBoundingClientRect().right));
    expect(boites.length).toBeGreaterThan(0);
    for (const droite of boites) expect(droite).toBeLessThanOrEqual(largeur);
  };
  await actionsEnVue('td.vorela-ws-col-actions button', 1280);
  await page.screenshot({ path: info.outputPath('liste-millions-1280.png') });
  await page.setViewportSize({ width: 360, height: 740 });
  await actionsEnVue('td.vorela-ws-col-menu button', 360);
  // The amounts are not hidden under the "⋮": the date column gave way.
  await expect(page.locator('th[data-cle="date_vente"]')).toBeHidden();
  const montant = await page.locator('tbody td.vorela-ws-argent').first().boundingBox();
  const menu = await page.locator('tbody td.vorela-ws-col-menu').first().boundingBox();
  expect(montant!.x + montant!.width).toBeLessThanOrEqual(menu!.x + 1);
  await page.screenshot({ path: info.outputPath('liste-millions-360.png'), fullPage: true });
  await page.setViewportSize({ width: 1280, height: 800 });

  // The printed list: 99 sales, printed to PDF by Chromium from the printable page.
  await page.getByRole('searchbox', { name: 'Rechercher dans ' + MODULE1 }).fill('VEN-2026-00');
  await expect(page.locator('.vorela-ws-compte')).toContainText('99');
  await page.evaluate(() => {
    new MutationObserver((changements) => {
      for (const c of changements)
        for (const n of c.addedNodes) if (n instanceof HTMLIFrameElement) n.contentWindow!.print = () => {};
    }).observe(document.body, { childList: true });
  });
  await page.locator('[data-action="doc-imprimer-liste"]').click();
  await expect(page.frameLocator('iframe[data-vorela-impression]').locator('tbody tr').first()).toBeAttached({
    timeout: 60_000,
  });
  const html = await page.evaluate(
    () =>
      document.querySelector<HTMLIFrameElement>('iframe[data-vorela-impression]')!.contentDocument!.documentElement
        .outerHTML,
  );
  const impression = await page.context().newPage();
  await impression.setContent(html);
  const pdfListe = info.outputPath('liste-imprimee.pdf');
  writeFileSync(pdfListe, await impression.pdf({ preferCSSPageSize: true, printBackground: true }));
  await impression.close();
  const pages = Number(/Pages:\s+(\d+)/.exec(execFileSync('pdfinfo', [pdfListe], { encoding: 'utf8' }))![1]);
  expect(pages).toBeGreaterThan(2);
  for (let n = 1; n <= pages; n++) {
    const feuille = execFileSync('pdftotext', ['-layout', '-f', String(n), '-l', String(n), pdfListe, '-'], {
      encoding: 'utf8',
    });
    expect(feuille).toContain('N° licence'); // the heading row on every page
    expect(feuille).toContain(`Page ${n} / ${pages}`);
    // Amounts whole on their line: never digits groups split over two lines ("437 875 / 000 FCFA").
    const brut = execFileSync('pdftotext', ['-f', String(n), '-l', String(n), pdfListe, '-'], { encoding: 'utf8' });
    expect(brut).not.toMatch(/ \d{3}\n\s*\d{3}(?: \d{3})* FCFA/);
    expect(brut).toMatch(/\d{1,3}(?: \d{3})* FCFA/);
  }
  execFileSync('pdftoppm', [
    '-f',
    '2',
    '-l',
    '2',
    '-r',
    '70',
    '-png',
    '-singlefile',
    pdfListe,
    info.outputPath('liste-imprimee-page2'),
  ]);
  await page.getByRole('searchbox', { name: 'Rechercher dans ' + MODULE1 }).fill('VEN-2026-200');

  // Last month's report: the period under the title, cancelled sales listed but not added.
  await page.getByRole('searchbox', { name: 'Rechercher dans ' + MODULE1 }).fill('');
  await page.getByLabel('Période').selectOption('mois-precedent');
  const novembre = (await lireTable(page, TABLE1)).filter((f) => f.date_vente.endsWith('/11/2026'));
  await expect(page.locator('.vorela-ws-compte')).toContainText(String(novembre.length));
  await page.locator('[data-action="doc-pdf-liste"]').click();
  await expect(message(page)).toContainText('Fichier enregistré dans : ', { timeout: 60_000 });
  const rapport = /Fichier enregistré dans : (.*?\.pdf)/.exec((await message(page).textContent()) ?? '')![1];
  const texteRapport = execFileSync('pdftotext', ['-enc', 'UTF-8', rapport, '-'], { encoding: 'utf8' });
  expect(texteRapport).toContain('Période : novembre 2026 (Date commande)');
  const annulees = novembre.filter((f) => f.statut === 'Annulée').length;
  expect(annulees).toBeGreaterThan(0);
  expect(texteRapport.replace(/[\s·]+/g, ' ')).toContain(`TOTAL (${novembre.length}) — hors ${annulees} annulée(s)`);
  await page.getByLabel('Période').selectOption('tout');
  await page.getByRole('searchbox', { name: 'Rechercher dans ' + MODULE1 }).fill('VEN-2026-200');

  // The record PDF prints every character of the names.
  await page
    .getByRole('row')
    .filter({ hasText: 'VEN-2026-2001' })
    .getByRole('button', { name: /^Ouvrir/ })
    .click();
  await page.locator('[data-action="doc-pdf-fiche"]').click();
  await expect(message(page)).toContainText('Fichier enregistré dans : ', { timeout: 60_000 });
  const texteMessage = (await message(page).textContent()) ?? '';
  expect(texteMessage).not.toContain('Certains caractères');
  const chemin = /Fichier enregistré dans : (.*?\.pdf)/.exec(texteMessage)![1];
  expect(existsSync(chemin)).toBe(true);
  const texte = execFileSync('pdftotext', ['-enc', 'UTF-8', chemin, '-'], { encoding: 'utf8' });
  for (const attendu of ['Papa Wɛmba Jr', 'Ré♭ majeur — é́ ɔ́', '999 999 999 999 FCFA', 'Studio Lumière des Grands Lacs'])
    expect(texte).toContain(attendu.normalize('NFC'));
  const polices = execFileSync('pdffonts', [chemin], { encoding: 'utf8' }).trim().split('\n').slice(2);
  expect(polices.some((l) => l.includes('DejaVuSans'))).toBe(true);
  for (const ligne of polices) expect(ligne).toMatch(/ yes yes /);
  await page
    .getByRole('button', { name: 'Retour', exact: true })
    .first()
    .click()
    .catch(() => {});

  // A new sale: the next free number, and a warning on a number already used.
  await ouvrirModule1(page);
  await page.getByRole('button', { name: 'Ajouter Licence beat' }).click();
  const numero = page.getByLabel(/^N° licence/);
  await expect(numero).toHaveValue('VEN-2026-2007');
  await numero.fill('VEN-2026-0042');
  await expect(page.getByText(/^Ce numéro est déjà utilisé par une autre fiche \(/)).toBeVisible();
  await numero.fill('VEN-2026-2007');
  await expect(page.getByText(/^Ce numéro est déjà utilisé/)).toHaveCount(0);
  await page.getByRole('form', { name: 'Enregistrer — Licence beat' }).getByRole('button', { name: 'Annuler' }).click();
  await page.getByRole('button', { name: 'Abandonner' }).click();

  // An invitation made before sharing is on.
  await page.getByRole('navigation', { name: 'Navigation principale' }).getByRole('button', { name: 'Équipe' }).click();
  await page.getByLabel('Nom complet *').fill('Awa Mbɛmba');
  await page.getByLabel('Identifiant *').fill('awa');
  await page.getByLabel('Mot de passe *').fill('studio1');
  await page.getByLabel('PIN (6 chiffres) *').fill('246810');
  await page.getByLabel('N° WhatsApp').fill('06 555 44 33');
  await page.getByRole('button', { name: 'Créer collaborateur & invitation 15 min' }).click();
  const bloc = page.locator('.vorela-equipe-invitation');
  await expect(bloc).toContainText('Le partage Wi-Fi est arrêté');
  await expect(bloc).not.toContainText('127.0.0.1');
  await bloc.evaluate((e) => window.scrollTo(0, e.getBoundingClientRect().top + window.scrollY - 116));
  await page.screenshot({ path: info.outputPath('invitation-partage-arrete-1280.png') });
  await page.setViewportSize({ width: 360, height: 740 });
  await bloc.evaluate((e) => window.scrollTo(0, e.getBoundingClientRect().top + window.scrollY - 116));
  await page.screenshot({ path: info.outputPath('invitation-partage-arrete-360.png') });
  expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBe(360);

  // With a collaborator on the device, the lock screen still proposes the owner.
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.getByRole('button', { name: 'Verrouiller la session' }).first().click();
  await expect(page.getByLabel('Compte *')).toHaveValue('proprietaire');
  await page.getByLabel('Code PIN (6 chiffres) *').fill('123456');
  await page.getByRole('button', { name: "Déverrouiller l'application" }).click();
  await expect(page.getByRole('button', { name: 'Verrouiller la session' }).first()).toBeVisible();
});
