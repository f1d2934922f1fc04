import { test, expect } from '@playwright/test';
import { mkdtempSync, readdirSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';
import { runWindow, screenshot, startDisplay } from './window';

// Every file below HOME, relative to it. The web view's processes may still be
// closing their database journals: a file gone between listing and reading is skipped.
function filesUnder(root: string, dir = root): string[] {
  return readdirSync(dir).flatMap((name) => {
    const full = join(dir, name);
    const info = statSync(full, { throwIfNoEntry: false });
    if (!info) return [];
    return info.isDirectory() ? filesUnder(root, full) : [relative(root, full)];
  });
}

const whenRooted = (body: string) => `(function () {
  const say = (t) => window.webkit.messageHandlers.essai.postMessage(String(t));
  say('debut');
  window.addEventListener('load', function wait() {
    if (!document.querySelector('[data-vorela-racine]')) return void setTimeout(wait, 50);
    (async () => { ${body} })().catch((e) => say('erreur ' + e.message)).finally(() => say('quitter'));
  });
})();`;

const idb = `
  const open = () => new Promise((ok, ko) => {
    const r = indexedDB.open('vorela-essai-fenetre', 1);
    r.onupgradeneeded = () => r.result.createObjectStore('t');
    r.onsuccess = () => ok(r.result); r.onerror = () => ko(r.error);
  });
  const db = await open();
  const tx = (mode) => db.transaction('t', mode).objectStore('t');
  const req = (r) => new Promise((ok, ko) => { r.onsuccess = () => ok(r.result); r.onerror = () => ko(r.error); });
  const done = (t) => new Promise((ok, ko) => { t.oncomplete = ok; t.onerror = () => ko(t.error); t.onabort = () => ko(t.error); });
`;

test.describe.configure({ mode: 'serial' });

test('the window shows the interface, keeps IndexedDB across runs and bridges 64 MiB', async () => {
  test.setTimeout(180_000);
  const { display, stop } = await startDisplay();
  const home = mkdtempSync(join(tmpdir(), 'vorela-window-'));
  try {
    const shot = test.info().outputPath('fenetre.png');
    const first = await runWindow(
      display,
      home,
      whenRooted(`
        say('racine chargement=' + document.body.textContent.includes('Chargement de VORELA Kadenzo...')
            + ' securise=' + window.isSecureContext + ' subtle=' + !!crypto.subtle);
        ${idb}
        await done(tx('readwrite').put('valeur-' + 4217, 'cle').transaction);
        say('ecrit');
        try { await window.vorelaHote.invoke('commande_absente', { x: 'A'.repeat(64 * 1024 * 1024) }); say('pont resolu'); }
        catch (e) { say('pont ' + e.message); }
      `),
    );
    expect(first.lines).toEqual([
      'debut',
      'racine chargement=false securise=true subtle=true',
      'ecrit',
      'pont Commande inconnue : commande_absente',
      'quitter',
    ]);
    expect(first.code).toBe(0);

    // The second run also holds the window open until its picture is taken.
    const second = await runWindow(
      display,
      home,
      whenRooted(
        `${idb} say('lu ' + (await req(tx('readonly').get('cle')))); say('photo'); await new Promise(() => {});`,
      ),
      (line, end) => {
        if (line !== 'photo') return;
        screenshot(display, shot);
        end();
      },
    );
    expect(second.lines).toContain('lu valeur-4217');
    await test.info().attach('fenetre', { path: shot, contentType: 'image/png' });

    // Nothing of the program's own is written: only the web view's data and
    // caches under their folders.
    const own = filesUnder(home).filter(
      (f) => !f.startsWith('.local/share/com.vorela.kadenzo/webview') && !f.startsWith('.cache/'),
    );
    expect(own).toEqual([]);
  } finally {
    stop();
    rmSync(home, { recursive: true, force: true });
  }
});

test('the window starts the documents worker from its packaged file and gets a PDF back', async () => {
  test.setTimeout(180_000);
  // The worker's file name carries the build's hash: read it from the build.
  const dist = fileURLToPath(new URL('../dist/assets/', import.meta.url));
  const fichier = readdirSync(dist).find((f) => /^travailleur-.*\.js$/.test(f));
  expect(fichier).toBeDefined();
  const { display, stop } = await startDisplay();
  const home = mkdtempSync(join(tmpdir(), 'vorela-window-'));
  try {
    const run = await runWindow(
      display,
      home,
      whenRooted(`
        const w = new Worker('/assets/${fichier}', { type: 'module' });
        const messages = [];
        const suivant = (type) => new Promise((ok, ko) => {
          const voir = () => { const i = messages.findIndex((m) => m.type === type); if (i >= 0) ok(messages.splice(i, 1)[0]); else setTimeout(voir, 20); };
          w.onerror = (e) => ko(new Error('travailleur ' + e.message));
          voir();
        });
        w.onmessage = (e) => messages.push(e.data);
        await suivant('pret');
        say('pret');
        w.postMessage({ id: 1, requete: { titre: 'Essai', dateDocument: '13/12/2026', structure: { nomOrganisme: 'Studio' },
          entetes: ['Artiste', 'Montant'], lignes: [['Élodie « Kaya »', '435 000 FCFA']], signable: true } });
        const fini = await suivant('fini');
        say('pdf ' + new TextDecoder().decode(fini.octets.subarray(0, 5)) + ' ' + (fini.octets.length > 1000));
      `),
    );
    expect(run.lines).toEqual(['debut', 'pret', 'pdf %PDF- true', 'quitter']);
  } finally {
    stop();
    rmSync(home, { recursive: true, force: true });
  }
});
