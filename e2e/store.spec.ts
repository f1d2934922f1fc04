import { test, expect } from './fixtures';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { paquetStockage } from '../bench/store/paquet';
import { runWindow, startDisplay } from './window';

// The test adds its own bundle to the page as an inline script, which the
// page's content-security policy refuses: this context lets it through.
test.use({ bypassCSP: true });

// The store in real Chromium with real IndexedDB: the store code is bundled
// apart from the production build and injected into a page of the running
// host, so that each test drives the record operations directly.

async function ouvrirAvecStockage(page: import('@playwright/test').Page) {
  await page.goto('/');
  await page.addScriptTag({ content: await paquetStockage() });
}

test('saves, deletes and loads examples, and finds them all after a reload with a verifiable journal', async ({
  page,
}) => {
  test.setTimeout(120_000);
  await ouvrirAvecStockage(page);
  const avant = await page.evaluate(async () => {
    const S = window.VorelaStore;
    const t = 'ventes_licences_beats';
    const a = await S.enregistrerFiche(
      t,
      { nom_artiste: 'Zako Rime', titre_instru: 'Brazza Sunset', quantite: 1, prix_unitaire: 65000 },
      'awa',
    );
    const b = await S.enregistrerFiche(t, { nom_artiste: 'Lura Miseka' }, 'awa');
    const c = await S.enregistrerFiche(t, { nom_artiste: 'Tino' }, 'awa');
    await S.enregistrerFiche(t, { id: a.id, titre_instru: 'Brazza Sunset (remix)' }, 'bob');
    const rejoue = await S.enregistrerFiche(t, { id: b.id, op_uuid: b.op_uuid, nom_artiste: 'ignoré' }, 'bob');
    await S.supprimerFiches(t, [c.id], 'awa');
    const exemples = await S.chargerExemples('awa');
    await S.ajouterJournal('awa', 'MAJ_PARAMETRES', 'structure', 'Studio Kadenzo');
    // Appends overlapping from several callers at once.
    await Promise.all([
      S.enregistrerFiche(t, { id: b.id, nom_artiste: 'Lura' }, 'awa'),
      S.ajouterJournal('awa', 'ARRET_WIFI_LOCAL', 'serveur_lan', 'arrete'),
      S.supprimerFiches('caisse_beatmaking', ['ex-module5-1'], 'awa'),
      S.enregistrerFiche(t, { id: a.id, observations: 'livré' }, 'awa'),
    ]);
    const bases = (await indexedDB.databases()).map((d) => d.name);
    return { a: a.id, b: b.id, c: c.id, rejoue: rejoue.nom_artiste, exemples, bases, secure: window.isSecureContext };
  });
  expect(avant.rejoue).toBe('Lura Miseka');
  expect(avant.exemples).toBe(15);
  expect(avant.bases).toContain('vorela_com_vorela_kadenzo_app');
  expect(avant.secure).toBe(true);

  await page.reload();
  await page.addScriptTag({ content: await paquetStockage() });
  const apres = await page.evaluate(async (ids) => {
    const S = window.VorelaStore;
    const fiches = await S.lireFiches('ventes_licences_beats');
    const a = fiches.find((f) => f.id === ids.a)!;
    return {
      ids: fiches.map((f) => f.id).sort(),
      a: [a.titre_instru, a.observations, a.version_enregistrement],
      b: fiches.find((f) => f.id === ids.b)!.version_enregistrement,
      comptes: await S.compterFiches(),
      marques: (await S.lireTombstones()).map((m) => m.table + ':' + m.id),
      verification: await S.verifierJournal(),
      actions: (await S.lireJournalRecent(3)).map((e) => e.action),
      total: (await S.lireJournal()).length,
    };
  }, avant);
  expect(apres.ids).toEqual([avant.a, avant.b, 'ex-module1-1', 'ex-module1-2', 'ex-module1-3'].sort());
  expect(apres.a).toEqual(['Brazza Sunset (remix)', 'livré', 3]);
  expect(apres.b).toBe(2);
  expect(apres.comptes).toEqual({ module1: 5, module2: 3, module3: 3, module4: 3, module5: 2 });
  expect(apres.marques).toEqual([`ventes_licences_beats:${avant.c}`, 'caisse_beatmaking:ex-module5-1']);
  // 3 creations, 1 modification, 1 deletion, examples, settings, then 4 overlapping.
  expect(apres.total).toBe(11);
  expect(apres.verification).toEqual({ intact: true, total: 11 });
  expect(apres.actions).toHaveLength(3);
});

test('hashes the same credentials with and without WebCrypto', async ({ page }) => {
  test.setTimeout(120_000);
  await ouvrirAvecStockage(page);
  const r = await page.evaluate(async () => {
    const S = window.VorelaStore;
    const sel = S.genererSelHex();
    const web = await S.deriverEmpreinte('482915', sel);
    const noble = await S.deriverEmpreinteNoble('482915', sel);
    // As on a collaborator's browser over http:// on a LAN address.
    Object.defineProperty(crypto, 'subtle', { value: undefined, configurable: true });
    Object.defineProperty(crypto, 'randomUUID', { value: undefined, configurable: true });
    const sansSubtle = await S.deriverEmpreinte('482915', sel);
    const uuid = S.nouvelUuid();
    const fiche = await S.enregistrerFiche('artistes_partenaires', { nom_scene: 'Sans subtle' }, 'awa');
    return { sel, web, noble, sansSubtle, uuid, id: fiche.id, verification: await S.verifierJournal() };
  });
  expect(r.sel).toMatch(/^[0-9a-f]{32}$/);
  expect(r.web).toMatch(/^[0-9a-f]{64}$/);
  expect(r.noble).toBe(r.web);
  expect(r.sansSubtle).toBe(r.web);
  for (const u of [r.uuid, r.id])
    expect(u).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
  expect(r.verification).toEqual({ intact: true, total: 1 });
});

// WebKit commits a transaction as soon as no request is pending; the desktop
// window is WebKitGTK, so the record operations run there too, overlapping,
// and are read back by a second run of the program.
test('commits records and chained entries together in the desktop window (WebKitGTK)', async () => {
  test.setTimeout(180_000);
  const paquet = await paquetStockage();
  const sonde = (corps: string) => `${paquet}
(function () {
  const say = (t) => window.webkit.messageHandlers.essai.postMessage(String(t));
  window.addEventListener('load', () => {
    (async () => { const S = window.VorelaStore; ${corps} })()
      .catch((e) => say('erreur ' + e.message))
      .finally(() => say('quitter'));
  });
})();`;
  const { display, stop } = await startDisplay();
  const home = mkdtempSync(join(tmpdir(), 'vorela-fenetre-stockage-'));
  try {
    const premier = await runWindow(
      display,
      home,
      sonde(`
        const t = 'sessions_enregistrement';
        const a = await S.enregistrerFiche(t, { id: 'sess-a', nom_artiste: 'Zako' }, 'awa');
        await Promise.all([
          ...Array.from({ length: 20 }, (_, i) => S.enregistrerFiche(t, { id: 'sess-' + (i % 5), n: i }, 'awa')),
          ...Array.from({ length: 10 }, (_, i) => S.ajouterJournal('awa', 'ACTE', 'n' + i, '')),
          S.supprimerFiches(t, ['sess-a'], 'awa'),
          S.chargerExemples('awa'),
        ]);
        const v = await S.verifierJournal();
        say('ecrit ' + v.intact + ' ' + v.total);
      `),
    );
    expect(premier.lines).toEqual(['ecrit true 33', 'quitter']);

    const second = await runWindow(
      display,
      home,
      sonde(`
        const fiches = await S.lireFiches('sessions_enregistrement');
        const v = await S.verifierJournal();
        const versions = fiches.filter((f) => !f.est_exemple).map((f) => f.id + '@' + f.version_enregistrement).sort().join(',');
        say('lu ' + v.intact + ' ' + v.total + ' ' + versions + ' ' + (await S.lireTombstones()).map((m) => m.id).join(','));
      `),
    );
    expect(second.lines).toEqual(['lu true 33 sess-0@4,sess-1@4,sess-2@4,sess-3@4,sess-4@4 sess-a', 'quitter']);
  } finally {
    stop();
    rmSync(home, { recursive: true, force: true });
  }
});
