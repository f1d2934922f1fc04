import { test, expect } from '@playwright/test';
import { mkdtempSync, readdirSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, relative } from 'node:path';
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
