import { spawn } from 'node:child_process';
import { createServer } from 'node:net';
import { test as base, expect, hoteDuTravailleur, type RunningHost } from './fixtures';
import { startDisplay } from './window';
import {
  MODULE4,
  TABLE4,
  activerPartage,
  ajouterCollaborateur,
  demarrerProprietaire,
  lireTable,
} from './partage-outils';

// The collaborator's join, sign-in and a record's creation in the other
// browser engine phones run (WebKit): WebKitGTK's MiniBrowser driven through
// WebKitWebDriver under a virtual display. The page is reached on 127.0.0.2,
// the listener's second loopback address.

// Sharing stays on in the host where it was turned on: this file has a host
// (and a worker) of its own, so the sharing test that turns it on never
// meets this one's host.
const test = base.extend<{}, { host: RunningHost }>({ host: [hoteDuTravailleur, { scope: 'worker' }] });

const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

function portLibre(): Promise<number> {
  return new Promise((ok) => {
    const s = createServer();
    s.listen(0, '127.0.0.1', () => {
      const port = (s.address() as { port: number }).port;
      s.close(() => ok(port));
    });
  });
}

// The few WebDriver commands this test needs.
function pilote(base: string) {
  let session = '';
  const appel = async (methode: string, chemin: string, corps?: unknown) => {
    const r = await fetch(base + chemin, {
      method: methode,
      headers: { 'Content-Type': 'application/json' },
      body: corps === undefined ? undefined : JSON.stringify(corps),
    });
    const v = (await r.json()) as { value: any };
    if (!r.ok) throw new Error(`${methode} ${chemin}: ${JSON.stringify(v.value)}`);
    return v.value;
  };
  const element = async (xpath: string, delaiMs = 20_000) => {
    const fin = Date.now() + delaiMs;
    for (;;) {
      try {
        const v = await appel('POST', `/session/${session}/element`, { using: 'xpath', value: xpath });
        return Object.values(v)[0] as string;
      } catch (e) {
        if (Date.now() > fin) throw e;
        await new Promise((ok) => setTimeout(ok, 200));
      }
    }
  };
  return {
    // WebKitWebDriver answers /status with ready once it takes sessions.
    pret: async (delaiMs = 20_000) => {
      const fin = Date.now() + delaiMs;
      for (;;) {
        const pret = await fetch(base + '/status')
          .then((r) => r.json())
          .then(
            (v) => v.value?.ready === true,
            () => false,
          );
        if (pret) return;
        if (Date.now() > fin) throw new Error('WebKitWebDriver did not start');
        await new Promise((ok) => setTimeout(ok, 100));
      }
    },
    ouvrir: async () => {
      const v = await appel('POST', '/session', {
        capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] } } },
      });
      session = v.sessionId;
    },
    aller: (url: string) => appel('POST', `/session/${session}/url`, { url }),
    executer: (script: string) => appel('POST', `/session/${session}/execute/sync`, { script, args: [] }),
    saisir: async (xpath: string, texte: string) =>
      appel('POST', `/session/${session}/element/${await element(xpath)}/value`, { text: texte }),
    cliquer: async (xpath: string) => appel('POST', `/session/${session}/element/${await element(xpath)}/click`, {}),
    attendre: (xpath: string, delaiMs?: number) => element(xpath, delaiMs),
    fermer: () => (session ? appel('DELETE', `/session/${session}`).catch(() => {}) : Promise.resolve()),
  };
}

const champ = (libelle: string) => `//label[span[normalize-space()="${libelle}"]]//input`;
const bouton = (texte: string) => `//button[normalize-space()="${texte}"]`;

test('WebKit: a collaborator joins, signs in and creates a record', async ({ page }) => {
  test.setTimeout(150_000);
  await page.setViewportSize({ width: 1280, height: 800 });
  await demarrerProprietaire(page);
  const c = {
    identifiant: 'safari',
    role: 'operateur',
    motDePasse: 'secret1',
    pin: '555555',
    premierAcces: true,
    code: '135790',
  };
  await ajouterCollaborateur(page, c);
  const base = (await activerPartage(page)).replace('studio.test', '127.0.0.2');

  const ecran = await startDisplay();
  const port = await portLibre();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`], {
    env: { ...process.env, DISPLAY: ecran.display },
    stdio: 'ignore',
  });
  const w = pilote(`http://127.0.0.1:${port}`);
  try {
    await w.pret();
    await w.ouvrir();
    await w.aller(base + '/rejoindre-equipe?invite=135790');
    await w.attendre(`//h1[normalize-space()="Rejoindre l'équipe"]`);
    expect(await w.executer(`return document.querySelector('input').value`)).toBe('135790');
    await w.cliquer(bouton("Valider le code d'invitation"));
    await w.attendre(`//*[contains(text(), 'Invitation validée pour Collaborateur safari')]`);
    await w.saisir(champ('Mot de passe initial (remis par le Propriétaire) *'), 'secret1');
    await w.saisir(champ('Code PIN initial à 6 chiffres *'), '555555');
    await w.saisir(champ('Nouveau mot de passe personnel (6+ car.) *'), 'nouveau1');
    await w.saisir(champ('Confirmer le nouveau mot de passe *'), 'nouveau1');
    await w.saisir(champ('Nouveau PIN (6 chiffres) *'), '666666');
    await w.saisir(champ('Confirmer le nouveau PIN *'), '666666');
    await w.cliquer(bouton("Enregistrer mes accès et ouvrir l'application"));
    await w.attendre(`//*[contains(text(), 'Connecté au Wi-Fi équipe')]`, 60_000);

    await w.cliquer(
      `//button[contains(@class, 'vorela-acces-module')][.//span[normalize-space()='Artistes & Labels']]`,
    );
    await w.attendre(`//h2[normalize-space()="${MODULE4}"]`);
    await w.cliquer(
      `//button[starts-with(normalize-space(@aria-label), 'Ajouter') or starts-with(normalize-space(), 'Ajouter')]`,
    );
    const caseForm = (cle: string) => `//*[contains(@class, 'vorela-ws-case')][@data-cle='${cle}']//input`;
    await w.saisir(caseForm('nom_scene'), 'Depuis WebKit');
    await w.saisir(caseForm('telephone'), '+242 06 000 00 00');
    await w.saisir(caseForm('style_predilection'), 'Rumba 90');
    await w.executer(
      `for (const s of document.querySelectorAll('form select')) if (!s.value) { s.selectedIndex = 1; s.dispatchEvent(new Event('change', { bubbles: true })); s.dispatchEvent(new Event('input', { bubbles: true })); }`,
    );
    await w.cliquer(`//form//button[normalize-space()='Enregistrer']`);
    await expect
      .poll(async () => (await lireTable(page, TABLE4)).map((r) => r.nom_scene), { timeout: 10_000 })
      .toContain('Depuis WebKit');
    const journal = await lireTable(page, 'journal');
    expect(journal.some((e) => e.action === 'CREATION' && e.utilisateur === 'safari')).toBe(true);
  } finally {
    await w.fermer();
    driver.kill('SIGTERM');
    ecran.stop();
  }
});
