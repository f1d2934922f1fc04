import { test, type Page } from '@playwright/test';
import { BASE_DONNEES, creerProprietaire, startHost, stopHost } from '../../e2e/fixtures';
import { figure, median } from '../figures';

// Module 1 with 500 records, list documents in landscape (the default): the
// time from the click on "PDF" to the message that the file is saved, for
// the first document of a session (engine and fonts loaded) and later ones.

const MODULE1 = "Ventes d'instrumentales, licences (MP3, WAV, Stems, Exclusivité) et livraisons";

async function preparer(page: Page, url: string) {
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
    [500, BASE_DONNEES] as const,
  );
  await page.getByRole('navigation', { name: 'Navigation principale' }).getByRole('button', { name: MODULE1 }).click();
  await page.getByRole('heading', { name: MODULE1, level: 2 }).waitFor();
}

// In the page: clears the message, clicks, and waits for the saved file's message.
function cliquerEtAttendre(page: Page): Promise<number> {
  return page.evaluate(
    () =>
      new Promise<number>((ok) => {
        document.querySelector<HTMLButtonElement>('[aria-label="Fermer le message"]')?.click();
        const t0 = performance.now();
        const observateur = new MutationObserver(() => {
          if (document.querySelector('.vorela-ws-message')?.textContent?.includes('Fichier enregistré dans')) {
            observateur.disconnect();
            ok(performance.now() - t0);
          }
        });
        observateur.observe(document.body, { subtree: true, childList: true, characterData: true });
        document.querySelector<HTMLButtonElement>('[data-action="doc-pdf-liste"]')!.click();
      }),
  );
}

test('500-row landscape list: click to saved PDF', async ({ page }) => {
  const premiers: number[] = [];
  const suivants: number[] = [];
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
  figure(
    'landscape list of 500 rows, first document of a session, click to saved file (ms, median of 3)',
    median(premiers),
  );
  figure('landscape list of 500 rows, later document, click to saved file (ms, median of 15)', median(suivants));
  figure('later documents, best (ms)', Math.min(...suivants));
});
