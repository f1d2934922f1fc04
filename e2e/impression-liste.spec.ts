import type { Page } from '@playwright/test';
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { creerProprietaire, expect, test, importerCsv } from './fixtures';

// The printed list through Chromium's print to PDF: as many rows on each
// printed page as the PDF document has (16 in portrait, 10 in landscape).

const MODULE1 = "Ventes d'instrumentales, licences (MP3, WAV, Stems, Exclusivité) et livraisons";
const LIGNES = 37;

function tableur(): string {
  const lignes = ['numero_contrat;date_vente;nom_artiste;titre_instru;quantite;prix_unitaire;montant_verse;statut'];
  for (let i = 1; i <= LIGNES; i++)
    lignes.push(
      [
        'IMP-2026-' + String(i).padStart(4, '0'),
        '05/11/2026',
        'Fally Ipupa',
        'Eloko Oyo',
        '1',
        String(1_250_000 + i * 1000) + ' FCFA',
        '250 000',
        'Maquette envoyée',
      ].join(';'),
    );
  return '\uFEFF' + lignes.join('\n');
}

/** Prints the list (the dialog stubbed), prints its page to PDF with Chromium, and counts the rows on each page. */
async function lignesParPage(page: Page, chemin: string): Promise<number[]> {
  // The previous print's frame stays a few seconds: gone first, so that the
  // frame read below is this print's.
  await expect(page.locator('iframe[data-vorela-impression]')).toHaveCount(0, { timeout: 15_000 });
  await page.locator('[data-action="doc-imprimer-liste"]').click();
  const cadre = page.locator('iframe[data-vorela-impression]').last().contentFrame();
  await expect(cadre.locator('tbody tr').first()).toBeAttached({ timeout: 60_000 });
  const html = await page.evaluate(() => {
    const f = [...document.querySelectorAll<HTMLIFrameElement>('iframe[data-vorela-impression]')].at(-1)!;
    return f.contentDocument!.documentElement.outerHTML;
  });
  const impression = await page.context().newPage();
  await impression.setContent(html);
  writeFileSync(chemin, await impression.pdf({ preferCSSPageSize: true, printBackground: true }));
  await impression.close();
  const pages = Number(/Pages:\s+(\d+)/.exec(execFileSync('pdfinfo', [chemin], { encoding: 'utf8' }))![1]);
  const comptes: number[] = [];
  for (let n = 1; n <= pages; n++) {
    const texte = execFileSync('pdftotext', ['-layout', '-f', String(n), '-l', String(n), chemin, '-'], {
      encoding: 'utf8',
    });
    expect(texte).toContain(`Page ${n} / ${pages}`);
    comptes.push((texte.match(/IMP-2026-\d{4}/g) ?? []).length);
  }
  return comptes;
}

test('the printed list has 16 rows a page in portrait and 10 in landscape, like the PDF', async ({
  page,
  host,
}, info) => {
  await creerProprietaire(page, { identifiant: 'proprietaire', exemples: false });
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.getByRole('navigation', { name: 'Navigation principale' }).getByRole('button', { name: MODULE1 }).click();
  await importerCsv(page, host, 'impression.csv', tableur(), LIGNES);
  await expect(page.locator('.vorela-ws-compte')).toContainText(String(LIGNES));
  await page.evaluate(() => {
    new MutationObserver((changements) => {
      for (const c of changements)
        for (const n of c.addedNodes) if (n instanceof HTMLIFrameElement) n.contentWindow!.print = () => {};
    }).observe(document.body, { childList: true });
  });

  await page.getByRole('radio', { name: 'Portrait', exact: true }).click();
  expect(await lignesParPage(page, info.outputPath('liste-portrait.pdf'))).toEqual([16, 16, 5]);
  await page.getByRole('radio', { name: 'Paysage', exact: true }).click();
  expect(await lignesParPage(page, info.outputPath('liste-paysage.pdf'))).toEqual([10, 10, 10, 7]);
});
