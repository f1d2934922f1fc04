import type { Browser, Page } from '@playwright/test';
import { test as base } from '@playwright/test';
import { execFileSync } from 'node:child_process';
import {
  chmodSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  readdirSync,
  rmSync,
  writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  creerProprietaire,
  ecrireLignes,
  expect,
  lireTable,
  sansViolationGrave,
  startHost,
  stopHost,
  type RunningHost,
} from './fixtures';
import {
  activerPartage,
  ajouterCollaborateur,
  collaborateurContexte,
  connecterCollaborateur,
  lancerNavigateurCollaborateur,
  MODULE4,
  ouvrirModule,
  type Collaborateur,
} from './partage-outils';

// The bin that gives deletions back, the reminders of money owed and the
// month chart, driven as the owner and a collaborator would. The hosts run
// with a stand-in for the system opener first on PATH, which writes down the
// address it is asked to open ($HOME/ouvertures.txt).

const VENTES = 'ventes_licences_beats';
const ARTISTES = 'artistes_partenaires';
const MODULE1 = "Ventes d'instrumentales, licences (MP3, WAV, Stems, Exclusivité) et livraisons";
const JOUR = 86_400_000;

let outils: string;
base.beforeAll(() => {
  outils = mkdtempSync(join(tmpdir(), 'vorela-corbeille-ouvreur-'));
  writeFileSync(join(outils, 'xdg-open'), `#!/bin/sh\nprintf '%s\\n' "$1" >> "$HOME/ouvertures.txt"\n`);
  chmodSync(join(outils, 'xdg-open'), 0o755);
});
base.afterAll(() => rmSync(outils, { recursive: true, force: true }));

const test = base;
const demarrerHote = () => startHost({ PATH: outils + ':' + (process.env.PATH ?? '') });

async function installer(browser: Browser, host: RunningHost, identifiant: string, exemples: boolean) {
  const page = await (
    await browser.newContext({ baseURL: host.url, viewport: { width: 1280, height: 800 }, locale: 'fr-FR' })
  ).newPage();
  await creerProprietaire(page, { identifiant, titre: /^Tableau de bord — /, exemples });
  mkdirSync(join(host.home, 'Documents', 'VORELA Kadenzo'), { recursive: true });
  return page;
}

const nav = (page: Page, nom: string | RegExp) =>
  page.getByRole('navigation', { name: 'Navigation principale' }).getByRole('button', { name: nom }).click();

async function supprimer(page: Page, numeros: string[]) {
  for (const n of numeros) await page.getByLabel('Sélectionner ' + n).check();
  await page.getByRole('button', { name: `Supprimer (${numeros.length})` }).click();
  await page
    .getByRole('dialog', { name: 'Confirmer la suppression' })
    .getByRole('button', { name: 'Confirmer la suppression' })
    .click();
  await expect(page.getByText(`${numeros.length} élément(s) supprimé(s) définitivement.`)).toBeVisible();
}

/** Exports a sync package from the team screen and gives its path. */
async function exporterPaquet(page: Page, host: RunningHost): Promise<string> {
  await nav(page, 'Équipe');
  const dossier = join(host.home, 'Documents', 'VORELA Kadenzo');
  const paquets = () => readdirSync(dossier).filter((n) => /^sync-kdz-\d{13}\.json$/.test(n));
  const avant = new Set(paquets());
  await page.getByRole('button', { name: 'Exporter paquet sync (.json)' }).click();
  await expect.poll(() => paquets().filter((n) => !avant.has(n)).length).toBe(1);
  return join(
    dossier,
    paquets().find((n) => !avant.has(n))!,
  );
}

async function importerPaquet(page: Page, chemin: string, message: string | RegExp, confirmer = false) {
  await nav(page, 'Équipe');
  await page.getByLabel('Importer paquet sync (.json)').setInputFiles(chemin);
  if (confirmer) {
    await page
      .getByRole('alertdialog', { name: 'Suppressions du paquet de synchronisation' })
      .getByRole('button', { name: 'Supprimer et importer' })
      .click();
  }
  await expect(page.getByText(message)).toBeVisible();
}

const sansSysteme = (f: any) => {
  const { op_uuid: _o, version_enregistrement: _v, modifie_le: _m, ...reste } = f;
  return reste;
};

test('the bin gives deletions back, on this device and on another one, and forgets them after 30 days', async ({
  browser,
}) => {
  test.setTimeout(180_000);
  const [a, b] = await Promise.all([demarrerHote(), demarrerHote()]);
  const navigateurCollab = await lancerNavigateurCollaborateur();
  try {
    const pageA = await installer(browser, a, 'proprietaire', true);
    const pageB = await installer(browser, b, 'patronB', false);
    await importerPaquet(pageB, await exporterPaquet(pageA, a), /^Synchronisation : 15 ajouté\(s\)/);
    const avant = await lireTable(pageA, VENTES, 'ex-module1-1');

    // Two sales deleted by the owner, an artist by a collaborator over Wi-Fi.
    const moussa: Collaborateur = {
      identifiant: 'moussa',
      role: 'gestionnaire',
      motDePasse: 'secret1',
      pin: '333333',
      premierAcces: false,
    };
    await ajouterCollaborateur(pageA, moussa);
    const base = await activerPartage(pageA);
    const collab = await (await collaborateurContexte(navigateurCollab)).newPage();
    await connecterCollaborateur(collab, base, moussa);
    await ouvrirModule(collab, 'Artistes & Labels', MODULE4);
    await supprimer(collab, ['ART-KDZ-002']);
    await expect.poll(async () => (await lireTable(pageA, ARTISTES)).length, { timeout: 15_000 }).toBe(2);
    await nav(pageA, MODULE1);
    await supprimer(pageA, ['KDZ-LIC-001', 'KDZ-LIC-002']);
    await importerPaquet(pageB, await exporterPaquet(pageA, a), /1 supprimé\(s\)|3 supprimé\(s\)/, true);
    expect((await lireTable(pageB, VENTES)).map((f: any) => f.id)).toEqual(['ex-module1-3']);

    // The bin lists them by module with who deleted them; one comes back.
    await nav(pageA, 'Corbeille');
    const ecran = pageA.locator('.vorela-corbeille');
    await expect(ecran.getByRole('region', { name: MODULE1 }).locator('li')).toHaveCount(2);
    await expect(ecran.locator('li').filter({ hasText: 'ART-KDZ-002' })).toContainText('par moussa');
    await expect(ecran.locator('li').filter({ hasText: 'KDZ-LIC-001' })).toContainText('par proprietaire');
    await sansViolationGrave(pageA, { zone: '.vorela-principal', ecran: 'Corbeille' });
    await pageA.screenshot({ path: test.info().outputPath('corbeille-1280-clair.png') });
    await ecran.getByRole('button', { name: 'Restaurer KDZ-LIC-001' }).click();
    await expect(pageA.getByText(/restaurée dans « Ventes & Licences »/)).toBeVisible();
    const restauree = await lireTable(pageA, VENTES, 'ex-module1-1');
    expect(sansSysteme(restauree)).toEqual(sansSysteme(avant));
    expect(restauree.version_enregistrement).toBe(avant.version_enregistrement + 1);
    expect(restauree.op_uuid).not.toBe(avant.op_uuid);
    const marques = (await lireTable(pageA, 'meta', 'tombstones_sync')).valeur.map((t: any) => t.id);
    expect(marques.sort()).toEqual(['ex-module1-2', 'ex-module4-2']);
    const journal = await lireTable(pageA, 'journal');
    expect(journal.filter((e: any) => e.action === 'RESTAURATION').map((e: any) => e.cible)).toEqual([
      VENTES + ':ex-module1-1',
    ]);
    await nav(pageA, 'Audit');
    await pageA.getByRole('button', { name: "Vérifier l'intégrité SHA-256" }).click();
    await expect(pageA.getByText(/^Chaîne SHA-256 intacte \(\d+ entrées\)\.$/)).toBeVisible();

    // The other installation, which applied the deletion, takes the record back.
    await importerPaquet(pageB, await exporterPaquet(pageA, a), /^Synchronisation : 1 ajouté\(s\)/);
    expect(sansSysteme(await lireTable(pageB, VENTES, 'ex-module1-1'))).toEqual(sansSysteme(avant));
    const marquesB = (await lireTable(pageB, 'meta', 'tombstones_sync')).valeur.map((t: any) => t.id);
    expect(marquesB).not.toContain('ex-module1-1');

    // "Annuler" right after a deletion gives the record back at once.
    await nav(pageA, MODULE1);
    await supprimer(pageA, ['KDZ-LIC-003']);
    // The offer stays in view at the bottom of the list.
    await expect(pageA.getByLabel('Sélectionner KDZ-LIC-003')).toHaveCount(0);
    // The list may draw its rows again meanwhile: the last row is looked up afresh until it scrolls.
    await expect(() => pageA.getByRole('row').last().scrollIntoViewIfNeeded({ timeout: 2_000 })).toPass();
    await expect(pageA.locator('.vorela-ws-message').getByRole('button', { name: 'Annuler' })).toBeInViewport();
    await pageA.locator('.vorela-ws-message').getByRole('button', { name: 'Annuler' }).click();
    await expect(pageA.getByText('1 élément(s) restauré(s).')).toBeVisible();
    await expect(pageA.getByLabel('Sélectionner KDZ-LIC-003')).toBeVisible();

    // 31 days later, the start-up purges what is left in the bin.
    await pageA.clock.setFixedTime(new Date(Date.now() + 31 * JOUR));
    await pageA.reload();
    const verrou = pageA.getByLabel('Code PIN (6 chiffres) *');
    const accueil = pageA.getByRole('heading', { name: /^Tableau de bord — / });
    await expect(verrou.or(accueil)).toBeVisible();
    if (await verrou.isVisible()) {
      await verrou.fill('123456');
      await pageA.getByRole('button', { name: "Déverrouiller l'application" }).click();
    }
    await expect(accueil).toBeVisible();
    expect(await lireTable(pageA, 'corbeille')).toEqual([]);
    const purge = (await lireTable(pageA, 'journal')).filter((e: any) => e.action === 'PURGE_CORBEILLE');
    expect(purge.map((e: any) => e.details)).toEqual(['nb=2']);
    await nav(pageA, 'Corbeille');
    await expect(pageA.getByText('La corbeille est vide.')).toBeVisible();
  } finally {
    await navigateurCollab.close();
    await Promise.all([stopHost(a), stopHost(b)]);
  }
});

test('money owed: a WhatsApp reminder to the client, noted on the record, the unpaid list as a PDF, and the month chart', async ({
  browser,
}) => {
  test.setTimeout(120_000);
  const h = await demarrerHote();
  try {
    const page = await installer(browser, h, 'proprietaire', true);
    const aujourdhui = new Date();
    const date = (d: Date) =>
      [d.getDate(), d.getMonth() + 1].map((n) => String(n).padStart(2, '0')).join('/') + '/' + d.getFullYear();
    const ilYa40 = new Date(aujourdhui.getTime() - 40 * JOUR);
    await ecrireLignes(page, VENTES, [
      {
        id: 'vente-due',
        op_uuid: 'op-due',
        version_enregistrement: 1,
        cree_le: ilYa40.toISOString(),
        modifie_le: ilYa40.toISOString(),
        est_exemple: false,
        est_formation: false,
        numero_contrat: 'VEN-2026-0150',
        date_vente: date(ilYa40),
        nom_artiste: 'Nadia Mbemba',
        titre_instru: 'Pointe-Noire Nights',
        type_licence: 'Licence Premium (WAV + Stems)',
        style_musical: 'Afrobeats',
        quantite: 1,
        prix_unitaire: 200_000,
        montant_total: 200_000,
        montant_verse: 50_000,
        reste_a_payer: 150_000,
        mode_paiement: 'Airtel Money',
        statut: 'Acompte reçu — En mix',
        telephone_whatsapp_client: '06 555 44 33',
      },
    ]);

    await nav(page, 'Relances');
    const ligne = page.locator('tr').filter({ hasText: 'VEN-2026-0150' });
    await expect(ligne).toContainText('150 000 FCFA');
    await expect(ligne).toContainText('40 j');
    await expect(page.locator('tbody tr').first()).toContainText('VEN-2026-0150'); // the oldest first
    await sansViolationGrave(page, { zone: '.vorela-principal', ecran: 'Relances' });
    await page.screenshot({ path: test.info().outputPath('relances-1280-clair.png') });

    await ligne.getByRole('button', { name: 'Relancer sur WhatsApp : VEN-2026-0150' }).click();
    await expect(page.getByText(/^WhatsApp ouvert avec la relance de la fiche VEN-2026-0150\./)).toBeVisible();
    const ouvertures = join(h.home, 'ouvertures.txt');
    await expect.poll(() => existsSync(ouvertures)).toBe(true);
    const adresse = readFileSync(ouvertures, 'utf8').trim().split('\n')[0];
    expect(adresse.startsWith('https://wa.me/242065554433?text=')).toBe(true);
    const texte = decodeURIComponent(adresse.slice(adresse.indexOf('?text=') + 6));
    expect(texte).toContain('VEN-2026-0150');
    expect(texte).toContain('150 000 FCFA');
    expect(texte).toContain('Mon Entreprise');
    await expect(ligne).toContainText('Relancé le ' + date(aujourdhui) + ' (1 relance)');
    const notee = await lireTable(page, VENTES, 'vente-due');
    expect([notee.nombre_relances, notee.derniere_relance, notee.version_enregistrement]).toEqual([
      1,
      date(aujourdhui),
      2,
    ]);
    const relance = (await lireTable(page, 'journal')).filter((e: any) => e.action === 'RELANCE_WHATSAPP');
    expect(relance.map((e: any) => [e.cible, e.details])).toEqual([[VENTES + ':vente-due', 'nb=1']]);

    // The PDF of the list reads back.
    await page.getByRole('button', { name: 'État des impayés (PDF)' }).click();
    const message = page.getByText(/Fichier enregistré dans : /);
    await expect(message).toBeVisible({ timeout: 60_000 });
    const chemin = ((await message.textContent()) ?? '').replace(/^.*Fichier enregistré dans : /, '').trim();
    const pdf = execFileSync('pdftotext', ['-layout', '-enc', 'UTF-8', chemin, '-'], { encoding: 'utf8' });
    for (const attendu of ['ÉTAT DES IMPAYÉS', 'Nadia Mbemba', 'VEN-2026-0150', '150 000 FCFA', 'Mon Entreprise'])
      expect(pdf).toContain(attendu);

    // The record sheet shows the reminder.
    await nav(page, MODULE1);
    await page
      .locator('tbody tr')
      .filter({ hasText: 'VEN-2026-0150' })
      .getByRole('button', { name: /^Ouvrir/ })
      .click();
    await expect(page.getByText('Relancé le ' + date(aujourdhui) + ' (1 relance)')).toBeVisible();

    // The month chart: above the list, and on the dashboard.
    await page.getByRole('button', { name: 'Retour à la liste' }).click();
    const graphique = page.getByRole('figure', { name: /^Le mois en un coup d’œil/ });
    await expect(graphique).toBeVisible();
    await expect(graphique.getByRole('img')).toBeVisible();
    await expect(graphique.getByRole('table')).toHaveCount(1);
    await nav(page, 'Accueil');
    await expect(page.getByRole('figure', { name: /^Ventes & Licences — Total total contrat/ })).toBeVisible();
    await sansViolationGrave(page, { zone: '.vorela-principal', ecran: 'Tableau de bord' });
  } finally {
    await stopHost(h);
  }
});
