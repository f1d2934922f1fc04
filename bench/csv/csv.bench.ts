import { test } from '@playwright/test';
import { statSync } from 'node:fs';
import { ouvrirInterface, startHost, stopHost } from '../../e2e/fixtures';
import { figure, median } from '../figures';
import { paquetCsv } from './paquet';

// The bench adds its own bundle to the page as an inline script, which the
// page's content-security policy refuses: this context lets it through.
test.use({ bypassCSP: true });

// CSV figures in Chromium with real IndexedDB, against the running host's
// page, module 1 holding 10,000 records: the export (text and base64, then
// the whole save through the host), and the import of a 10,000-row file
// through the workspace's own operation, with its progress lines, the
// longest pause of the page while it runs, and the journal checked after.

const N = 10_000;

test('csv: export and import of 10,000 records', async ({ page }) => {
  const host = await startHost();
  try {
    await ouvrirInterface(page, host);
    await page.addScriptTag({ content: await paquetCsv() });

    const r = await page.evaluate(async (n) => {
      const C = window.VorelaCsv;
      const m = C.module1;
      const options = (cle: string) => m.champs.find((c) => c.cle === cle)!.options!;
      const lignes = Array.from({ length: n }, (_, i) =>
        C.evaluerChampsCalcules(m, {
          numero_contrat: 'VEN-2026-' + String(i).padStart(5, '0'),
          date_vente: String((i % 28) + 1).padStart(2, '0') + '/11/2026',
          date_livraison: '30/11/2026',
          nom_artiste: 'Artiste « ' + (i % 97) + ' »',
          titre_instru: 'Instru ' + i + ' — Afrobeats 104 BPM',
          type_licence: options('type_licence')[i % 5],
          style_musical: options('style_musical')[i % 6],
          quantite: 1 + (i % 4),
          prix_unitaire: 25000 + (i % 9) * 5000,
          montant_verse: (i % 5) * 10000,
          mode_paiement: options('mode_paiement')[i % 6],
          statut: options('statut')[i % 5],
          observations: i % 4 === 0 ? 'Split 50/50 ; tag "KDZ"\nlien WAV envoyé.' : '',
          est_exemple: false,
        }),
      );
      for (let i = 0; i < n; i += 1000) await C.enregistrerNouvellesFiches(m.table, lignes.slice(i, i + 1000), 'bench');
      const stockees = await C.lireFiches(m.table);

      // Export: the text and its base64, as the button builds them.
      const texte: number[] = [];
      const seulTexte: number[] = [];
      let octets = 0;
      for (let k = 0; k < 7; k++) {
        const t = performance.now();
        const csv = C.texteCsv(m, stockees);
        seulTexte.push(performance.now() - t);
        const b64 = C.texteEnBase64(csv);
        texte.push(performance.now() - t);
        octets = (b64.length / 4) * 3 - (b64.endsWith('==') ? 2 : b64.endsWith('=') ? 1 : 0);
      }
      // Reference: every value joined by ";" and CR LF with no quoting rule, then UTF-8 and base64.
      const reference: number[] = [];
      for (let k = 0; k < 7; k++) {
        const t = performance.now();
        const brut = stockees.map((f) => m.champs.map((c) => String(f[c.cle] ?? '')).join(';')).join('\r\n');
        C.texteEnBase64(brut);
        reference.push(performance.now() - t);
      }
      // The whole export, saved by the host into Documents.
      const complet: number[] = [];
      let message = '';
      for (let k = 0; k < 3; k++) {
        const t = performance.now();
        message = await C.exporterCsv(m, stockees);
        complet.push(performance.now() - t);
      }

      // Reference for the import: the same records, 200 per transaction, each
      // put with one chained journal entry, into tables with the store's
      // indexes on a database of its own. Run before and after the import,
      // so that a machine busy with other work weighs on both alike.
      const ref = await new Promise<IDBDatabase>((ok, ko) => {
        const q = indexedDB.open('reference-csv', 1);
        q.onupgradeneeded = () => {
          const fiches = q.result.createObjectStore('fiches', { keyPath: 'id' });
          for (const i of [
            'cree_le',
            'date_vente',
            'est_exemple',
            'est_formation',
            'nom_artiste',
            'numero_contrat',
            'titre_instru',
          ])
            fiches.createIndex(i, i);
          const journal = q.result.createObjectStore('journal', { keyPath: 'id' });
          for (const i of ['action', 'cible', 'horodatage']) journal.createIndex(i, i);
        };
        q.onsuccess = () => ok(q.result);
        q.onerror = () => ko(q.error);
      });
      let hash = '0'.repeat(64);
      const referenceImport = async () => {
        const t0 = performance.now();
        for (let i = 0; i < n; i += 200) {
          await new Promise<void>((ok, ko) => {
            const tx = ref.transaction(['fiches', 'journal'], 'readwrite');
            for (const f of stockees.slice(i, i + 200)) {
              const id = crypto.randomUUID();
              tx.objectStore('fiches').put({ ...f, id });
              const h = new Date().toISOString();
              hash = C.sha256Hex(hash + '|' + h + '|bench|CREATION|t:' + id + '|version=1');
              tx.objectStore('journal').put({
                id: crypto.randomUUID(),
                horodatage: h,
                action: 'CREATION',
                cible: 't:' + id,
                hash_courant: hash,
              });
            }
            tx.oncomplete = () => ok();
            tx.onerror = () => ko(tx.error);
          });
        }
        return performance.now() - t0;
      };
      let msReference = await referenceImport();

      // Import of a file of 10,000 new rows through the workspace's operation:
      // the exported records with no record number (the import gives them
      // one) and another name, so that none is taken for a duplicate.
      const numero = C.champNumero(m)?.champ.cle;
      const nom = m.champs.find((c) => (c.type === 'texte' || c.type === 'textarea') && c.cle !== numero)!.cle;
      const nouvelles = stockees.map((f) => ({ ...f, ...(numero ? { [numero]: '' } : {}), [nom]: f[nom] + ' bis' }));
      const fichier = new TextEncoder().encode(C.texteCsv(m, nouvelles));
      const progression: string[] = [];
      let pause = 0;
      let dernier = performance.now();
      let actif = true;
      const veille = () => {
        const maintenant = performance.now();
        pause = Math.max(pause, maintenant - dernier);
        dernier = maintenant;
        if (actif) setTimeout(veille, 0);
      };
      setTimeout(veille, 0);
      const t = performance.now();
      const resultat = await C.importerCsv({
        module: m,
        lire: async () => fichier,
        services: C.servicesLocaux,
        identifiant: 'bench',
        formation: false,
        peutEcrire: true,
        progression: (l) => progression.push(l),
      });
      const msImport = performance.now() - t;
      actif = false;
      msReference = (msReference + (await referenceImport())) / 2;
      const journal = await C.lireJournal();
      const verification = await C.verifierJournal();
      return {
        texte,
        seulTexte,
        reference,
        msReference,
        octets,
        complet,
        message,
        msImport,
        pause,
        resultat,
        progression: progression.length,
        derniere: progression[progression.length - 1],
        fiches: (await C.lireFiches(m.table)).length,
        creations: journal.filter((e) => e.action === 'CREATION').length,
        verification,
      };
    }, N);

    const chemin = r.message.replace(/^.*Fichier enregistré dans : /, '');
    if (statSync(chemin).size !== r.octets) throw new Error('exported file size differs: ' + chemin);
    if (r.fiches !== 2 * N || r.creations !== 2 * N || !r.verification.intact) {
      throw new Error(
        'import incomplete: ' +
          JSON.stringify({ fiches: r.fiches, creations: r.creations, verification: r.verification }),
      );
    }
    figure('csv, export text of 10000 records (ms, median of 7)', median(r.seulTexte));
    figure('csv, export text + base64 of 10000 records (ms, median of 7)', median(r.texte));
    figure('csv, export reference: plain join + base64 (ms, median of 7)', median(r.reference));
    figure('csv, export speed / reference (ratio, 1 = as fast)', (median(r.reference) / median(r.texte)).toFixed(2));
    figure('csv, export saved by the host, 10000 records (ms, median of 3)', median(r.complet));
    figure('csv, exported file size (bytes)', String(r.octets));
    figure('csv, import of 10000 rows (rows/s)', N / (r.msImport / 1000));
    figure('csv, import of 10000 rows (ms)', r.msImport);
    figure(
      'csv, import reference: bare batched puts + chained entries, same indexes (rows/s)',
      N / (r.msReference / 1000),
    );
    figure('csv, import speed / reference (ratio, 1 = as fast)', (r.msReference / r.msImport).toFixed(2));
    figure('csv, import progress lines shown', String(r.progression) + ' (last: "' + r.derniere + '")');
    figure('csv, longest pause of the page during the import (ms)', r.pause);
    figure('csv, import message', r.resultat.message);
    figure(
      'csv, records and CREATION entries after import',
      r.fiches + ' / ' + r.creations + ', journal intact: ' + r.verification.intact,
    );
  } finally {
    await stopHost(host);
  }
});
