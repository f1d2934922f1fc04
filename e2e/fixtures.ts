import { test as base, expect, type Page } from '@playwright/test';
import AxeBuilder from '@axe-core/playwright';
import { spawn, type ChildProcess } from 'node:child_process';
import { pbkdf2Sync, randomBytes, randomUUID } from 'node:crypto';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const hostBinary =
  process.env.VORELA_HOST_BINARY ?? resolve(fileURLToPath(new URL('..', import.meta.url)), 'build', 'vorela-kadenzo');

export interface RunningHost {
  url: string; // http://127.0.0.1:PORT/
  /** The address the program printed, with its one-time secret (already spent by startHost). */
  lancement: string;
  /** The HttpOnly cookie that lets a browser context into the page and the bridge. */
  cle: Cle;
  home: string; // the host's HOME: Documents/ and .local/share/ live here
  process: ChildProcess;
  output: () => string;
}

export interface Cle {
  name: string;
  value: string;
  domain: string;
  path: string;
  httpOnly: boolean;
  sameSite: 'Strict';
}

// The cookies of the hosts this worker runs: every browser context gets them
// all (their names carry the port), so that a test may drive several hosts.
const clesOuvertes = new Map<string, Cle>();
export const clesDesHotes = () => [...clesOuvertes.values()];

// Spends the launch address's one-time secret as the opened browser would,
// and keeps the cookie it sets.
async function prendreCle(lancement: string): Promise<Cle> {
  const reponse = await fetch(lancement, { redirect: 'manual' });
  const entete = reponse.headers.get('set-cookie') ?? '';
  const m = /^([^=;]+)=([^;]*)/.exec(entete);
  if (reponse.status !== 303 || !m) throw new Error(`launch address refused (${reponse.status}): ${lancement}`);
  return { name: m[1], value: m[2], domain: '127.0.0.1', path: '/', httpOnly: true, sameSite: 'Strict' };
}

// Starts the real host in browser mode on a system-chosen loopback port and
// resolves once it has printed its address.
// `home` reuses a folder of an earlier run (the host's data folder with it).
export async function startHost(
  extraEnv: Record<string, string> = {},
  home = mkdtempSync(join(tmpdir(), 'vorela-e2e-')),
): Promise<RunningHost> {
  const child = spawn(hostBinary, ['--navigateur', '--sans-ouvrir', '--port', '0'], {
    env: { ...process.env, HOME: home, XDG_DATA_HOME: join(home, '.local', 'share'), DISPLAY: '', ...extraEnv },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let out = '';
  child.stderr!.on('data', (d) => (out += d.toString()));
  const [url, lancement] = await new Promise<[string, string]>((ok, fail) => {
    const timer = setTimeout(() => fail(new Error('host did not start: ' + out)), 15_000);
    child.stdout!.on('data', (d) => {
      out += d.toString();
      const m = /Interface : ((http:\/\/127\.0\.0\.1:\d+\/)\?lancement=[0-9a-f]+)/.exec(out);
      if (m) {
        clearTimeout(timer);
        ok([m[2], m[1]]);
      }
    });
    child.on('exit', (code) => fail(new Error(`host exited (${code}): ${out}`)));
  });
  const cle = await prendreCle(lancement);
  clesOuvertes.set(url, cle);
  return { url, lancement, cle, home, process: child, output: () => out };
}

// Opens the interface of a host in a page, as the browser the program opened
// would: with the host's cookie.
export async function ouvrirInterface(page: Page, host: RunningHost) {
  await page.context().addCookies([host.cle]);
  return page.goto(host.url);
}

// `garderDossier` keeps the host's HOME for a later run (startHost's `home`).
export async function stopHost(host: RunningHost, o: { garderDossier?: boolean } = {}) {
  clesOuvertes.delete(host.url);
  if (host.process.exitCode === null) {
    const exited = new Promise((ok) => host.process.once('exit', ok));
    host.process.kill('SIGTERM');
    await exited;
  }
  if (!o.garderDossier) rmSync(host.home, { recursive: true, force: true });
}

// One host per worker, shared by the tests the worker runs (those of one
// file or of several). A file that needs a host of its own (sharing off at
// its start, say) extends `test` with a host fixture that is a function of its
// own, such as `async ({}, use) => hoteDuTravailleur({}, use)`: Playwright
// puts files in one worker when their fixtures have the same definitions, so
// naming `hoteDuTravailleur` itself would share the worker and its host.
export async function hoteDuTravailleur({}, use: (host: RunningHost) => Promise<void>) {
  const host = await startHost();
  await use(host);
  await stopHost(host);
}

/** The host's automatic copies of the store (its own data folder). */
export const dossierCopies = (host: RunningHost) => join(host.home, '.local', 'share', 'VORELA', 'copies');

export const test = base.extend<{ sansCopiesPrecedentes: void }, { host: RunningHost }>({
  host: [hoteDuTravailleur, { scope: 'worker' }],
  baseURL: async ({ host }, use) => use(host.url),
  // Each test's page starts with an empty browser profile on a host shared
  // by the worker: the copies an earlier test left would be offered back.
  // Every test starts as on a new machine instead.
  sansCopiesPrecedentes: [
    async ({ host }, use) => {
      rmSync(dossierCopies(host), { recursive: true, force: true });
      await use();
    },
    { auto: true },
  ],
  // Every context of the test, browser.newContext() included, starts with the hosts' cookies.
  storageState: async ({ host }, use) => {
    void host;
    await use({ cookies: clesDesHotes().map((c) => ({ ...c, expires: -1, secure: false })), origins: [] });
  },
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
  // A host started inside the test came after the context: its cookie too.
  await page.context().addCookies(clesDesHotes());
  await page.goto(o.adresse ?? '/');
  // A host that already kept copies (an earlier installation on it) offers
  // them back first: a new installation declines.
  const pinProprietaire = page.getByLabel('Code PIN personnel (6 chiffres) *');
  const nouvelle = page.getByRole('button', { name: 'Commencer une nouvelle installation' });
  await expect(pinProprietaire.or(nouvelle)).toBeVisible();
  if (await nouvelle.isVisible()) await nouvelle.click();
  if (o.identifiant !== undefined) await page.getByLabel('Identifiant du Propriétaire *').fill(o.identifiant);
  await pinProprietaire.fill(pin);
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

/** The page's store (interface/store/noms.ts: changing the name loses data). */
export const BASE_DONNEES = 'vorela_com_vorela_kadenzo_app';

/** Every row of a table, or the row under `cle`, read straight from the page's store. */
export function lireTable(page: Page, table: string): Promise<any[]>;
export function lireTable(page: Page, table: string, cle: string): Promise<any>;
export function lireTable(page: Page, table: string, cle?: string): Promise<any> {
  return page.evaluate(
    ([base, t, c]) =>
      new Promise<any>((ok, ko) => {
        const ouverture = indexedDB.open(base);
        ouverture.onerror = () => ko(ouverture.error);
        ouverture.onsuccess = () => {
          const magasin = ouverture.result.transaction(t).objectStore(t);
          const lecture = c === undefined ? magasin.getAll() : magasin.get(c);
          lecture.onsuccess = () => {
            ouverture.result.close();
            ok(lecture.result);
          };
          lecture.onerror = () => ko(lecture.error);
        };
      }),
    [BASE_DONNEES, table, cle] as const,
  );
}

/** Writes rows straight into a table of the page's store (set-ups made without the forms). */
export function ecrireLignes(page: Page, table: string, lignes: readonly unknown[]): Promise<void> {
  return page.evaluate(
    ([base, t, v]) =>
      new Promise<void>((ok, ko) => {
        const ouverture = indexedDB.open(base);
        ouverture.onerror = () => ko(ouverture.error);
        ouverture.onsuccess = () => {
          const tx = ouverture.result.transaction(t, 'readwrite');
          for (const ligne of v) tx.objectStore(t).put(ligne);
          tx.oncomplete = () => {
            ouverture.result.close();
            ok();
          };
          tx.onerror = () => ko(tx.error);
        };
      }),
    [BASE_DONNEES, table, lignes] as const,
  );
}

/** Axe finds no serious or critical violation, in the page or in `zone`; `ecran` names the screen in the failure. */
export async function sansViolationGrave(page: Page, o: { zone?: string; ecran?: string } = {}) {
  const analyse = new AxeBuilder({ page });
  const { violations } = await (o.zone ? analyse.include(o.zone) : analyse).analyze();
  const graves = violations.filter((v) => v.impact === 'serious' || v.impact === 'critical');
  const prefixe = o.ecran ? o.ecran + ' — ' : '';
  expect(graves.map((v) => `${prefixe}${v.id}: ${v.nodes.map((n) => n.target).join(', ')}`)).toEqual([]);
}

/** The credential hash of the program (PBKDF2-HMAC-SHA-256, 600,000 rounds), computed here. */
export const empreinte = (secret: string, selHex: string) =>
  pbkdf2Sync(secret, Buffer.from(selHex, 'hex'), 600000, 32, 'sha256').toString('hex');

/** An active account as the store keeps it, with a PIN (and a password when given). */
export function compteBrut(o: {
  identifiant: string;
  role: string;
  pin: string;
  nomComplet?: string;
  motDePasse?: string;
}) {
  const sel = randomBytes(16).toString('hex');
  return {
    id: randomUUID(),
    identifiant: o.identifiant,
    nom_affiche: o.identifiant,
    nom_complet: o.nomComplet ?? 'Collaborateur ' + o.identifiant,
    role: o.role,
    sel_hex: sel,
    pin_hash_hex: empreinte(o.pin, sel),
    ...(o.motDePasse === undefined ? {} : { mot_de_passe_hash_hex: empreinte(o.motDePasse, sel) }),
    actif: true,
    cree_le: new Date().toISOString(),
  };
}

/** Adds an account straight into the page's store (tests of other screens than the team's). */
export async function ajouterCompteBrut(page: Page, o: Parameters<typeof compteBrut>[0]) {
  const compte = compteBrut(o);
  await ecrireLignes(page, 'comptes', [compte]);
  return compte;
}

export { NOMS_AFRICAINS, ORGANISATION_STUDIO, tableurNomsAfricains, tableurVentes, windows1252 } from './studio';

/** Imports a CSV text into the open module through the file chooser, and confirms its preview of `lignes` rows. */
export async function importerCsv(page: Page, host: RunningHost, nom: string, contenu: string, lignes: number) {
  const fichier = join(host.home, nom);
  writeFileSync(fichier, contenu);
  const choix = page.waitForEvent('filechooser');
  await page.getByRole('button', { name: 'Importer CSV' }).click();
  await (await choix).setFiles(fichier);
  await page
    .getByRole('dialog', { name: "Aperçu de l'import CSV" })
    .getByRole('button', { name: `Importer ${lignes} ligne(s)` })
    .click();
}
