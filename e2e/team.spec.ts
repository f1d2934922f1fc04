import type { Page } from '@playwright/test';
import { execFileSync } from 'node:child_process';
import { chmodSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  test as base,
  creerProprietaire,
  expect,
  startHost,
  stopHost,
  type RunningHost,
  lireTable,
  sansViolationGrave,
} from './fixtures';

// The host runs with a recording stand-in for xdg-open first on PATH: every
// address it is asked to open lands in $HOME/ouvertures.txt instead of a browser.
const test = base.extend<{}, { host: RunningHost }>({
  host: [
    async ({}, use) => {
      const bin = mkdtempSync(join(tmpdir(), 'vorela-opener-'));
      writeFileSync(join(bin, 'xdg-open'), `#!/bin/sh\nprintf '%s\\n' "$@" >> "$HOME/ouvertures.txt"\n`);
      chmodSync(join(bin, 'xdg-open'), 0o755);
      const host = await startHost({ PATH: `${bin}:${process.env.PATH}` });
      await use(host);
      await stopHost(host);
      rmSync(bin, { recursive: true, force: true });
    },
    { scope: 'worker' },
  ],
});

const message = (page: Page) => page.locator('.vorela-equipe > .vorela-message');
const ligne = (page: Page, identifiant: string) => page.locator(`tr[data-identifiant="${identifiant}"]`);

// The account field appears once the accounts are read, and keeps its kind:
// a list with several active accounts, a text box otherwise.
async function deverrouiller(page: Page, genre: 'SELECT' | 'INPUT', identifiant: string, pin: string) {
  const compte = page.getByLabel('Compte *');
  expect(await compte.evaluate((e) => e.tagName)).toBe(genre);
  if (genre === 'SELECT') await compte.selectOption(identifiant);
  else await compte.fill(identifiant);
  await page.getByLabel('Code PIN (6 chiffres) *').fill(pin);
  await page.getByRole('button', { name: "Déverrouiller l'application" }).click();
}

test.setTimeout(120_000);

test('the owner creates a collaborator, hands over the invitation, checks it, revokes and re-activates', async ({
  page,
  host,
}, info) => {
  await page.setViewportSize({ width: 1280, height: 800 });
  await creerProprietaire(page);
  await page.getByRole('navigation', { name: 'Navigation principale' }).getByRole('button', { name: 'Équipe' }).click();

  // The creation form with its defaults.
  await expect(
    page.getByRole('heading', { name: 'Créer un collaborateur & générer son invitation (15 min)' }),
  ).toBeVisible();
  await expect(page.getByLabel('N° WhatsApp')).toHaveValue('+242 ');
  await expect(page.getByLabel('Nom Wi-Fi')).toHaveValue('Wi-Fi Équipe');
  await expect(page.getByLabel('Rôle')).toHaveValue('operateur');
  await expect(ligne(page, 'proprietaire')).toContainText('Maître');
  await expect(ligne(page, 'proprietaire').getByRole('button')).toHaveCount(0);

  await page.getByLabel('Nom complet *').fill('Awa Mbemba');
  await page.getByLabel('Identifiant *').fill('Awa.Beats');
  await page.getByLabel('Mot de passe *').fill('studio1');
  await page.getByLabel('PIN (6 chiffres) *').fill('24a6810');
  await expect(page.getByLabel('PIN (6 chiffres) *')).toHaveValue('246810');
  await page.getByLabel('Rôle').selectOption('gestionnaire');
  await page.getByLabel('N° WhatsApp').fill('+242 06 555 12 12');
  await page.getByRole('button', { name: 'Créer collaborateur & invitation 15 min' }).click();

  await expect(message(page)).toHaveText(
    /^Collaborateur créé \(premier accès protégé\)\. Invitation \d{6} valable 15 minutes prête\.$/,
  );
  const code = /Invitation (\d{6})/.exec((await message(page).textContent())!)![1];
  // Made before sharing starts, the link already names the network address and the sharing port.
  const etat = JSON.parse(await page.evaluate(() => (window as any).vorelaHote.invoke('etat_serveur_wifi', {})));
  expect(etat.actif).toBe(false);
  const lien = `http://${etat.ip}:${etat.port}/rejoindre-equipe?invite=${code}`;
  expect(lien.startsWith(host.url)).toBe(false);
  await expect(page.getByText("Code d'invitation 15 minutes : " + code)).toBeVisible();
  await expect(page.getByText('Lien exact : ' + lien)).toBeVisible();
  const texte = (await page.locator('.vorela-equipe-message').textContent())!;
  expect(texte.split('\n')).toHaveLength(18);
  expect(texte).toContain('Bonjour *Awa Mbemba*,');
  expect(texte).toContain(`${lien}\nCode d'invitation : *${code}*`);
  await expect(page.getByLabel('Nom complet *')).toHaveValue('');
  await expect(page.getByLabel('PIN (6 chiffres) *')).toHaveValue('');
  await expect(page.getByLabel('Rôle')).toHaveValue('gestionnaire');

  // The QR image, as shown, reads back as the exact link.
  const qr = page.getByRole('img', { name: 'QR Code invitation ' + code });
  await expect(qr).toHaveAttribute('src', /^data:image\/svg\+xml;charset=utf-8,/);
  expect(await qr.evaluate((i: HTMLImageElement) => [i.width, i.height])).toEqual([176, 176]);
  await expect(page.getByText('Inactif tant que le partage est arrêté')).toBeVisible();
  const png = info.outputPath('qr.png');
  await qr.screenshot({ path: png });
  expect(execFileSync('zbarimg', ['--quiet', '--raw', '-Sbinary', png]).toString()).toBe(lien);

  // The stored account.
  const awa = (await lireTable(page, 'comptes')).find((c) => c.identifiant === 'awa.beats');
  expect(awa).toMatchObject({
    role: 'gestionnaire',
    actif: true,
    premier_acces: true,
    telephone_whatsapp: '+242 06 555 12 12',
  });
  expect(awa.pin_hash_hex).toMatch(/^[0-9a-f]{64}$/);
  expect(awa.mot_de_passe_hash_hex).toMatch(/^[0-9a-f]{64}$/);
  expect(awa.mot_de_passe_hash_hex).not.toBe(awa.pin_hash_hex);
  await expect(ligne(page, 'awa.beats')).toContainText('Gestionnaire');
  await expect(ligne(page, 'awa.beats')).toContainText('À personnaliser');

  // Looked at as a person would, on a desktop and on a phone.
  await page.screenshot({ path: info.outputPath('equipe-1280.png'), fullPage: true });
  await sansViolationGrave(page);
  await page.setViewportSize({ width: 360, height: 740 });
  // Below the sticky header and context bar.
  await page
    .locator('.vorela-equipe-invitation')
    .evaluate((e) => window.scrollTo(0, e.getBoundingClientRect().top + window.scrollY - 116));
  await page.screenshot({ path: info.outputPath('equipe-360.png') });
  await page
    .locator('.vorela-equipe-table')
    .evaluate((e) => window.scrollTo(0, e.getBoundingClientRect().top + window.scrollY - 116));
  await page.screenshot({ path: info.outputPath('equipe-360-comptes.png') });
  await sansViolationGrave(page);
  await page.setViewportSize({ width: 1280, height: 800 });

  // While sharing is off, the link cannot work: copying and sending are refused, with the way out.
  const bloc = page.locator('.vorela-equipe-invitation');
  await expect(bloc).toContainText('Le partage Wi-Fi est arrêté');
  await page.getByRole('button', { name: 'Envoyer sur WhatsApp' }).click();
  await expect(message(page)).toHaveText(
    "Activez d'abord le partage Wi-Fi : tant qu'il est arrêté, le lien d'invitation ne s'ouvre sur aucun téléphone.",
  );
  await page.getByRole('button', { name: 'Copier le lien' }).click();
  await expect(message(page)).toHaveText(/^Activez d'abord le partage Wi-Fi/);
  await bloc.getByRole('button', { name: 'Activer le partage Wi-Fi' }).click();
  await expect(message(page)).toHaveText(/^Partage Wi-Fi local actif sur http:\/\//);
  await expect(bloc.getByRole('button', { name: 'Activer le partage Wi-Fi' })).toHaveCount(0);
  await expect(page.getByText('Scanner pour rejoindre')).toBeVisible();
  const actif = JSON.parse(await page.evaluate(() => (window as any).vorelaHote.invoke('etat_serveur_wifi', {})));
  await expect(page.getByText(`Lien exact : ${actif.url_base}/rejoindre-equipe?invite=${code}`)).toBeVisible();

  // WhatsApp: the stand-in opener gets the collaborator's number and the text.
  await page.getByRole('button', { name: 'Envoyer sur WhatsApp' }).click();
  const ouvertures = join(host.home, 'ouvertures.txt');
  await expect.poll(() => existsSync(ouvertures) && readFileSync(ouvertures, 'utf8')).toContain('https://wa.me/');
  const adresse = new URL(readFileSync(ouvertures, 'utf8').trim());
  expect(adresse.pathname).toBe('/242065551212');
  expect(adresse.searchParams.get('text')).toBe(
    texte.replace(lien, `${actif.url_base}/rejoindre-equipe?invite=${code}`),
  );

  // The manual check: once, then refused.
  const saisie = page.getByPlaceholder('Code à 6 chiffres');
  await saisie.fill(code);
  await page.getByRole('button', { name: "Valider l'invitation" }).click();
  await expect(message(page)).toHaveText(
    `Invitation ${code} vérifiée et validée pour Awa Mbemba (awa.beats). Ce collaborateur peut se connecter.`,
  );
  await expect(saisie).toHaveValue('');
  const journal = await lireTable(page, 'journal');
  expect(journal.map((e) => [e.utilisateur, e.action, e.cible, e.details])).toContainEqual([
    'awa.beats',
    'INVITATION_VALIDEE',
    code,
    '15min_ok',
  ]);
  await saisie.fill(code);
  await page.getByRole('button', { name: "Valider l'invitation" }).click();
  await expect(message(page)).toHaveText('Cette invitation a déjà été utilisée.');

  // Revoked: the badge, and the lock screen refuses the account's PIN.
  await ligne(page, 'awa.beats').getByRole('button', { name: 'Révoquer' }).click();
  await expect(message(page)).toHaveText('Accès de awa.beats révoqué immédiatement.');
  await expect(ligne(page, 'awa.beats')).toContainText('Révoqué');
  await expect(ligne(page, 'awa.beats').getByRole('button', { name: 'Inviter (15 min)' })).toHaveCount(0);
  await page.getByRole('button', { name: 'Verrouiller la session' }).first().click();
  await deverrouiller(page, 'INPUT', 'awa.beats', '246810');
  await expect(page.getByText('Ce compte a été révoqué par le Propriétaire.')).toBeVisible();

  // Re-activated: it unlocks again, under its own role.
  await deverrouiller(page, 'INPUT', 'proprietaire', '123456');
  await page.getByRole('navigation', { name: 'Navigation principale' }).getByRole('button', { name: 'Équipe' }).click();
  await ligne(page, 'awa.beats').getByRole('button', { name: 'Réactiver' }).click();
  await expect(message(page)).toHaveText('Compte awa.beats réactivé.');
  await expect(ligne(page, 'awa.beats')).toContainText('Actif');
  await page.getByRole('button', { name: 'Verrouiller la session' }).first().click();
  await deverrouiller(page, 'SELECT', 'awa.beats', '246810');
  await expect(page.getByText('Session : Awa Mbemba (Gestionnaire)')).toBeVisible();
  await expect(
    page.getByRole('navigation', { name: 'Navigation principale' }).getByRole('button', { name: 'Équipe' }),
  ).toHaveCount(0);
  const ordre = (a: any, b: any) =>
    a.horodatage < b.horodatage ? -1 : a.horodatage > b.horodatage ? 1 : a.seq - b.seq;
  expect((await lireTable(page, 'journal')).sort(ordre).map((e) => e.action)).toEqual([
    'INITIALISATION',
    'AJOUT_COLLABORATEUR',
    'DEMARRAGE_WIFI_LOCAL',
    'INVITATION_VALIDEE',
    'REVOCATION_COLLAB',
    'REACTIVATION_COLLAB',
  ]);
});

test('refusals: the combined message, an identifier taken in any case, a code that matches nothing', async ({
  page,
}) => {
  await creerProprietaire(page, { identifiant: 'Boss' });
  await page.getByRole('navigation', { name: 'Navigation principale' }).getByRole('button', { name: 'Équipe' }).click();
  await page.getByLabel('Nom complet *').fill('Jean');
  await page.getByLabel('Identifiant *').fill('BOSS');
  await page.getByLabel('Mot de passe *').fill('abcde');
  await page.getByLabel('PIN (6 chiffres) *').fill('123456');
  const creer = page.getByRole('button', { name: 'Créer collaborateur & invitation 15 min' });
  await creer.click();
  await expect(message(page)).toHaveText(
    "Saisissez le nom complet, l'identifiant, un mot de passe initial (6 caractères min.) et un PIN initial à 6 chiffres.",
  );
  await page.getByLabel('Mot de passe *').fill('abcdef');
  await creer.click();
  await expect(message(page)).toHaveText('Cet identifiant existe déjà sur cet appareil.');
  await expect(page.getByLabel('Identifiant *')).toHaveValue('BOSS');
  await page.getByPlaceholder('Code à 6 chiffres').fill('12345');
  await page.getByRole('button', { name: "Valider l'invitation" }).click();
  await expect(message(page)).toHaveText("Saisissez le code d'invitation à 6 chiffres.");
  await page.getByPlaceholder('Code à 6 chiffres').fill('123456');
  await page.getByRole('button', { name: "Valider l'invitation" }).click();
  await expect(message(page)).toHaveText("Aucun code d'invitation correspondant trouvé sur cet appareil maître.");
  expect(await lireTable(page, 'comptes')).toHaveLength(1);
});
