import { test } from '@playwright/test';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { ouvrirInterface, startHost, stopHost } from '../e2e/fixtures';
import { runWindow, startDisplay } from '../e2e/window';
import { figure, median } from './figures';

const runs = 7;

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
  figure('browser mode, process start to app root (ms, median of 7)', median(browser));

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
  } finally {
    stop();
    rmSync(home, { recursive: true, force: true });
  }
  figure('window mode, process start to first script (ms, median of 7)', median(window));
  figure('window mode, process start to app root (ms, median of 7)', median(rooted));
});
