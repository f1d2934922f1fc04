import { chromium, type Browser, type BrowserContext, type Page } from '@playwright/test';
import { pbkdf2Sync, randomBytes, randomUUID } from 'node:crypto';
import { chromiumArgs } from '../playwright.config';
import { test, expect } from './fixtures';

// Collaborators on the studio's Wi-Fi: the main device (browser mode with its
// host) shares; a second browser reaches its LAN listener through a host name
// that is not loopback, so the collaborator's page is not a secure context.

const MODULE4 = 'Répertoire artistes locaux, labels indépendants et musiciens de session';
const TABLE4 = 'artistes_partenaires';

const hash = (secret: string, sel: string) => pbkdf2Sync(secret, Buffer.from(sel, 'hex'), 600000, 32, 'sha256').toString('hex');

let navigateurCollab: Browser;
test.beforeAll(async () => {
  navigateurCollab = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: [...chromiumArgs, '--host-resolver-rules=MAP studio.test 127.0.0.1'],
  });
});
test.afterAll(async () => navigateurCollab?.close());

async function collaborateurContexte(largeur = 360, hauteur = 740): Promise<BrowserContext> {
  return navigateurCollab.newContext({ viewport: { width: largeur, height: hauteur }, locale: 'fr-FR', timezoneId: 'Africa/Brazzaville' });
}

async function demarrerProprietaire(page: Page) {
  await page.goto('/');
  await page.getByLabel('Identifiant du Propriétaire *').fill('proprietaire');
  await page.getByLabel('Code PIN personnel (6 chiffres) *').fill('123456');
  await page.getByRole('button', { name: 'Créer le compte et démarrer' }).click();
  await expect(page.getByRole('heading', { name: 'Tableau de bord — Mon Entreprise' })).toBeVisible();
}

interface Collaborateur {
  identifiant: string;
  role: string;
  motDePasse: string;
  pin: string;
  premierAcces: boolean;
  code?: string;
}

/** A collaborator account (and its invitation) written straight into the main device's store. */
async function ajouterCollaborateur(page: Page, c: Collaborateur) {
  const sel = randomBytes(16).toString('hex');
  const id = randomUUID();
  const compte = {
    id,
    identifiant: c.identifiant,
    nom_affiche: c.identifiant,
    nom_complet: 'Collaborateur ' + c.identifiant,
    role: c.role,
    sel_hex: sel,
    pin_hash_hex: hash(c.pin, sel),
    mot_de_passe_hash_hex: hash(c.motDePasse, sel),
    actif: true,
    premier_acces: c.premierAcces,
    telephone_whatsapp: '',
    cree_le: new Date().toISOString(),
  };
  const maintenant = Date.now();
  const invitation = c.code && {
    code: c.code,
    collaborateur_id: id,
    identifiant: c.identifiant,
    nom_complet: compte.nom_complet,
    telephone_whatsapp: '',
    lien_local: '',
    cree_le: new Date(maintenant).toISOString(),
    expire_le: new Date(maintenant + 900000).toISOString(),
    expire_le_ms: maintenant + 900000,
    statut: 'active',
  };
  await page.evaluate(
    ([compte, invitation]) =>
      new Promise<void>((ok, ko) => {
        const ouverture = indexedDB.open('vorela_com_vorela_kadenzo_app');
        ouverture.onsuccess = () => {
          const tx = ouverture.result.transaction(['comptes', 'meta'], 'readwrite');
          tx.objectStore('comptes').put(compte);
          if (invitation) {
            const meta = tx.objectStore('meta');
            const lecture = meta.get('invitations_equipe');
            lecture.onsuccess = () => meta.put({ cle: 'invitations_equipe', valeur: [invitation, ...(lecture.result?.valeur ?? [])] });
          }
          tx.oncomplete = () => {
            ouverture.result.close();
            ok();
          };
          tx.onerror = () => ko(tx.error);
        };
      }),
    [compte, invitation] as const,
  );
}

/** Reads a store table of the main device. */
async function lireTable(page: Page, table: string): Promise<any[]> {
  return page.evaluate(
    (t) =>
      new Promise<any[]>((ok, ko) => {
        const ouverture = indexedDB.open('vorela_com_vorela_kadenzo_app');
        ouverture.onsuccess = () => {
          const lecture = ouverture.result.transaction(t).objectStore(t).getAll();
          lecture.onsuccess = () => {
            ouverture.result.close();
            ok(lecture.result);
          };
          lecture.onerror = () => ko(lecture.error);
        };
      }),
    table,
  );
}

async function ouvrirEquipe(page: Page) {
  await page.getByRole('navigation', { name: 'Navigation principale' }).getByRole('button', { name: 'Équipe' }).click();
  await expect(page.getByRole('heading', { name: 'Partage Wi-Fi local multi-appareils' })).toBeVisible();
}

/** Starts sharing from the team screen and gives the collaborator's base address (studio.test, the port the host opened). */
async function activerPartage(page: Page): Promise<string> {
  await ouvrirEquipe(page);
  await page.getByRole('button', { name: 'Activer le partage Wi-Fi local' }).click();
  const badge = page.locator('[data-partage="actif"]');
  await expect(badge).toHaveText(/^Actif · http:\/\/[^:]+:\d+$/);
  const port = /:(\d+)$/.exec((await badge.textContent()) ?? '')![1];
  return `http://studio.test:${port}`;
}

async function connecterCollaborateur(page: Page, base: string, c: Collaborateur) {
  await page.goto(base + '/');
  await page.getByRole('tab', { name: 'Connexion directe' }).click();
  await page.getByLabel('Identifiant collaborateur *').fill(c.identifiant);
  await page.getByLabel('Mot de passe personnel *').fill(c.motDePasse);
  await page.getByLabel('Code PIN personnel à 6 chiffres *').fill(c.pin);
  await page.getByRole('button', { name: "Se connecter à l'équipe" }).click();
  await expect(page.getByText('Connecté au Wi-Fi équipe')).toBeVisible({ timeout: 15_000 });
}

/** Opens a module from the collaborator's home screen (phone layout). */
async function ouvrirModule(page: Page, nomCourt: string, nom: string) {
  await page.locator('.vorela-acces-module').filter({ hasText: nomCourt }).click();
  await expect(page.getByRole('heading', { name: nom, level: 2 })).toBeVisible();
}

/** Creates a partner artist from the open module 4 list. */
async function creerArtiste(page: Page, nom: string) {
  await page.getByRole('button', { name: /^Ajouter/ }).first().click();
  await page.getByRole('textbox', { name: 'Nom de scène / Label *', exact: true }).fill(nom);
  await page.getByRole('textbox', { name: 'WhatsApp / Tél. *', exact: true }).fill('+242 06 000 00 00');
  await page.getByRole('textbox', { name: 'Styles & BPM favoris *', exact: true }).fill('Afro 100');
  for (const liste of await page.locator('form select').all()) {
    if (!(await liste.inputValue())) await liste.selectOption({ index: 1 });
  }
  await page.locator('form').getByRole('button', { name: 'Enregistrer', exact: true }).click();
  await expect(page.getByText(nom).first()).toBeVisible();
}

test('a collaborator joins, writes through the main device, and changes flow while it is locked', async ({ page, host }) => {
  test.setTimeout(120_000);
  await page.setViewportSize({ width: 1280, height: 800 });
  await demarrerProprietaire(page);
  const awa: Collaborateur = { identifiant: 'awa', role: 'gestionnaire', motDePasse: 'initial1', pin: '111111', premierAcces: true, code: '246810' };
  await ajouterCollaborateur(page, awa);
  const base = await activerPartage(page);

  const contexte = await collaborateurContexte();
  const collab = await contexte.newPage();
  const connexions: string[] = [];
  collab.on('request', (r) => r.url().includes('/api/wifi/login') && connexions.push(r.url()));
  await collab.goto(base + '/rejoindre-equipe?invite=246810');
  expect(await collab.evaluate(() => isSecureContext)).toBe(false);
  await expect(collab.getByRole('heading', { name: "Rejoindre l'équipe" })).toBeVisible();
  await expect(collab.getByLabel("Code d'invitation à 6 chiffres *")).toHaveValue('246810');
  await collab.screenshot({ path: test.info().outputPath('rejoindre-360.png') });
  await collab.getByRole('button', { name: "Valider le code d'invitation" }).click();
  await expect(collab.getByText('Invitation validée pour Collaborateur awa. Connectez-vous et personnalisez immédiatement votre mot de passe et votre PIN.')).toBeVisible();
  await expect(collab.getByLabel('Identifiant collaborateur *')).toHaveValue('awa');

  await collab.getByLabel('Mot de passe initial (remis par le Propriétaire) *').fill('initial1');
  await collab.getByLabel('Code PIN initial à 6 chiffres *').fill('111111');
  await collab.getByLabel('Nouveau mot de passe personnel (6+ car.) *').fill('personnel');
  await collab.getByLabel('Confirmer le nouveau mot de passe *').fill('personnel');
  await collab.getByLabel('Nouveau PIN (6 chiffres) *').fill('111111');
  await collab.getByLabel('Confirmer le nouveau PIN *').fill('111111');
  await collab.screenshot({ path: test.info().outputPath('premier-acces-360.png'), fullPage: true });
  await collab.getByRole('button', { name: "Enregistrer mes accès et ouvrir l'application" }).click();
  await expect(collab.getByText('Choisissez un PIN personnel différent du PIN initial.')).toBeVisible();
  expect(connexions).toEqual([]);

  await collab.getByLabel('Nouveau PIN (6 chiffres) *').fill('222222');
  await collab.getByLabel('Confirmer le nouveau PIN *').fill('222222');
  await collab.getByRole('button', { name: "Enregistrer mes accès et ouvrir l'application" }).click();
  // Four 600,000-iteration hashes in the page's worker.
  await expect(collab.getByText('Connecté au Wi-Fi équipe · Collaborateur awa (Gestionnaire)')).toBeVisible({ timeout: 20_000 });
  await expect(collab.getByText('Mode collaborateur')).toBeVisible();
  await expect(collab.getByText('Wi-Fi synchronisé')).toBeVisible();
  await collab.screenshot({ path: test.info().outputPath('accueil-collaborateur-360.png') });

  // A record created by the collaborator reaches the main device's store under its name.
  await ouvrirModule(collab, 'Artistes & Labels', MODULE4);
  const debut = Date.now();
  await creerArtiste(collab, 'Fally Wi-Fi');
  await expect.poll(async () => (await lireTable(page, TABLE4)).map((r) => r.nom_scene), { timeout: 3000 }).toContain('Fally Wi-Fi');
  console.log(`collaborator save → main device store: ${Date.now() - debut} ms`);
  const journal = await lireTable(page, 'journal');
  expect(journal.some((e) => e.action === 'CREATION' && e.utilisateur === 'awa' && e.cible.startsWith(TABLE4 + ':'))).toBe(true);

  // The team table shows the first access done.
  await expect.poll(async () => (await lireTable(page, 'comptes')).find((c) => c.identifiant === 'awa')?.premier_acces, { timeout: 3000 }).toBe(false);
  // The sessions panel lists the device.
  await expect(page.getByRole('heading', { name: 'Appareils secondaires connectés (1)' })).toBeVisible();

  // A delete leaves a deletion marker on the main device.
  const cree = (await lireTable(page, TABLE4)).find((r) => r.nom_scene === 'Fally Wi-Fi');
  await collab.getByRole('button', { name: /^Actions / }).first().click();
  await collab.getByRole('dialog').getByRole('button', { name: 'Supprimer' }).click();
  await collab.getByRole('button', { name: 'Confirmer la suppression' }).click();
  await expect
    .poll(async () => (await lireTable(page, 'meta')).find((m) => m.cle === 'tombstones_sync')?.valeur?.some((t: any) => t.id === cree.id && t.deleted_by === 'awa'), { timeout: 4000 })
    .toBe(true);
  expect((await lireTable(page, 'journal')).some((e) => e.action === 'SUPPRESSION_GROUPEE' && e.utilisateur === 'awa')).toBe(true);

  // Locked, the main device keeps taking changes in.
  await page.getByRole('button', { name: 'Verrouiller la session' }).first().click();
  await expect(page.getByRole('button', { name: "Déverrouiller l'application" })).toBeVisible();
  await creerArtiste(collab, 'Pendant le verrou');
  await expect.poll(async () => (await lireTable(page, TABLE4)).map((r) => r.nom_scene), { timeout: 4000 }).toContain('Pendant le verrou');
  await contexte.close();
  void host;
});
