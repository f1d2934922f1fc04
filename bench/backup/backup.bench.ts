import { chromium, test } from '@playwright/test';
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { ouvrirInterface, startHost, stopHost } from '../../e2e/fixtures';
import { chromiumArgs } from '../../playwright.config';
import { figure } from '../figures';
import { paquetSauvegarde } from './paquet';

// Encrypted backup of a big studio, in Chromium against the real host in
// browser mode: export (600,000 PBKDF2 iterations, encryption, the file text
// written in pieces through the host into Documents) and restore (reading the
// text, decryption, the five tables replaced), for 10,000 and 50,000 records,
// with the page's peak memory (the renderer's peak resident size). A fresh
// browser per size, so that each peak is that size's own.

function pointeRendu(pids: number[]): number {
  let max = 0;
  for (const pid of pids) {
    try {
      const m = /VmHWM:\s+(\d+) kB/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'));
      if (m) max = Math.max(max, Number(m[1]) * 1024);
    } catch {
      // Gone.
    }
  }
  return max;
}

for (const nombre of [10_000, 50_000]) {
  test(`backup: ${nombre} records`, async () => {
    const script = await paquetSauvegarde();
    const host = await startHost();
    const navigateur = await chromium.launch({ executablePath: '/usr/bin/chromium', args: chromiumArgs });
    try {
      // Its own bundle goes in as an inline script, which the page's policy refuses.
      const page = await navigateur.newPage({ bypassCSP: true });
      await ouvrirInterface(page, host);
      await page.addScriptTag({ content: script });
      const cdp = await navigateur.newBrowserCDPSession();
      const { processInfo } = (await cdp.send('SystemInfo.getProcessInfo')) as {
        processInfo: { type: string; id: number }[];
      };
      const rendus = processInfo.filter((p) => p.type === 'renderer').map((p) => p.id);

      const r = await page.evaluate(async (n) => {
        const S = (window as any).VorelaSauvegarde;
        const db: IDBDatabase = await S.ouvrirBase();
        // Records of about 600 bytes, spread over the five tables, written raw.
        await new Promise<void>((ok, ko) => {
          const tx = db.transaction(S.TABLES_MODULES, 'readwrite');
          for (let i = 0; i < n; i++) {
            const table = S.TABLES_MODULES[i % 5];
            tx.objectStore(table).put({
              id: crypto.randomUUID(),
              op_uuid: crypto.randomUUID(),
              version_enregistrement: 1 + (i % 4),
              cree_le: '2026-11-29T10:00:00.000Z',
              modifie_le: '2026-11-29T10:00:00.000Z',
              est_exemple: false,
              est_formation: false,
              numero_contrat: 'VEN-2026-' + String(i).padStart(5, '0'),
              date_vente: '29/11/2026',
              date_livraison: '30/11/2026',
              nom_artiste: 'Artiste n°' + i + ' — Brazzaville',
              titre_instru: 'Instrumentale ' + i,
              type_licence: 'WAV + Stems (Premium)',
              style_musical: 'Afrobeats',
              quantite: 1,
              prix_unitaire: 65000,
              montant_total: 65000,
              montant_verse: 30000,
              reste_a_payer: 35000,
              mode_paiement: 'Mobile Money',
              statut: 'Payée',
              observations: 'Licence WAV + stems, livraison par lien privé sous 48 h, crédit « Prod. by Kadenzo ».',
            });
          }
          tx.oncomplete = () => ok();
          tx.onerror = () => ko(tx.error);
        });

        let copie: Blob | null = null;
        const services = {
          ...S.servicesSauvegardeLocaux,
          enregistrerFichierEnMorceaux(
            nom: string,
            mime: string,
            morceaux: Iterable<Uint8Array>,
            ouvrir: boolean,
            prog: any,
          ) {
            const gardes: Uint8Array[] = [];
            function* copier() {
              for (const m of morceaux) {
                gardes.push(m);
                yield m;
              }
              copie = new Blob(gardes as BlobPart[]);
            }
            return S.servicesSauvegardeLocaux.enregistrerFichierEnMorceaux(nom, mime, copier(), ouvrir, prog);
          },
        };
        // When each step began, from the progress texts.
        const phases: Record<string, number> = {};
        const noter = (texte: string) => {
          const cle = texte.replace(/ \d+ %$/, '').replace(/ de \d.*$/, '');
          phases[cle] ??= performance.now();
        };
        // The page's longest task during each flow (the goal is 50 ms at most).
        let plusLongue = 0;
        const observateur = new PerformanceObserver((liste) => {
          for (const e of liste.getEntries()) plusLongue = Math.max(plusLongue, e.duration);
        });
        observateur.observe({ type: 'longtask', buffered: false });
        const dernierEnregistrement = () => new Promise((ok) => setTimeout(ok, 50));
        let t = performance.now();
        const exp = await S.exporterSauvegarde('phrase-secrete-bench', S.structureParDefaut(), noter, services);
        const msExport = performance.now() - t;
        await dernierEnregistrement();
        const tacheExport = plusLongue;
        plusLongue = 0;
        const exportPhases = {
          lecture: phases['Chiffrement…'] - t,
          chiffrement: phases['Enregistrement du fichier…'] - phases['Chiffrement…'],
          enregistrement: t + msExport - phases['Enregistrement du fichier…'],
        };
        const octets = new Uint8Array(await copie!.arrayBuffer());
        copie = null;
        t = performance.now();
        const res = await S.restaurerSauvegarde(octets, 'phrase-secrete-bench', 'bench', noter);
        const msRestore = performance.now() - t;
        await dernierEnregistrement();
        const tacheRestore = plusLongue;
        observateur.disconnect();
        const restorePhases = {
          lecture: phases['Déchiffrement…'] - t,
          dechiffrement: phases['Restauration'] - phases['Déchiffrement…'],
          ecriture: t + msRestore - phases['Restauration'],
        };
        const compte = Object.values(await S.lireToutesFiches()).reduce((a: number, l: any) => a + l.length, 0);
        return {
          msExport,
          msRestore,
          tacheExport,
          tacheRestore,
          exportPhases,
          restorePhases,
          exp,
          res: res.ok ? res.message : res.erreur,
          compte,
          taille: octets.length,
        };
      }, nombre);

      const dossier = join(host.home, 'Documents', 'VORELA Kadenzo');
      const [fichier] = readdirSync(dossier);
      figure(`backup ${nombre} records: export ms`, r.msExport);
      figure(
        `backup ${nombre} records: export phases ms`,
        Object.entries(r.exportPhases)
          .map(([k, v]) => `${k} ${Math.round(v)}`)
          .join(', '),
      );
      figure(`backup ${nombre} records: longest task during the export ms (goal <= 50)`, r.tacheExport);
      figure(`backup ${nombre} records: restore ms`, r.msRestore);
      figure(`backup ${nombre} records: longest task during the restore ms (goal <= 50)`, r.tacheRestore);
      figure(
        `backup ${nombre} records: restore phases ms`,
        Object.entries(r.restorePhases)
          .map(([k, v]) => `${k} ${Math.round(v)}`)
          .join(', '),
      );
      figure(`backup ${nombre} records: file MB`, statSync(join(dossier, fichier)).size / 1e6);
      figure(`backup ${nombre} records: renderer peak MB`, pointeRendu(rendus) / 1e6);
      figure(
        `backup ${nombre} records: result`,
        `${r.exp.fermer ? 'saved' : 'FAILED ' + r.exp.erreur} / ${r.res} / ${r.compte} records after restore`,
      );
    } finally {
      await navigateur.close();
      await stopHost(host);
    }
  });
}
