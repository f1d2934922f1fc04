import type { Page } from '@playwright/test';
import { test as base, expect } from '@playwright/test';
import { createHash } from 'node:crypto';
import { chmodSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { creerProprietaire, startHost, stopHost, type RunningHost, lireTable, ajouterCompteBrut } from './fixtures';

// CSV export and import of module 1 and the WhatsApp summary, driven as a
// user would in the real program (browser mode). The host runs with a
// stand-in for the system opener first on PATH, which writes down the
// address it is asked to open.

const MODULE1 = "Ventes d'instrumentales, licences (MP3, WAV, Stems, Exclusivité) et livraisons";
const TABLE1 = 'ventes_licences_beats';
const NUMERO_DEFAUT = '242060000000';

const test = base.extend<{}, { host: RunningHost }>({
  host: [
    async ({}, use) => {
      const outils = mkdtempSync(join(tmpdir(), 'vorela-csv-ouvreur-'));
      const ouvreur = join(outils, 'xdg-open');
      writeFileSync(ouvreur, `#!/bin/sh\nprintf '%s\\n' "$1" >> "$HOME/ouvertures.txt"\n`);
      chmodSync(ouvreur, 0o755);
      const host = await startHost({ PATH: outils + ':' + (process.env.PATH ?? '') });
      await use(host);
      await stopHost(host);
      rmSync(outils, { recursive: true, force: true });
    },
    { scope: 'worker' },
  ],
  baseURL: async ({ host }, use) => use(host.url),
});

const demarrer = (page: Page) => creerProprietaire(page, { identifiant: 'proprietaire', exemples: true });

async function ouvrirModule1(page: Page) {
  await page.getByRole('navigation', { name: 'Navigation principale' }).getByRole('button', { name: MODULE1 }).click();
  await expect(page.getByRole('heading', { name: MODULE1, level: 2 })).toBeVisible();
}

/** The journal's chain checked here, independently of the program: each entry's digest and link. */
function chaineIntacte(entrees: any[]): boolean {
  const ordre = [...entrees].sort((a, b) =>
    a.horodatage < b.horodatage ? -1 : a.horodatage > b.horodatage ? 1 : a.seq - b.seq,
  );
  let precedent = '0'.repeat(64);
  for (const e of ordre) {
    const texte = [e.hash_precedent, e.horodatage, e.utilisateur, e.action, e.cible, e.details].join('|');
    if (e.hash_precedent !== precedent || createHash('sha256').update(texte, 'utf8').digest('hex') !== e.hash_courant)
      return false;
    precedent = e.hash_courant;
  }
  return true;
}

const message = (page: Page) => page.locator('.vorela-ws-message');

test('export of module 1 writes the exact file; importing it back creates three new records with their journal entries', async ({
  page,
  host,
}) => {
  await demarrer(page);
  await ouvrirModule1(page);

  await page.getByRole('button', { name: 'CSV', exact: true }).click();
  const chemin = join(
    host.home,
    'Documents',
    'VORELA Kadenzo',
    'module1-' +
      (await page.evaluate(() => {
        const d = new Date();
        return [d.getDate(), d.getMonth() + 1].map((n) => String(n).padStart(2, '0')).join('-') + '-' + d.getFullYear();
      })) +
      '.csv',
  );
  await expect(message(page)).toContainText('3 ligne(s) CSV exportée(s). Fichier enregistré dans : ' + chemin);
  const octets = readFileSync(chemin);
  expect([...octets.subarray(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
  const texte = octets.subarray(3).toString('utf8');
  expect(texte.endsWith('\n')).toBe(false);
  const lignes = texte.split('\r\n');
  expect(lignes).toHaveLength(4);
  expect(lignes[0]).toBe(
    'N° licence;Date commande;Date livraison stems;Artiste / Label;Titre instrumentale;Type de licence;Style / Vibe;Nb prods / packs;' +
      'Tarif unitaire;Total contrat;Acompte / Encaissé;Reste avant stems;Paiement;État licence;' +
      "BPM, tonalité, part droits d'auteur (splits), tag producteur & lien livraison WAV;N° WhatsApp client",
  );
  // Displayed order: the newest sale first.
  expect(lignes[1]).toBe(
    'KDZ-LIC-001;29/11/2026;29/11/2026;Zako Rime (Artiste Afrobeats);Brazza Sunset — Afrobeats 104 BPM (Fa min);' +
      'Licence Premium (WAV + Stems);Afrobeats;1;65000;65000;65000;0;MTN Mobile Money;Stems livrés & Soldé;' +
      '"WAV 24-bit + 18 pistes séparées (Stems) livrés ; crédit obligatoire « Prod. by Studio KDZ » ; split droits 50/50.";',
  );
  expect(lignes.map((l) => l.split(';')[0])).toEqual(['N° licence', 'KDZ-LIC-001', 'KDZ-LIC-002', 'KDZ-LIC-003']);

  const exemples = await lireTable(page, TABLE1);
  const choix = page.waitForEvent('filechooser');
  await page.getByRole('button', { name: 'Importer CSV' }).click();
  const chooser = await choix;
  expect(chooser.isMultiple()).toBe(false);
  expect(await chooser.element().getAttribute('accept')).toBe('.csv,text/csv');
  await chooser.setFiles(chemin);
  // Nothing is saved before the preview is confirmed.
  const apercu = page.getByRole('dialog', { name: "Aperçu de l'import CSV" });
  await expect(apercu).toBeVisible();
  expect(await lireTable(page, TABLE1)).toHaveLength(3);
  // The examples' numbers are already there: every row is a likely duplicate, left out unless asked.
  await expect(apercu).toContainText('3 ligne(s) ressemblent à des fiches déjà présentes');
  await expect(apercu.getByRole('button', { name: 'Importer 0 ligne(s)' })).toBeDisabled();
  await apercu.getByLabel('Importer aussi ces doublons probables').check();
  await apercu.getByRole('button', { name: 'Importer 3 ligne(s)' }).click();
  await expect(message(page)).toHaveText(/^3 ligne\(s\) importée\(s\) depuis le fichier CSV\./);
  await expect(page.locator('.vorela-ws-compte')).toHaveText('6 éléments');

  const toutes = await lireTable(page, TABLE1);
  const nouvelles = toutes.filter((f) => !exemples.some((e) => e.id === f.id));
  expect(nouvelles).toHaveLength(3);
  const systeme = ['id', 'op_uuid', 'cree_le', 'modifie_le', 'version_enregistrement', 'est_exemple', 'est_formation'];
  const valeurs = (f: any) => Object.fromEntries(Object.entries(f).filter(([k]) => !systeme.includes(k)));
  for (const exemple of exemples) {
    const copie = nouvelles.find((f) => f.numero_contrat === exemple.numero_contrat);
    expect(copie, exemple.numero_contrat).toBeTruthy();
    // The examples have no client number: its column comes back empty.
    expect(valeurs(copie)).toEqual({ ...valeurs(exemple), telephone_whatsapp_client: '' });
    expect(copie).toMatchObject({ est_exemple: false, est_formation: false, version_enregistrement: 1 });
    expect(copie.id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
  }
  const journal = await lireTable(page, 'journal');
  for (const f of nouvelles) {
    expect(
      journal.filter(
        (e) => e.action === 'CREATION' && e.cible === TABLE1 + ':' + f.id && e.utilisateur === 'proprietaire',
      ),
    ).toHaveLength(1);
  }
  expect(chaineIntacte(journal)).toBe(true);

  // The same file can be chosen again; its rows are flagged as duplicates and, confirmed as they are, skipped.
  const encore = page.waitForEvent('filechooser');
  await page.getByRole('button', { name: 'Importer CSV' }).click();
  await (await encore).setFiles(chemin);
  await expect(apercu).toContainText('3 ligne(s) ressemblent à des fiches déjà présentes');
  await apercu.getByRole('button', { name: 'Annuler' }).click();
  await expect(apercu).toHaveCount(0);
  await expect(message(page)).toHaveText(/^Import CSV annulé : rien n'a été enregistré\./);
  await expect(page.locator('.vorela-ws-compte')).toHaveText('6 éléments');
  const doublons = page.waitForEvent('filechooser');
  await page.getByRole('button', { name: 'Importer CSV' }).click();
  await (await doublons).setFiles(chemin);
  await apercu.getByLabel('Importer aussi ces doublons probables').check();
  await apercu.getByRole('button', { name: 'Importer 3 ligne(s)' }).click();
  await expect(page.locator('.vorela-ws-compte')).toHaveText('9 éléments');

  // A file that is not a CSV changes nothing.
  const image = join(host.home, 'photo.csv');
  writeFileSync(
    image,
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 0x0d, 0x49, 0x48, 0x44, 0x52]),
  );
  const refus = page.waitForEvent('filechooser');
  await page.getByRole('button', { name: 'Importer CSV' }).click();
  await (await refus).setFiles(image);
  await expect(message(page)).toHaveText(
    /^Impossible de lire ce fichier CSV\. Vérifiez l'encodage UTF-8 et les colonnes\./,
  );
  expect(await lireTable(page, TABLE1)).toHaveLength(9);

  // Nothing displayed: nothing to export.
  await page.getByRole('searchbox', { name: 'Rechercher dans ' + MODULE1 }).fill('aucune vente de ce nom');
  await expect(page.getByRole('button', { name: 'CSV', exact: true })).toBeDisabled();
});

test('a Windows-1252 file from a French spreadsheet imports with its accents intact', async ({ page, host }) => {
  await demarrer(page);
  await ouvrirModule1(page);
  const fichier = join(host.home, 'tableur.csv');
  // "Artiste / Label;Titre instrumentale;Nb prods / packs;Tarif unitaire" then "Élodie;Exclusivité d'été;2;65 000,00" in Windows-1252.
  writeFileSync(
    fichier,
    Buffer.concat([
      Buffer.from('Artiste / Label;Titre instrumentale;Nb prods / packs;Tarif unitaire\r\n', 'latin1'),
      Buffer.from("Élodie;Exclusivité d'été;2;65 000,00\r\n", 'latin1'),
    ]),
  );
  const choix = page.waitForEvent('filechooser');
  await page.getByRole('button', { name: 'Importer CSV' }).click();
  await (await choix).setFiles(fichier);
  await page.getByRole('button', { name: 'Importer 1 ligne(s)' }).click();
  await expect(message(page)).toContainText('1 ligne(s) importée(s) depuis le fichier CSV.');
  await expect(message(page)).toContainText('Windows-1252');
  const [fiche] = (await lireTable(page, TABLE1)).filter((f) => f.est_exemple === false);
  expect(fiche).toMatchObject({
    nom_artiste: 'Élodie',
    titre_instru: "Exclusivité d'été",
    quantite: 2,
    prix_unitaire: 65000,
    montant_total: 130000,
  });
  expect(fiche.numero_contrat).toMatch(/^VEN-\d{4}-\d{4}$/);
});

test('WhatsApp opens the contact chooser with the summary, never a built-in number; a reader may export but not import', async ({
  page,
  host,
}) => {
  await demarrer(page);
  await ouvrirModule1(page);
  await page
    .locator('tbody tr')
    .filter({ hasText: 'KDZ-LIC-002' })
    .getByRole('button', { name: /^Ouvrir/ })
    .click();
  await page.getByRole('button', { name: 'WhatsApp' }).click();
  await expect(message(page)).toHaveText(
    /^WhatsApp ouvert avec le récapitulatif de la fiche : choisissez le contact destinataire\./,
  );
  const ouvertures = join(host.home, 'ouvertures.txt');
  await expect.poll(() => existsSync(ouvertures)).toBe(true);
  const [adresse] = readFileSync(ouvertures, 'utf8').trim().split('\n');
  const prefixe = 'https://wa.me/?text=';
  expect(adresse).not.toContain(NUMERO_DEFAUT);
  expect(adresse.startsWith(prefixe)).toBe(true);
  const resume = decodeURIComponent(adresse.slice(prefixe.length));
  expect(resume.split('\n').slice(0, 3)).toEqual([
    '*Mon Entreprise — Licence beat*',
    '- N° licence : KDZ-LIC-002',
    '- Date commande : 28/11/2026',
  ]);
  expect(resume).toContain('- Tarif unitaire : 220 000 FCFA\n');
  expect(resume).toContain('- Reste avant stems : 100 000 FCFA\n');
  expect(resume).toContain('- État licence : Acompte reçu — En mix\n');

  // A reader.
  await ajouterCompteBrut(page, { identifiant: 'lecteur1', role: 'lecteur', pin: '222222' });
  await page.getByRole('button', { name: 'Verrouiller la session' }).first().click();
  await page.getByLabel('Compte *').selectOption('lecteur1');
  await page.getByLabel('Code PIN (6 chiffres) *').fill('222222');
  await page.getByRole('button', { name: "Déverrouiller l'application" }).click();
  await ouvrirModule1(page);
  await expect(page.getByText('3 éléments (exemples) · Lecture seule')).toBeVisible();
  await expect(page.getByRole('button', { name: 'Importer CSV' })).toHaveCount(0);
  await expect(page.getByRole('button', { name: 'CSV', exact: true })).toBeEnabled();
});
