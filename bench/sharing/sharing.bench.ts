import { test } from '@playwright/test';
import { startHost, stopHost } from '../../e2e/fixtures';
import {
  MODULE4,
  TABLE4,
  activerPartage,
  ajouterCollaborateur,
  collaborateurContexte,
  connecterCollaborateur,
  demarrerProprietaire,
  lancerNavigateurCollaborateur,
  lireTable,
  ouvrirModule,
} from '../../e2e/partage-outils';
import { figure, median } from '../figures';
import { paquetPartage } from './paquet';

// Sharing figures against the running host, in Debian's Chromium.

// The cycle's figures add their own bundle to the page as an inline script,
// which the page's content-security policy refuses: this context lets it through.
test.use({ bypassCSP: true });

declare global {
  interface Window {
    VorelaPartage: any;
  }
}

// PBKDF2-HMAC-SHA-256, 600,000 iterations: our WebAssembly module in a page
// that is not a secure context (the collaborator's), against WebCrypto in a
// secure page of the same browser.
test('PBKDF2 600000: WebAssembly in an insecure page vs WebCrypto', async ({ page }) => {
  const host = await startHost();
  const navigateur = await lancerNavigateurCollaborateur();
  try {
    await demarrerProprietaire(page, host.url);
    const base = await activerPartage(page);
    const base64 = /'([A-Za-z0-9+/=]+)'/.exec(
      (await import('node:fs')).readFileSync('interface/crypto/pbkdf2Wasm.ts', 'utf8'),
    )![1];

    const collab = await (await collaborateurContexte(navigateur)).newPage();
    await collab.goto(base + '/');
    const wasm = await collab.evaluate(async (b64) => {
      const octets = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      const { instance } = await WebAssembly.instantiate(octets);
      const x = instance.exports as any;
      const temps: number[] = [];
      for (let i = 0; i < 5; i++) {
        const t = performance.now();
        const m = new Uint8Array(x.memory.buffer, x.io.value, 64);
        m.set(new TextEncoder().encode('482915'));
        m.set(new Uint8Array(16).fill(i), 6);
        x.pbkdf2(6, 16, 600000);
        temps.push(performance.now() - t);
      }
      return { temps, securise: isSecureContext };
    }, base64);

    // The same derivation through the hash worker that `deriverEmpreinte`
    // starts on such a page (the built worker script, the message it takes),
    // with the page's longest task while it runs.
    const nomTravailleur = (await import('node:fs'))
      .readdirSync('dist/assets')
      .find((f) => /^empreinteWorker-.*\.js$/.test(f));
    const parTravailleur = await collab.evaluate(async (nom) => {
      let tacheMax = 0;
      const observateur = new PerformanceObserver((l) => {
        for (const e of l.getEntries()) tacheMax = Math.max(tacheMax, e.duration);
      });
      observateur.observe({ type: 'longtask', buffered: false });
      const temps: number[] = [];
      for (let i = 0; i < 5; i++) {
        const t = performance.now();
        const w = new Worker('/assets/' + nom, { type: 'module' });
        await new Promise((ok, echec) => {
          w.onmessage = (e) => ('cle' in e.data ? ok(e.data.cle) : echec(new Error(e.data.erreur)));
          w.onerror = () => echec(new Error('travailleur'));
          w.postMessage({
            id: 1,
            secret: new TextEncoder().encode('482915'),
            sel: new Uint8Array(16).fill(i),
            iterations: 600000,
          });
        });
        w.terminate();
        temps.push(performance.now() - t);
      }
      await new Promise((r) => setTimeout(r, 100));
      observateur.disconnect();
      // Reference: the same page left alone as long, no derivation running.
      const tacheDerivation = tacheMax;
      tacheMax = 0;
      observateur.observe({ type: 'longtask', buffered: false });
      await new Promise((r) =>
        setTimeout(
          r,
          temps.reduce((a, b) => a + b, 0),
        ),
      );
      observateur.disconnect();
      return { temps, tacheMax: tacheDerivation, tacheRepos: tacheMax };
    }, nomTravailleur);

    const web = await page.evaluate(async () => {
      const temps: number[] = [];
      for (let i = 0; i < 5; i++) {
        const t = performance.now();
        const cle = await crypto.subtle.importKey('raw', new TextEncoder().encode('482915'), 'PBKDF2', false, [
          'deriveBits',
        ]);
        await crypto.subtle.deriveBits(
          { name: 'PBKDF2', hash: 'SHA-256', salt: new Uint8Array(16).fill(i), iterations: 600000 },
          cle,
          256,
        );
        temps.push(performance.now() - t);
      }
      return temps;
    });
    console.log('runs: ' + [wasm.temps, parTravailleur.temps, web].map((t) => t.map(Math.round).join(' ')).join(' / '));
    figure(
      'pbkdf2 600000 webassembly, insecure page (secure context: ' + wasm.securise + '), median of 5 (ms)',
      median(wasm.temps),
    );
    figure('pbkdf2 600000 webcrypto, same browser, median of 5 (ms)', median(web));
    figure('pbkdf2 ratio webassembly / webcrypto, module on the page thread', median(wasm.temps) / median(web));
    figure(
      'pbkdf2 600000 through the page hash worker (new worker each run), median of 5 (ms)',
      median(parTravailleur.temps),
    );
    figure(
      'pbkdf2 ratio worker path / webcrypto (goal <= 2.0; reference 3.3 on landed main)',
      median(parTravailleur.temps) / median(web),
    );
    figure('pbkdf2 worker path: longest page task while it runs (ms, goal <= 50)', parTravailleur.tacheMax);
    figure(
      'pbkdf2 worker path: reference, longest page task as long with no derivation (ms)',
      parTravailleur.tacheRepos,
    );
  } finally {
    await navigateur.close();
    await stopHost(host);
  }
});

// The main device's cycle with 10,000 records: wall time of one cycle and the
// longest stall of the interface thread during it (a 1 ms timer's largest gap).
test('sharing cycle with 10,000 records, without and with a change', async ({ page }) => {
  const host = await startHost();
  try {
    await demarrerProprietaire(page, host.url);
    await page.addScriptTag({ content: await paquetPartage() });
    const r = await page.evaluate(async () => {
      const V = window.VorelaPartage;
      const table = 'ventes_licences_beats';
      const fiche = (i: number) => ({
        numero_contrat: 'VEN-2026-' + String(i).padStart(5, '0'),
        date_vente: '29/11/2026',
        nom_artiste: 'Artiste ' + i,
        titre_instru: 'Instru ' + i,
        quantite: 1,
        prix_unitaire: 65000,
        montant_verse: 30000,
        statut: 'Payée',
        observations: 'Licence WAV + stems, livraison par lien privé.',
      });
      // 10,000 records written in one transaction, as a restore would.
      const sauvegarde: any = { [table]: [] as any[] };
      for (let i = 0; i < 10000; i++)
        sauvegarde[table].push({ ...fiche(i), id: crypto.randomUUID(), version_enregistrement: 1 });
      await V.restaurerTables(sauvegarde, 'bench');

      const partage = new V.Partage({
        commandes: V.creerCommandesPartage(V.environnementPage, () => location.origin),
        construireSnapshot: V.creerConstructeurSnapshot({
          structureCourante: () => null,
          invitationsCourantes: () => [],
        }),
        generationDonnees: V.generationDonnees,
        enregistrerFiche: (t: string, f: any, u: string) => V.enregistrerFiche(t, f, u, false),
        supprimerFiches: V.supprimerFiches,
        enregistrerComptes: V.enregistrerComptes,
        enregistrerInvitations: async () => {},
        ajouterJournal: V.ajouterJournal,
      });
      const debut = await partage.basculer('bench');
      if (!debut.ok) throw new Error(debut.message);

      const mesurer = async () => {
        let dernier = performance.now();
        let pire = 0;
        const sonde = setInterval(() => {
          const t = performance.now();
          pire = Math.max(pire, t - dernier);
          dernier = t;
        }, 1);
        const t = performance.now();
        await partage.cyclePartage();
        const duree = performance.now() - t;
        clearInterval(sonde);
        pire = Math.max(pire, performance.now() - dernier);
        return { duree, pire };
      };
      await mesurer(); // first cycle after the start
      const sans: any[] = [];
      for (let i = 0; i < 10; i++) sans.push(await mesurer());
      const avec: any[] = [];
      for (let i = 0; i < 10; i++) {
        await V.enregistrerFiche(table, fiche(20000 + i), 'bench');
        avec.push(await mesurer());
      }
      // Reference: the whole snapshot rebuilt and pushed every time, as a cycle without caching would.
      const complet: number[] = [];
      const commandes = V.creerCommandesPartage(V.environnementPage, () => location.origin);
      for (let i = 0; i < 3; i++) {
        const t = performance.now();
        const construire = V.creerConstructeurSnapshot({
          structureCourante: () => null,
          invitationsCourantes: () => [],
        });
        await commandes.tirer();
        await commandes.pousser(await construire());
        complet.push(performance.now() - t);
      }
      const texte = await V.creerConstructeurSnapshot({
        structureCourante: () => null,
        invitationsCourantes: () => [],
      })();
      await partage.basculer('bench');
      return { sans, avec, complet, taille: texte.length };
    });
    const med = (l: any[], k: string) => {
      const v = l.map((x) => x[k]).sort((a: number, b: number) => a - b);
      return v[v.length >> 1];
    };
    figure('snapshot with 10,000 records (MB)', r.taille / 1e6);
    figure('cycle without change, wall time median of 10 (ms, goal <= 20)', med(r.sans, 'duree'));
    figure('cycle without change, longest interface-thread stall (ms)', Math.max(...r.sans.map((x: any) => x.pire)));
    figure('cycle with a change, wall time median of 10 (ms, goal <= 300)', med(r.avec, 'duree'));
    figure('cycle with a change, longest interface-thread stall, median (ms)', med(r.avec, 'pire'));
    figure('reference: uncached rebuild + pull + push, median of 3 (ms)', median(r.complet));
  } finally {
    await stopHost(host);
  }
});

// A collaborator's save: until the record is in the collaborator's list, and
// until it is in the main device's store.
test("collaborator's save to visible", async ({ page }) => {
  const host = await startHost();
  const navigateur = await lancerNavigateurCollaborateur();
  try {
    await page.setViewportSize({ width: 1280, height: 800 });
    await demarrerProprietaire(page, host.url);
    const c = { identifiant: 'awa', role: 'gestionnaire', motDePasse: 'secret1', pin: '333333', premierAcces: false };
    await ajouterCollaborateur(page, c);
    const base = await activerPartage(page);
    const collab = await (await collaborateurContexte(navigateur)).newPage();
    await connecterCollaborateur(collab, base, c);
    await ouvrirModule(collab, 'Artistes & Labels', MODULE4);
    const liste: number[] = [];
    const maitre: number[] = [];
    for (let i = 0; i < 5; i++) {
      const nom = 'Mesure ' + i;
      await collab
        .getByRole('button', { name: /^Ajouter/ })
        .first()
        .click();
      await collab.getByRole('textbox', { name: 'Nom de scène / Label *', exact: true }).fill(nom);
      await collab.getByRole('textbox', { name: 'WhatsApp / Tél. *', exact: true }).fill('+242 06 000 00 00');
      await collab.getByRole('textbox', { name: 'Styles & BPM favoris *', exact: true }).fill('Afro 100');
      for (const l of await collab.locator('form select').all())
        if (!(await l.inputValue())) await l.selectOption({ index: 1 });
      const t = Date.now();
      await collab.locator('form').getByRole('button', { name: 'Enregistrer', exact: true }).click();
      await collab.getByText(nom).first().waitFor();
      liste.push(Date.now() - t);
      while (!(await lireTable(page, TABLE4)).some((r) => r.nom_scene === nom)) await page.waitForTimeout(25);
      maitre.push(Date.now() - t);
    }
    figure("save → collaborator's list, median of 5 (ms, goal <= 300)", median(liste));
    figure("save → main device's store, median of 5 (ms, goal <= 2500)", median(maitre));
  } finally {
    await navigateur.close();
    await stopHost(host);
  }
});
