import { test } from '@playwright/test';
import { ouvrirInterface, startHost, stopHost } from '../../e2e/fixtures';
import { figure, median } from '../figures';
import { paquetStockage } from './paquet';

// The test adds its own bundle to the page as an inline script, which the
// page's content-security policy refuses: this context lets it through.
test.use({ bypassCSP: true });

// Store speed in Chromium with real IndexedDB, against the running host's
// page: sequential saves (each one transaction with its chained audit entry)
// beside a bare save-plus-chained-entry loop on a separate database, and the
// verification of a 10,000-entry journal.

test('store: saves per second and journal verification', async ({ page }) => {
  const host = await startHost();
  try {
    await ouvrirInterface(page, host);
    await page.addScriptTag({ content: await paquetStockage() });

    const r = await page.evaluate(async () => {
      const S = window.VorelaStore;
      const table = 'ventes_licences_beats';
      const valeurs = (i: number) => ({
        numero_contrat: 'VEN-2026-' + String(i).padStart(4, '0'),
        date_vente: '29/11/2026',
        nom_artiste: 'Artiste ' + i,
        titre_instru: 'Instru ' + i,
        quantite: 1,
        prix_unitaire: 65000,
        montant_verse: 30000,
        statut: 'Payée',
        observations: 'Licence WAV + stems, livraison par lien privé.',
      });
      await S.enregistrerFiche(table, valeurs(0), 'bench'); // opens the store

      // Reference: one transaction per save with the record and a chained entry, nothing else.
      const ref = await new Promise<IDBDatabase>((ok, ko) => {
        const q = indexedDB.open('reference-bench', 1);
        q.onupgradeneeded = () => {
          q.result.createObjectStore('fiches', { keyPath: 'id' });
          q.result.createObjectStore('journal', { keyPath: 'id' }).createIndex('horodatage', 'horodatage');
        };
        q.onsuccess = () => ok(q.result);
        q.onerror = () => ko(q.error);
      });
      const sauverReference = (i: number) =>
        new Promise<void>((ok, ko) => {
          const tx = ref.transaction(['fiches', 'journal'], 'readwrite');
          tx.objectStore('fiches').put({ ...valeurs(i), id: crypto.randomUUID() });
          const c = tx.objectStore('journal').index('horodatage').openCursor(null, 'prev');
          c.onsuccess = () => {
            const prec = c.result ? (c.result.value.hash_courant as string) : '0'.repeat(64);
            const h = new Date().toISOString();
            tx.objectStore('journal').add({
              id: crypto.randomUUID(),
              horodatage: h,
              hash_courant: S.sha256Hex(prec + '|' + h + '|bench|CREATION|t|version=1'),
            });
          };
          tx.oncomplete = () => ok();
          tx.onerror = () => ko(tx.error);
        });

      // Blocks of 100 in turn, so that a busy machine weighs on both alike.
      let msRef = 0;
      let msSaves = 0;
      for (let bloc = 0; bloc < 10; bloc++) {
        let t = performance.now();
        for (let i = 0; i < 100; i++) await sauverReference(bloc * 100 + i);
        msRef += performance.now() - t;
        t = performance.now();
        for (let i = 1; i <= 100; i++) await S.enregistrerFiche(table, valeurs(bloc * 100 + i), 'bench');
        msSaves += performance.now() - t;
      }

      // Updates of stored records (an id given: the record and the markers are read).
      const stockees = (await S.lireFiches(table)).slice(0, 200);
      let t = performance.now();
      for (const f of stockees) await S.enregistrerFiche(table, { id: f.id, statut: 'Livrée' }, 'bench');
      const msMaj = performance.now() - t;

      // Fill the journal to 10,000 entries with a valid chain, in one transaction.
      const db = (await S.ouvrirBase()) as unknown as IDBDatabase;
      const journal = await S.lireJournal();
      let prec = journal[journal.length - 1];
      await new Promise<void>((ok, ko) => {
        const tx = db.transaction('journal', 'readwrite');
        const base = Date.parse(prec.horodatage);
        for (let i = journal.length; i < 10_000; i++) {
          const e = {
            id: crypto.randomUUID(),
            horodatage: new Date(base + i).toISOString(),
            utilisateur: 'bench',
            action: 'MAJ_PARAMETRES',
            cible: 'structure',
            details: 'Studio ' + i,
            hash_precedent: prec.hash_courant,
            seq: prec.seq + 1,
          };
          prec = { ...e, hash_courant: S.sha256Hex(S.texteChaine(e)) };
          tx.objectStore('journal').add(prec);
        }
        tx.oncomplete = () => ok();
        tx.onerror = () => ko(tx.error);
      });

      // Reference: one read of the whole index, then the digests, in turn with the real verification.
      const verifications: number[] = [];
      const lecturesBrutes: number[] = [];
      let resultat = { intact: false, total: 0 } as { intact: boolean; total: number };
      for (let k = 0; k < 5; k++) {
        let t = performance.now();
        resultat = await S.verifierJournal();
        verifications.push(performance.now() - t);
        t = performance.now();
        const tout = (await db
          .transaction('journal')
          .objectStore('journal')
          .index('horodatage')
          .getAll()) as unknown as Parameters<typeof S.texteChaine>[0][];
        for (const e of tout) S.sha256Hex(S.texteChaine(e));
        lecturesBrutes.push(performance.now() - t);
      }
      const recentes: number[] = [];
      for (let k = 0; k < 5; k++) {
        const t = performance.now();
        await S.lireJournalRecent(80);
        recentes.push(performance.now() - t);
      }
      return { msSaves, msRef, msMaj, majs: stockees.length, verifications, lecturesBrutes, recentes, resultat };
    });

    if (!r.resultat.intact || r.resultat.total !== 10_000)
      throw new Error('journal not intact: ' + JSON.stringify(r.resultat));
    figure('store, 1000 sequential enregistrerFiche (saves/s)', 1000 / (r.msSaves / 1000));
    figure('store, bare save + chained entry reference (saves/s)', 1000 / (r.msRef / 1000));
    figure('store, enregistrerFiche speed / reference (ratio, 1 = as fast)', (r.msRef / r.msSaves).toFixed(2));
    figure('store, 200 sequential updates through enregistrerFiche (saves/s)', r.majs / (r.msMaj / 1000));
    figure('store, verifierJournal over 10000 entries (ms, median of 5)', median(r.verifications));
    figure('store, bare read of 10000 entries + digests reference (ms, median of 5)', median(r.lecturesBrutes));
    figure('store, lireJournalRecent(80) at 10000 entries (ms, median of 5)', median(r.recentes));
  } finally {
    await stopHost(host);
  }
});
