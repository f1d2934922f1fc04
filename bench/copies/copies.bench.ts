import { chromium, test } from '@playwright/test';
import { ouvrirInterface, startHost, stopHost } from '../../e2e/fixtures';
import { chromiumArgs } from '../../playwright.config';
import { figure } from '../figures';
import { paquetCopies } from './paquet';

// Automatic copy of a big studio, in Chromium against the real host in
// browser mode: the store read in slices, encoded as it is read, written in pieces
// through the host into its data folder; the page's longest task meanwhile
// (the goal is 50 ms at most: the interface stays usable during a copy);
// then the copy read back and restored in one transaction, with the page's
// longest task meanwhile (the same 50 ms goal; 5 s at most for 10,000
// records), and each step of both timed alone.

for (const nombre of (process.env.VORELA_BENCH_COPIES ?? '10000,50000').split(',').map(Number)) {
  test(`copies: ${nombre} records`, async () => {
    const script = await paquetCopies();
    const host = await startHost();
    const navigateur = await chromium.launch({ executablePath: '/usr/bin/chromium', args: chromiumArgs });
    try {
      const page = await navigateur.newPage({ bypassCSP: true });
      await ouvrirInterface(page, host);
      await page.addScriptTag({ content: script });
      const r = await page.evaluate(async (n) => {
        const C = (window as any).VorelaCopies;
        const db: IDBDatabase = await C.ouvrirBase();
        await new Promise<void>((ok, ko) => {
          const tx = db.transaction(C.TABLES_MODULES, 'readwrite');
          for (let i = 0; i < n; i++) {
            tx.objectStore(C.TABLES_MODULES[i % 5]).put({
              id: crypto.randomUUID(),
              op_uuid: crypto.randomUUID(),
              version_enregistrement: 1 + (i % 4),
              cree_le: '2026-11-29T10:00:00.000Z',
              modifie_le: '2026-11-29T10:00:00.000Z',
              est_exemple: false,
              est_formation: false,
              numero_contrat: 'VEN-2026-' + String(i).padStart(5, '0'),
              date_vente: '29/11/2026',
              nom_artiste: 'Artiste n°' + i + ' — Brazzaville',
              titre_instru: 'Instrumentale ' + i,
              type_licence: 'WAV + Stems (Premium)',
              quantite: 1,
              prix_unitaire: 65000,
              montant_total: 65000,
              montant_verse: 30000,
              reste_a_payer: 35000,
              statut: 'Payée',
              observations: 'Licence WAV + stems, livraison par lien privé sous 48 h, crédit « Prod. by Kadenzo ».',
            });
          }
          tx.oncomplete = () => ok();
          tx.onerror = () => ko(tx.error);
        });

        let plusLongue = 0;
        const observateur = new PerformanceObserver((liste) => {
          for (const e of liste.getEntries()) {
            plusLongue = Math.max(plusLongue, e.duration);
            taches.push([e.startTime, e.duration]);
          }
        });
        const taches: [number, number][] = [];
        observateur.observe({ type: 'longtask', buffered: false });
        const mesurer = async (f: () => Promise<any>) => {
          plusLongue = 0;
          const t = performance.now();
          const v = await f();
          await new Promise((ok) => setTimeout(ok, 50)); // the last long task's entry
          return { ms: performance.now() - t, plusLongue, v };
        };
        // Reference: 5 ms slices of busy work with the page handed back
        // between them; their longest task shows what the machine's load
        // alone adds to any task.
        const reference = await mesurer(async () => {
          const fin = performance.now() + 1000;
          while (performance.now() < fin) {
            const t = performance.now();
            while (performance.now() - t < 5);
            await new Promise((ok) => setTimeout(ok, 0));
          }
        });
        // The store read and encoded as it is read, in one transaction.
        const lecture = await mesurer(() => C.texteCopieDuMagasin());
        lecture.v = null;
        // Where the copy's long tasks start: three copies taken step by step,
        // each long task put down to the step running when it began.
        const etapes: [string, number][] = [];
        const marquer = (nom: string) => etapes.push([nom, performance.now()]);
        taches.length = 0;
        for (let k = 0; k < 3; k++) {
          marquer('read and encode');
          const texte = await C.texteCopieDuMagasin();
          marquer('send');
          async function* suivis() {
            for (const m of texte.morceaux) yield m;
          }
          await C.commandesCopies.ecrire({ nomOrganisme: 'Studio bench', fiches: texte.fiches }, suivis());
          marquer('prune');
          await C.commandesCopies.elaguer();
          marquer('idle');
        }
        await new Promise((ok) => setTimeout(ok, 50));
        const tachesCopie = taches
          .map(([debut, duree]) => {
            const etape = etapes.filter(([, t]) => t <= debut).pop()?.[0] ?? 'before';
            return `${etape} ${Math.round(duree)} ms`;
          })
          .join(', ');
        const copie = await mesurer(() => C.servicesCopiesLocaux.prendre('Studio bench'));
        const restauration = await mesurer(() => C.servicesCopiesLocaux.restaurer(copie.v, 'bench'));
        // The restore's steps alone: the pieces read through the bridge, then
        // the text cut and written run by run in one transaction.
        const lectureCopie = await mesurer(() => C.commandesCopies.lire(copie.v));
        const ecriture = await mesurer(() => C.restaurerTexteCopie(lectureCopie.v, 'bench', copie.v.nom));
        observateur.disconnect();
        const compte = Object.values(await C.lireToutesFiches()).reduce((a: number, l: any) => a + l.length, 0);
        return {
          reference: reference.plusLongue,
          phases: `read and encode ${Math.round(lecture.ms)} ms (longest task ${lecture.plusLongue})`,
          tachesCopie: tachesCopie || 'none',
          msCopie: copie.ms,
          tacheCopie: copie.plusLongue,
          taille: copie.v.taille,
          phasesRestauration: `read ${Math.round(lectureCopie.ms)} ms (longest task ${lectureCopie.plusLongue}, ${lectureCopie.v.length} pieces), parse and write ${Math.round(ecriture.ms)} ms (longest task ${ecriture.plusLongue})`,
          msRestauration: restauration.ms,
          tacheRestauration: restauration.plusLongue,
          lignes: restauration.v.lignesRestaurees,
          compte,
        };
      }, nombre);
      figure(`copies ${nombre} records: copy ms`, r.msCopie);
      figure(`copies ${nombre} records: copy phases alone`, r.phases);
      figure(`copies ${nombre} records: reference longest task of 5 ms slices ms`, r.reference);
      figure(`copies ${nombre} records: longest task during the copy ms (goal <= 50)`, r.tacheCopie);
      figure(`copies ${nombre} records: long tasks of three copies taken step by step`, r.tachesCopie);
      figure(`copies ${nombre} records: copy file MB`, r.taille / 1e6);
      figure(`copies ${nombre} records: restore ms (goal <= 5000 for 10,000)`, r.msRestauration);
      figure(`copies ${nombre} records: longest task during the restore ms (goal <= 50)`, r.tacheRestauration);
      figure(`copies ${nombre} records: restore phases alone`, r.phasesRestauration);
      figure(`copies ${nombre} records: result`, `${r.lignes} restored, ${r.compte} records after restore`);
    } finally {
      await navigateur.close();
      await stopHost(host);
    }
  });
}
