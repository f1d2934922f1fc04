import { test as base, expect, type Page } from '@playwright/test';
import { spawn, type ChildProcess } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const hostBinary =
  process.env.VORELA_HOST_BINARY ?? resolve(fileURLToPath(new URL('..', import.meta.url)), 'build', 'vorela-kadenzo');

export interface RunningHost {
  url: string;
  home: string; // the host's HOME: Documents/ and .local/share/ live here
  process: ChildProcess;
  output: () => string;
}

// Starts the real host in browser mode on a system-chosen loopback port and
// resolves once it has printed its address.
export async function startHost(extraEnv: Record<string, string> = {}): Promise<RunningHost> {
  const home = mkdtempSync(join(tmpdir(), 'vorela-e2e-'));
  const child = spawn(hostBinary, ['--navigateur', '--sans-ouvrir', '--port', '0'], {
    env: { ...process.env, HOME: home, XDG_DATA_HOME: join(home, '.local', 'share'), DISPLAY: '', ...extraEnv },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let out = '';
  child.stderr!.on('data', (d) => (out += d.toString()));
  const url = await new Promise<string>((ok, fail) => {
    const timer = setTimeout(() => fail(new Error('host did not start: ' + out)), 15_000);
    child.stdout!.on('data', (d) => {
      out += d.toString();
      const m = /Interface : (http:\/\/127\.0\.0\.1:\d+\/)/.exec(out);
      if (m) {
        clearTimeout(timer);
        ok(m[1]);
      }
    });
    child.on('exit', (code) => fail(new Error(`host exited (${code}): ${out}`)));
  });
  return { url, home, process: child, output: () => out };
}

export async function stopHost(host: RunningHost) {
  if (host.process.exitCode === null) {
    const exited = new Promise((ok) => host.process.once('exit', ok));
    host.process.kill('SIGTERM');
    await exited;
  }
  rmSync(host.home, { recursive: true, force: true });
}

// One host per worker, shared by the tests the worker runs (those of one
// file or of several). A file whose tests leave the host changed (sharing
// turned on) extends `test` with its own `host: [hoteDuTravailleur, { scope:
// 'worker' }]`: it then runs in a worker, and on a host, of its own.
export async function hoteDuTravailleur({}, use: (host: RunningHost) => Promise<void>) {
  const host = await startHost();
  await use(host);
  await stopHost(host);
}

export const test = base.extend<{}, { host: RunningHost }>({
  host: [hoteDuTravailleur, { scope: 'worker' }],
  baseURL: async ({ host }, use) => use(host.url),
});

export const TITRE_ACCUEIL = 'Tableau de bord — Mon Entreprise';

export interface Installation {
  /** Where the page opens: '/' by default. */
  adresse?: string;
  /** Typed over the assistant's initial identifier when given. */
  identifiant?: string;
  /** PIN and its confirmation: '123456' by default. */
  pin?: string;
  /** Step-2 fields by label; when given, the assistant goes through step 2. */
  etape2?: Record<string, string>;
  /** The dashboard heading waited for. */
  titre?: string | RegExp;
  /** Loads the 15 example records once on the dashboard. */
  exemples?: boolean;
}

// A first start through the set-up assistant, up to the owner's dashboard.
export async function creerProprietaire(page: Page, o: Installation = {}) {
  const pin = o.pin ?? '123456';
  await page.goto(o.adresse ?? '/');
  if (o.identifiant !== undefined) await page.getByLabel('Identifiant du Propriétaire *').fill(o.identifiant);
  await page.getByLabel('Code PIN personnel (6 chiffres) *').fill(pin);
  await page.getByLabel('Confirmer le PIN *').fill(pin);
  if (o.etape2) {
    await page.getByRole('button', { name: 'Configurer ma structure' }).click();
    for (const [libelle, valeur] of Object.entries(o.etape2)) await page.getByLabel(libelle).fill(valeur);
  }
  await page.getByRole('button', { name: 'Créer le compte et démarrer' }).click();
  await expect(page.getByRole('heading', { name: o.titre ?? TITRE_ACCUEIL })).toBeVisible();
  if (o.exemples) await chargerExemples(page);
}

// The dashboard's example records: three in each of the five modules.
export async function chargerExemples(page: Page) {
  await page.getByRole('button', { name: 'Charger des exemples (5 modules)' }).click();
  await expect(page.locator('[data-chiffre="total"]')).toHaveText('15');
}

export { expect };
export { NOMS_AFRICAINS, ORGANISATION_STUDIO, tableurNomsAfricains, tableurVentes, windows1252 } from './studio';
