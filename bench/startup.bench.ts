import { test } from '@playwright/test';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { ouvrirInterface, startHost, stopHost } from '../e2e/fixtures';
import { runWindow, startDisplay } from '../e2e/window';
import { figure, median } from './figures';

const runs = 7;

// Proportional set size (MB) of every process started with this HOME: the
// host and the web engine's web and network processes, by program name.
function pssParProcessus(home: string): Map<string, number> {
  const marque = `HOME=${home}\0`;
  const parNom = new Map<string, number>();
  for (const pid of readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
    try {
      if (!readFileSync(`/proc/${pid}/environ`, 'latin1').includes(marque)) continue;
      const kb = Number(/^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'))?.[1] ?? 0);
      const nom = readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
      parNom.set(nom, (parNom.get(nom) ?? 0) + kb / 1024);
    } catch {
      /* the process ended meanwhile */
    }
  }
  return parNom;
}

test('start-up to the first interface script', async ({ page }) => {
  const browser: number[] = [];
  for (let i = 0; i < runs; i++) {
    const t0 = performance.now();
    const host = await startHost();
    await ouvrirInterface(page, host);
    await page.waitForSelector('[data-vorela-racine]');
    browser.push(performance.now() - t0);
    await stopHost(host);
  }
  figure('browser mode, process start to app root (ms, median of 7; goal <= 700, landed main 1181)', median(browser));

  const { display, stop } = await startDisplay();
  const home = mkdtempSync(join(tmpdir(), 'vorela-bench-'));
  const window: number[] = [];
  const rooted: number[] = [];
  try {
    for (let i = 0; i < runs; i++) {
      let rootAt = -1;
      const t0 = performance.now();
      const run = await runWindow(
        display,
        home,
        `(function () {
          const say = (t) => window.webkit.messageHandlers.essai.postMessage(String(t));
          say('debut');
          (function wait() {
            if (document.querySelector('[data-vorela-racine]')) { say('racine'); say('quitter'); }
            else setTimeout(wait, 5);
          })();
        })();`,
        (line) => {
          if (line === 'racine') rootAt = performance.now() - t0;
        },
      );
      window.push(run.firstScriptMs);
      rooted.push(rootAt);
    }
    // Memory at the first screen: one more run that waits for the page to
    // settle, then reads the process tree's PSS before quitting.
    let memoire = new Map<string, number>();
    await runWindow(
      display,
      home,
      `(function () {
        const say = (t) => window.webkit.messageHandlers.essai.postMessage(String(t));
        (function wait() {
          if (document.querySelector('[data-vorela-racine]')) say('racine');
          else setTimeout(wait, 5);
        })();
      })();`,
      (line, end) => {
        if (line === 'racine')
          setTimeout(() => {
            memoire = pssParProcessus(home);
            end();
          }, 3000);
      },
    );
    const total = [...memoire.values()].reduce((a, b) => a + b, 0);
    console.log('window mode PSS by process (MB): ' + [...memoire].map(([n, v]) => `${n} ${v.toFixed(1)}`).join(', '));
    figure(
      'window mode, PSS of the process tree at the first screen (MB, goal <= 200; landed main 293-300)',
      total.toFixed(1),
    );
  } finally {
    stop();
    rmSync(home, { recursive: true, force: true });
  }
  figure('window mode, process start to first script (ms, median of 7; landed main 2134)', median(window));
  figure('window mode, process start to app root (ms, median of 7; goal <= 1000, landed main 2664)', median(rooted));
});
