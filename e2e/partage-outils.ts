import type { Browser, BrowserContext, Page } from '@playwright/test';
import { chromium } from '@playwright/test';
import { randomBytes, randomUUID } from 'node:crypto';
import { chromiumArgs } from '../playwright.config';
import { BASE_DONNEES, creerProprietaire, empreinte, expect, lireTable } from './fixtures';
export { lireTable }; // read from the main device's page by the sharing tests

// Helpers of the sharing tests and benchmark: the main device (browser mode
// with its host) and collaborators in a second browser that reaches the LAN
// listener as http://studio.test:PORT/, which is not a secure context.

export const MODULE4 = 'Répertoire artistes locaux, labels indépendants et musiciens de session';
export const TABLE4 = 'artistes_partenaires';

/** A Chromium where studio.test names the loopback address. */
export function lancerNavigateurCollaborateur(): Promise<Browser> {
  return chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: [...chromiumArgs, '--host-resolver-rules=MAP studio.test 127.0.0.1'],
  });
}

export const hash = empreinte;

export const demarrerProprietaire = (page: Page, adresse = '/') =>
  creerProprietaire(page, { adresse, identifiant: 'proprietaire' });

export interface Collaborateur {
  identifiant: string;
  role: string;
  motDePasse: string;
  pin: string;
  premierAcces: boolean;
  code?: string;
}

/** A collaborator account (and its invitation) written straight into the main device's store. */
export async function ajouterCollaborateur(page: Page, c: Collaborateur) {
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
    ([base, compte, invitation]) =>
      new Promise<void>((ok, ko) => {
        const ouverture = indexedDB.open(base);
        ouverture.onsuccess = () => {
          const tx = ouverture.result.transaction(['comptes', 'meta'], 'readwrite');
          tx.objectStore('comptes').put(compte);
          if (invitation) {
            const meta = tx.objectStore('meta');
            const lecture = meta.get('invitations_equipe');
            lecture.onsuccess = () =>
              meta.put({ cle: 'invitations_equipe', valeur: [invitation, ...(lecture.result?.valeur ?? [])] });
          }
          tx.oncomplete = () => {
            ouverture.result.close();
            ok();
          };
          tx.onerror = () => ko(tx.error);
        };
      }),
    [BASE_DONNEES, compte, invitation] as const,
  );
}

export async function ouvrirEquipe(page: Page) {
  await page.getByRole('navigation', { name: 'Navigation principale' }).getByRole('button', { name: 'Équipe' }).click();
  await expect(page.getByRole('heading', { name: 'Partage Wi-Fi local multi-appareils' })).toBeVisible();
}

/** Starts sharing from the team screen and gives the collaborator's base address (studio.test, the port the host opened). */
export async function activerPartage(page: Page): Promise<string> {
  await ouvrirEquipe(page);
  // Collaborators type a name of the studio's network: the owner adds it to the names the server answers to.
  await page.getByLabel('Noms du poste sur le réseau (facultatif)').fill('studio.test');
  await page.getByRole('button', { name: 'Enregistrer les noms' }).click();
  await expect(page.getByText('Noms du poste enregistrés.')).toBeVisible();
  await page.getByRole('button', { name: 'Activer le partage Wi-Fi local' }).click();
  const badge = page.locator('[data-partage="actif"]');
  await expect(badge).toHaveText(/^Actif · http:\/\/[^:]+:\d+$/);
  const port = /:(\d+)$/.exec((await badge.textContent()) ?? '')![1];
  return `http://studio.test:${port}`;
}

export async function connecterCollaborateur(page: Page, base: string, c: Collaborateur) {
  await page.goto(base + '/');
  await page.getByRole('tab', { name: 'Connexion directe' }).click();
  await page.getByLabel('Identifiant collaborateur *').fill(c.identifiant);
  await page.getByLabel('Mot de passe personnel *').fill(c.motDePasse);
  await page.getByLabel('Code PIN personnel à 6 chiffres *').fill(c.pin);
  await page.getByRole('button', { name: "Se connecter à l'équipe" }).click();
  await expect(page.getByText('Connecté au Wi-Fi équipe')).toBeVisible({ timeout: 15_000 });
}

/** Opens a module from the collaborator's home screen (phone layout). */
export async function ouvrirModule(page: Page, nomCourt: string, nom: string) {
  await page.locator('.vorela-acces-module').filter({ hasText: nomCourt }).click();
  await expect(page.getByRole('heading', { name: nom, level: 2 })).toBeVisible();
}

/** Creates a partner artist from the open module 4 list. */
export async function creerArtiste(page: Page, nom: string) {
  await page
    .getByRole('button', { name: /^Ajouter/ })
    .first()
    .click();
  await page.getByRole('textbox', { name: 'Nom de scène / Label *', exact: true }).fill(nom);
  await page.getByRole('textbox', { name: 'WhatsApp / Tél. *', exact: true }).fill('+242 06 000 00 00');
  await page.getByRole('textbox', { name: 'Styles & BPM favoris *', exact: true }).fill('Afro 100');
  for (const liste of await page.locator('form select').all()) {
    if (!(await liste.inputValue())) await liste.selectOption({ index: 1 });
  }
  await page.locator('form').getByRole('button', { name: 'Enregistrer', exact: true }).click();
  await expect(page.getByText(nom).first()).toBeVisible();
}

/** A collaborator's browser context, phone-sized unless told. */
export async function collaborateurContexte(
  navigateur: Browser,
  largeur = 360,
  hauteur = 740,
): Promise<BrowserContext> {
  return navigateur.newContext({
    viewport: { width: largeur, height: hauteur },
    locale: 'fr-FR',
    timezoneId: 'Africa/Brazzaville',
  });
}
