import { test, type Page } from '@playwright/test';
import { BASE_DONNEES, creerProprietaire, startHost, stopHost } from '../../e2e/fixtures';
import { figure, median } from '../figures';

// Module 1 with 500 records, list documents in landscape (the default): the
// time from the click on "PDF" to the message that the file is saved, for
// the first document of a session (engine and fonts loaded) and later ones;
// then a list of 1,201 records with the progress it shows. During every
// document a long-task observer gives the page's longest task (tasks under
// 50 ms are not reported by the browser: 0 means none over 50 ms).

const MODULE1 = "Ventes d'instrumentales, licences (MP3, WAV, Stems, Exclusivité) et livraisons";

async function preparer(page: Page, url: string, n = 500) {
  await creerProprietaire(page, { adresse: url, identifiant: 'proprietaire' });
  await page.evaluate(
    ([n, base]) =>
      new Promise<void>((ok, ko) => {
        const ouverture = indexedDB.open(base);
        ouverture.onsuccess = () => {
          const tx = ouverture.result.transaction('ventes_licences_beats', 'readwrite');
          for (let i = 1; i <= n; i++) {
            tx.objectStore('ventes_licences_beats').put({
              id: crypto.randomUUID(),
              op_uuid: crypto.randomUUID(),
              cree_le: new Date().toISOString(),
              modifie_le: new Date().toISOString(),
              version_enregistrement: 1,
              est_exemple: false,
              est_formation: false,
              numero_contrat: 'VEN-' + String(i).padStart(4, '0'),
              date_vente: '01/12/2026',
              date_livraison: '02/12/2026',
              nom_artiste: 'Élodie « Kaya » Mbemba',
              titre_instru: 'Nuit à Brazzaville ' + i,
              type_licence: 'Licence Premium (WAV + Stems)',
              style_musical: 'Afrobeats',
              quantite: 1,
              prix_unitaire: 435000,
              montant_total: 435000,
              montant_verse: 100000,
              reste_a_payer: 335000,
              mode_paiement: 'MTN Mobile Money',
              statut: 'Acompte reçu — En mix',
            });
          }
          tx.oncomplete = () => ok();
          tx.onerror = () => ko(tx.error);
        };
      }),
    [n, BASE_DONNEES] as const,
  );
  await page.getByRole('navigation', { name: 'Navigation principale' }).getByRole('button', { name: MODULE1 }).click();
  await page.getByRole('heading', { name: MODULE1, level: 2 }).waitFor();
  await page.locator('[data-action="doc-pdf-liste"]').first().waitFor();
}

interface Mesure {
  ms: number;
  /** The page's longest task between the click and the saved file's message (0: none over 50 ms). */
  pireTache: number;
  /** The progress messages seen, in order. */
  progres: string[];
}

// In the page: clears the message, clicks, and waits for the saved file's message.
function cliquerEtAttendre(page: Page): Promise<Mesure> {
  return page.evaluate(
    () =>
      new Promise<Mesure>((ok) => {
        document.querySelector<HTMLButtonElement>('[aria-label="Fermer le message"]')?.click();
        let pireTache = 0;
        const taches = new PerformanceObserver((liste) => {
          for (const e of liste.getEntries()) pireTache = Math.max(pireTache, e.duration);
        });
        taches.observe({ type: 'longtask' });
        const progres: string[] = [];
        const t0 = performance.now();
        const observateur = new MutationObserver(() => {
          const texte = document.querySelector('.vorela-ws-message')?.textContent ?? '';
          if (texte.includes('Préparation du PDF') && progres.at(-1) !== texte) progres.push(texte);
          if (texte.includes('Fichier enregistré dans')) {
            const ms = performance.now() - t0;
            observateur.disconnect();
            for (const e of taches.takeRecords()) pireTache = Math.max(pireTache, e.duration);
            taches.disconnect();
            ok({ ms, pireTache, progres });
          }
        });
        observateur.observe(document.body, { subtree: true, childList: true, characterData: true });
        document.querySelector<HTMLButtonElement>('[data-action="doc-pdf-liste"]')!.click();
      }),
  );
}

const pire = (mesures: Mesure[]) => Math.max(...mesures.map((m) => m.pireTache));

test('landscape lists: click to saved PDF', async ({ page }) => {
  const premiers: Mesure[] = [];
  const premiersApresPause: Mesure[] = [];
  const suivants: Mesure[] = [];
  for (let session = 0; session < 3; session++) {
    const host = await startHost();
    try {
      await preparer(page, host.url);
      premiers.push(await cliquerEtAttendre(page));
      for (let i = 0; i < 5; i++) suivants.push(await cliquerEtAttendre(page));
    } finally {
      await stopHost(host);
    }
  }
  // A person takes a moment to find the button: the engine is readied meanwhile.
  for (let session = 0; session < 3; session++) {
    const host = await startHost();
    try {
      await preparer(page, host.url);
      await page.waitForTimeout(2000);
      premiersApresPause.push(await cliquerEtAttendre(page));
    } finally {
      await stopHost(host);
    }
  }
  const longs: Mesure[] = [];
  const host = await startHost();
  try {
    await preparer(page, host.url, 1201);
    for (let i = 0; i < 4; i++) longs.push(await cliquerEtAttendre(page));
  } finally {
    await stopHost(host);
  }
  const ms = (mesures: Mesure[]) => mesures.map((m) => m.ms);
  figure(
    'landscape list of 500 rows, first document of a session, click to saved file (ms, median of 3; goal <= 1000; before 3874)',
    median(ms(premiers)),
  );
  figure(
    'landscape list of 500 rows, first document of a session clicked 2 s after the list shows (ms, median of 3; goal <= 1000)',
    median(ms(premiersApresPause)),
  );
  figure(
    'landscape list of 500 rows, later document, click to saved file (ms, median of 15; goal <= 400; before 1356)',
    median(ms(suivants)),
  );
  figure('later documents, best (ms)', Math.min(...ms(suivants)));
  figure(
    "page's longest task during a 500-row document (ms, worst of 21; goal <= 50)",
    pire([...premiers, ...premiersApresPause, ...suivants]),
  );
  figure(
    'landscape list of 1201 rows, first document, click to saved file (ms; goal <= 2000; before 5700 without progress)',
    longs[0].ms,
  );
  figure(
    'landscape list of 1201 rows, later document, click to saved file (ms, median of 3; goal <= 2000)',
    median(ms(longs.slice(1))),
  );
  figure("page's longest task during a 1201-row document (ms, worst of 4; goal <= 50)", pire(longs));
  figure('progress messages shown by a 1201-row document', longs[1].progres.join(' | ') || 'none');
});
