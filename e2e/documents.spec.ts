import type { Page } from '@playwright/test';
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { creerProprietaire, expect, test, BASE_DONNEES } from './fixtures';

// Official A4 documents from the module workspace, as a user makes them in
// the real program (browser mode); the saved PDFs are read back with
// Debian's poppler-utils.

const MODULE1 = "Ventes d'instrumentales, licences (MP3, WAV, Stems, Exclusivité) et livraisons";
const TABLE1 = 'ventes_licences_beats';
const racine = resolve(fileURLToPath(new URL('..', import.meta.url)));

const demarrer = (page: Page) => creerProprietaire(page, { identifiant: 'proprietaire' });

/** Writes n sales straight into the store: VEN-001 first, 435 000 FCFA each, an artist with accents and « ». */
async function semerVentes(page: Page, n: number) {
  await page.evaluate(
    ({ n, table, base }) =>
      new Promise<void>((ok, ko) => {
        const ouverture = indexedDB.open(base);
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
    { n, table: TABLE1, base: BASE_DONNEES },
  );
}

async function ouvrirModule1(page: Page) {
  await page.getByRole('navigation', { name: 'Navigation principale' }).getByRole('button', { name: MODULE1 }).click();
  await expect(page.getByRole('heading', { name: MODULE1, level: 2 })).toBeVisible();
}

const action = (page: Page, id: string) => page.locator(`[data-action="${id}"]`);

/** Clears the workspace message, then runs a document action (so the next message is its own). */
async function lancer(page: Page, id: string) {
  const fermer = page.getByRole('button', { name: 'Fermer le message' });
  if (await fermer.isVisible()) await fermer.click();
  await action(page, id).click();
}
const apercu = (page: Page) => page.getByRole('dialog', { name: /^État — |^Licence beat$/ });
const message = (page: Page) => page.locator('.vorela-ws-message');

/** The saved file's path, read from the workspace message. */
async function cheminEnregistre(page: Page, dossierDocuments: string): Promise<string> {
  await expect(message(page)).toContainText('Fichier enregistré dans : ', { timeout: 30_000 });
  const texte = (await message(page).locator('span').first().textContent()) ?? '';
  const chemin = /Fichier enregistré dans : (.*\.pdf)/.exec(texte)![1];
  expect(chemin.startsWith(dossierDocuments)).toBe(true);
  expect(existsSync(chemin)).toBe(true);
  return chemin;
}

const outil = (commande: string, ...args: string[]) => execFileSync(commande, args, { encoding: 'utf8' });
const pages = (chemin: string) =>
  outil('pdftotext', '-layout', '-enc', 'UTF-8', chemin, '-')
    .split('\f')
    .filter((p) => p.trim() !== '');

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
  expect(await page.evaluate(() => JSON.parse(localStorage.getItem('vorela-doc-orientation-v1')!).liste)).toBe(
    'landscape',
  );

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
  await expect(page.locator('.vorela-ws-outils').getByRole('radio', { name: 'Paysage' })).toHaveAttribute(
    'aria-checked',
    'true',
  );

  await page.setViewportSize({ width: 360, height: 740 });
  await page.screenshot({ path: info.outputPath('apercu-liste-360.png') });
  const boite = await apercu(page).locator('.vorela-doc-boite').boundingBox();
  expect([boite?.width, boite?.height]).toEqual([360, 740]);
  // Each bar is one row on a phone: the sheet keeps most of the screen.
  const barres = await apercu(page)
    .locator('.vorela-doc-barre')
    .evaluateAll((els) => els.map((e) => Math.round(e.getBoundingClientRect().height)));
  expect(barres).toHaveLength(3);
  for (const h of barres) expect(h).toBeLessThanOrEqual(60); // 44 px touch targets
  expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBe(360);
  await expect(apercu(page).getByRole('button', { name: 'Enregistrer PDF' })).toBeVisible();
});

test('saved PDFs read back with poppler: sizes, texts, pages, footers and fonts', async ({ page, host }, info) => {
  await page.setViewportSize({ width: 1280, height: 800 });
  const documents = join(host.home, 'Documents');
  // The engine must work under a page policy that forbids eval.
  await page.route(host.url, async (route) => {
    const reponse = await route.fetch();
    const html = (await reponse.text()).replace(" 'unsafe-eval'", '');
    expect(html).not.toContain("'unsafe-eval'");
    await route.fulfill({ response: reponse, body: html });
  });
  const violations: string[] = [];
  page.on('console', (m) => {
    if (/Content Security Policy|unsafe-eval/i.test(m.text())) violations.push(m.text());
  });
  await demarrer(page);
  await semerVentes(page, 40);
  await ouvrirModule1(page);

  // A 40-row portrait list from the viewer's "Enregistrer PDF".
  await page.locator('.vorela-ws-outils').getByRole('radio', { name: 'Portrait' }).click();
  await action(page, 'doc-apercu-liste').click();
  await apercu(page).getByRole('button', { name: 'Enregistrer PDF' }).click();
  // The first document of the session loads the engine.
  await expect(apercu(page).getByRole('status')).toContainText('Fichier enregistré dans : ', { timeout: 30_000 });
  const liste = await cheminEnregistre(page, documents);
  expect(liste).toMatch(/module1-portrait-\d+\.pdf$/);
  await page.keyboard.press('Escape');
  expect(outil('pdfinfo', liste)).toMatch(/Page size:\s+595\.28 x 841\.89 pts \(A4\)/);
  const feuilles = pages(liste);
  expect(feuilles.length).toBeGreaterThan(1);
  feuilles.forEach((texte, i) => {
    const lignes = texte.split('\n').filter((l) => l.trim() !== '');
    const entete = i === 0 ? lignes.findIndex((l) => l.includes('N° licence')) : 0;
    expect(lignes[entete]).toMatch(
      /N° licence\s+Date commande\s+Artiste \/ Label\s+Titre instrumentale\s+Total contrat\s+Reste avant stems/,
    );
    expect(lignes.at(-1)!.trim()).toBe(`A4 Portrait · Page ${i + 1} sur ${feuilles.length}`);
  });
  expect(feuilles[0]).toContain('ÉTAT — VENTES D');
  expect(feuilles.at(-1)).toMatch(/TOTAL \(40\)\s+17 400 000 FCFA/);

  // A landscape record sheet.
  await page
    .getByRole('row')
    .filter({ hasText: 'VEN-001' })
    .getByRole('button', { name: /^Ouvrir/ })
    .click();
  await page.getByRole('radio', { name: 'Paysage' }).click();
  await lancer(page, 'doc-pdf-fiche');
  const fiche = await cheminEnregistre(page, documents);
  await expect(message(page)).toContainText('(Paysage (A4 horizontal))');
  expect(outil('pdfinfo', fiche)).toMatch(/Page size:\s+841\.89 x 595\.28 pts/);
  const texte = outil('pdftotext', '-enc', 'UTF-8', fiche, '-');
  for (const attendu of [
    'LICENCE BEAT',
    'Réf. : VEN-001',
    '435 000 FCFA',
    'Élodie « Kaya » Mbemba',
    'Nuit à Brazzaville',
    'Fait à Brazzaville, le',
    'A4 Paysage · Page 1 sur 1',
  ]) {
    expect(texte).toContain(attendu);
  }
  const polices = outil('pdffonts', fiche).trim().split('\n').slice(2);
  expect(polices.length).toBeGreaterThan(0);
  for (const ligne of polices)
    expect(ligne).toMatch(
      /^[A-Z]{6}\+Roboto-(Regular|Medium|Italic|MediumItalic)\s+CID TrueType\s+Identity-H\s+yes yes /,
    );
  info.attach('pdffonts', { body: polices.join('\n'), contentType: 'text/plain' });

  // Rendered first pages, kept with the test output to be looked at.
  outil('pdftoppm', '-png', '-r', '60', '-f', '1', '-l', '1', '-singlefile', fiche, info.outputPath('fiche-paysage'));
  outil('pdftoppm', '-png', '-r', '60', '-f', '1', '-l', '1', '-singlefile', liste, info.outputPath('liste-portrait'));
  expect(violations).toEqual([]);
});

test('pictures, blank form and printing', async ({ page, host }, info) => {
  await page.setViewportSize({ width: 1280, height: 800 });
  await demarrer(page);
  await page.getByRole('button', { name: 'Paramètres' }).click();
  await page.getByLabel('Entreprise *').fill('<b>Kaya</b> & Fils');
  await page.getByRole('button', { name: "Enregistrer l'identité" }).click();
  // Logo and seal as PNG, the signature as WebP (redrawn as PNG for the PDF engine).
  const png = readFileSync(join(racine, 'interface', 'public', 'icon-192.png'));
  const webp = await page.evaluate(() => {
    const toile = document.createElement('canvas');
    toile.width = 240;
    toile.height = 120;
    const g = toile.getContext('2d')!;
    g.strokeStyle = '#1D3F91';
    g.lineWidth = 6;
    g.beginPath();
    g.moveTo(10, 90);
    g.bezierCurveTo(60, 0, 90, 130, 140, 50);
    g.bezierCurveTo(170, 10, 200, 110, 230, 40);
    g.stroke();
    return toile.toDataURL('image/webp').split(',')[1];
  });
  for (const [libelle, nom, mimeType, buffer] of [
    ['Importer mon logo', 'logo.png', 'image/png', png],
    ['Importer ma signature', 'signature.webp', 'image/webp', Buffer.from(webp, 'base64')],
    ['Importer mon cachet', 'cachet.png', 'image/png', png],
  ] as const) {
    await page.getByLabel(libelle).setInputFiles({ name: nom, mimeType, buffer });
    await expect(page.getByText('Visuel importé et activé pour vos documents A4.')).toBeVisible();
    await page
      .locator('.vorela-message')
      .getByRole('button', { name: /Fermer/ })
      .first()
      .click();
  }
  await semerVentes(page, 3);
  await ouvrirModule1(page);

  await page
    .getByRole('row')
    .filter({ hasText: 'VEN-002' })
    .getByRole('button', { name: /^Ouvrir/ })
    .click();
  await lancer(page, 'doc-pdf-fiche');
  const fiche = await cheminEnregistre(page, join(host.home, 'Documents'));
  const images = outil('pdfimages', '-list', fiche)
    .trim()
    .split('\n')
    .slice(2)
    .map((l) => l.trim().split(/\s+/));
  // Logo, signature (the WebP, now 240 × 120 RGB) and seal, besides their transparency masks.
  expect(images.filter((c) => c[2] === 'image').map((c) => c[3] + '×' + c[4])).toEqual([
    '192×192',
    '240×120',
    '192×192',
  ]);
  expect(outil('pdftotext', fiche, '-')).toContain('Signature importée');
  outil(
    'pdftoppm',
    '-png',
    '-r',
    '60',
    '-f',
    '1',
    '-l',
    '1',
    '-singlefile',
    fiche,
    info.outputPath('fiche-portrait-images'),
  );
  await lancer(page, 'doc-apercu-fiche');
  await expect(apercu(page).locator('.vorela-doc-signature__images img')).toHaveCount(2);
  await page.screenshot({ path: info.outputPath('apercu-fiche-1280.png') });
  await apercu(page).getByRole('button', { name: "Retour à l'écran précédent" }).click();
  await page.getByRole('button', { name: 'Fermer', exact: true }).click();

  await lancer(page, 'doc-fiche-vierge');
  const vierge = await cheminEnregistre(page, join(host.home, 'Documents'));
  expect(vierge.endsWith('/fiche-vierge-module1-landscape.pdf')).toBe(true);
  await expect(message(page)).toContainText('(Paysage (A4 horizontal))');
  expect(outil('pdftotext', '-layout', vierge, '-')).toMatch(/Repère\s+N° licence/);

  // Changed during this visit, the list orientation applies to the blank form too.
  await page.locator('.vorela-ws-outils').getByRole('radio', { name: 'Portrait' }).click();
  await lancer(page, 'doc-fiche-vierge');
  await expect(message(page)).toContainText('fiche-vierge-module1-portrait.pdf');
  await page.locator('.vorela-ws-outils').getByRole('radio', { name: 'Paysage' }).click();

  // Printing: the printable page in its frame, the print dialog stubbed.
  await page.evaluate(() => {
    (window as any).__impressions = 0;
    new MutationObserver((changements) => {
      for (const c of changements)
        for (const n of c.addedNodes)
          if (n instanceof HTMLIFrameElement) n.contentWindow!.print = () => (window as any).__impressions++;
    }).observe(document.body, { childList: true });
  });
  await lancer(page, 'doc-imprimer-liste');
  const cadre = page.frameLocator('iframe[data-vorela-impression]');
  await expect(cadre.locator('.organisme')).toHaveText('<b>Kaya</b> & Fils');
  const imprimee = await page.evaluate(() => {
    const doc = document.querySelector<HTMLIFrameElement>('iframe[data-vorela-impression]')!.contentDocument!;
    return {
      style: doc.querySelector('style')!.textContent,
      gras: doc.querySelectorAll('.organisme b').length,
      pied: doc.querySelector('.pied')!.textContent,
      titre: doc.title,
    };
  });
  expect(imprimee.style).toContain('@page { size: A4 landscape; margin: 10mm; }');
  expect(imprimee.gras).toBe(0);
  expect(imprimee.pied).toBe('A4 Paysage');
  expect(imprimee.style).toContain('@bottom-right { content: "A4 Paysage · Page " counter(page) " / " counter(pages)');
  await expect(message(page)).toHaveText(
    /Aperçu d'impression A4 envoyé vers l'imprimante\. \(Paysage \(A4 horizontal\)\)/,
  );
  expect(await page.evaluate(() => (window as any).__impressions)).toBe(1);
  await expect(page.locator('iframe[data-vorela-impression]')).toHaveCount(0, { timeout: 6000 });
});
