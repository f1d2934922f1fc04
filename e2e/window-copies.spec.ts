import { test, expect } from '@playwright/test';
import { existsSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { processusTermines, runWindow, startDisplay } from './window';

// The real window (WebKitGTK): its web view's data folder removed between
// two runs, as a damaged or wiped engine folder would be; the host's copy is
// offered on the empty start and brings the records back.

const pilote = (corps: string) => `(function () {
  const say = (t) => window.webkit.messageHandlers.essai.postMessage(String(t));
  const attendre = async (f, ms = 30000) => {
    const fin = Date.now() + ms;
    for (;;) { const v = f(); if (v) return v; if (Date.now() > fin) throw new Error('attente dépassée'); await new Promise((ok) => setTimeout(ok, 100)); }
  };
  const bouton = (texte) => [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === texte);
  const cliquer = async (texte) => (await attendre(() => bouton(texte))).click();
  const saisir = (libelle, valeur) => {
    const l = [...document.querySelectorAll('label')].find((x) => x.textContent.trim().startsWith(libelle));
    const champ = l.querySelector('input');
    champ.value = valeur;
    champ.dispatchEvent(new Event('input', { bubbles: true }));
  };
  const texte = () => document.body.textContent;
  window.addEventListener('load', function wait() {
    if (!document.querySelector('[data-vorela-racine]')) return void setTimeout(wait, 50);
    (async () => { ${corps} })().catch((e) => say('erreur ' + e.message)).finally(() => setTimeout(() => say('quitter'), 300));
  });
})();`;

test('a wiped web-view data folder: the copy is offered in the window and restores', async () => {
  test.setTimeout(240_000);
  const { display, stop } = await startDisplay();
  const home = mkdtempSync(join(tmpdir(), 'vorela-window-copies-'));
  try {
    const premier = await runWindow(
      display,
      home,
      pilote(`
        await attendre(() => bouton('Créer le compte et démarrer'));
        saisir('Code PIN personnel', '123456');
        saisir('Confirmer le PIN', '123456');
        await cliquer('Créer le compte et démarrer');
        await cliquer('Charger des exemples (5 modules)');
        await attendre(() => document.querySelector('[data-chiffre="total"]')?.textContent === '15');
        document.querySelector('[aria-label="Paramètres"]').click();
        await cliquer('Faire une copie maintenant');
        await attendre(() => [...document.querySelectorAll('[data-copie]')].some((l) => l.textContent.includes('15 fiche(s)')));
        say('copie faite');
      `),
      () => {},
      120_000,
    );
    expect(premier.lines, premier.stderr).toContain('copie faite');
    // The engine's processes of the first run are gone before its folder is wiped.
    await processusTermines(home);
    const webview = join(home, '.local', 'share', 'com.vorela.kadenzo', 'webview');
    expect(existsSync(webview)).toBe(true);
    rmSync(webview, { recursive: true, force: true });
    const copies = readdirSync(join(home, '.local', 'share', 'VORELA', 'copies'));

    const second = await runWindow(
      display,
      home,
      pilote(`
        await attendre(() => texte().includes('Une copie automatique de vos données a été trouvée sur cet appareil'));
        say('offerte ' + document.querySelector('[data-copie-module="module1"]').textContent);
        await cliquer('Restaurer cette copie');
        await attendre(() => texte().includes('Copie automatique restaurée.'));
        saisir('Code PIN (6 chiffres)', '123456');
        await cliquer("Déverrouiller l'application");
        await attendre(() => document.querySelector('[data-chiffre="total"]')?.textContent === '15');
        say('restauree 15');
      `),
      () => {},
      120_000,
    );
    expect(second.lines, second.stderr).toEqual(
      expect.arrayContaining(['offerte Ventes & Licences : 3', 'restauree 15']),
    );
    expect(second.lines.filter((l) => l.startsWith('erreur'))).toEqual([]);
    // The copies are all still there.
    for (const nom of copies) expect(readdirSync(join(home, '.local', 'share', 'VORELA', 'copies'))).toContain(nom);
  } finally {
    stop();
    rmSync(home, { recursive: true, force: true });
  }
});
