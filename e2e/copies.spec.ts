import type { Browser, Page } from '@playwright/test';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from '@playwright/test';
import { creerProprietaire, dossierCopies, expect, lireTable, startHost, stopHost, type RunningHost } from './fixtures';

// The host's automatic copies: the web engine's storage is lost (a fresh
// browser profile), the host's data folder stays, and the records come back.
// Each test runs hosts of its own (the worker's shared host is not used).

const MODULE1 = "Ventes d'instrumentales, licences (MP3, WAV, Stems, Exclusivité) et livraisons";
const TABLES = [
  'ventes_licences_beats',
  'catalogue_instrumentales',
  'sessions_enregistrement',
  'artistes_partenaires',
  'caisse_beatmaking',
  'comptes',
  'meta',
  'parametres',
  'formation',
];
const OFFRE = 'Une copie automatique de vos données a été trouvée sur cet appareil';

interface CopieSurDisque {
  nom: string;
  entete: { instant_ms: number; fiches: Record<string, number>; nomOrganisme: string };
  contenu: any;
}

function copiesSurDisque(host: RunningHost): CopieSurDisque[] {
  let noms: string[] = [];
  try {
    noms = readdirSync(dossierCopies(host)).filter((n) => /^copie-\d+-[0-9a-f]{8}\.json$/.test(n));
  } catch {
    return [];
  }
  return noms.map((nom) => {
    const texte = readFileSync(join(dossierCopies(host), nom), 'utf8');
    const fin = texte.indexOf('\n');
    return {
      nom,
      entete: JSON.parse(texte.slice('VORELA-COPIE 1 '.length, fin)),
      contenu: JSON.parse(texte.slice(fin + 1)),
    };
  });
}

/** Waits for a copy on disk that satisfies `condition`. */
async function attendreCopie(host: RunningHost, condition: (c: CopieSurDisque) => boolean): Promise<CopieSurDisque> {
  let trouvee: CopieSurDisque | undefined;
  await expect
    .poll(() => (trouvee = copiesSurDisque(host).find(condition)) !== undefined, { timeout: 90_000, intervals: [1000] })
    .toBe(true);
  return trouvee!;
}

async function instantane(page: Page): Promise<Record<string, any[]>> {
  const e: Record<string, any[]> = {};
  for (const t of TABLES)
    e[t] = (await lireTable(page, t)).sort((a, b) => String(a.id ?? a.cle).localeCompare(String(b.id ?? b.cle)));
  return e;
}

async function nouvellePage(browser: Browser, host: RunningHost): Promise<Page> {
  // A context of its own: an empty browser profile, as after clearing the browser's data.
  const contexte = await browser.newContext({ baseURL: host.url });
  // The cookie the launch address gives the browser the program opens.
  await contexte.addCookies([host.cle]);
  return contexte.newPage();
}

function dateAttendue(ms: number): string {
  const p = Object.fromEntries(
    new Intl.DateTimeFormat('fr-FR', {
      timeZone: 'Africa/Brazzaville',
      day: '2-digit',
      month: '2-digit',
      year: 'numeric',
      hour: '2-digit',
      minute: '2-digit',
      hourCycle: 'h23',
    })
      .formatToParts(new Date(ms))
      .map((x) => [x.type, x.value]),
  );
  return `Copie du ${p.day}/${p.month}/${p.year} à ${p.hour}:${p.minute}`;
}

test('a fresh browser profile is offered the host’s copy and gets every record, account and journal entry back', async ({
  browser,
}) => {
  const premier = await startHost();
  let second: RunningHost | undefined;
  try {
    const page = await nouvellePage(browser, premier);
    await creerProprietaire(page, {
      identifiant: 'Awa',
      etape2: { 'Nom de votre structure': 'Studio Élan' },
      titre: 'Tableau de bord — Studio Élan',
      exemples: true,
    });
    // One sale added, one example deleted.
    await page
      .getByRole('navigation', { name: 'Navigation principale' })
      .getByRole('button', { name: MODULE1 })
      .click();
    await page.getByRole('button', { name: 'Ajouter Licence beat' }).click();
    for (const [nom, valeur] of [
      ['Artiste / Label *', 'Zako Rime'],
      ['Titre instrumentale *', 'Brazza Sunset'],
      ['Nb prods / packs *', '2'],
      ['Tarif unitaire (FCFA) *', '65 000'],
      ['Acompte / Encaissé (FCFA) *', '130 000'],
    ])
      await page.getByRole('textbox', { name: nom, exact: true }).fill(valeur);
    await page.locator('form').getByRole('button', { name: 'Enregistrer', exact: true }).click();
    await expect(page.getByText('Enregistrement créé avec succès.')).toBeVisible();
    await page.getByLabel('Sélectionner KDZ-LIC-001').check();
    await page.getByRole('button', { name: 'Supprimer (1)' }).click();
    await page
      .getByRole('dialog', { name: 'Confirmer la suppression' })
      .getByRole('button', { name: 'Confirmer la suppression' })
      .click();
    await expect(page.getByText('1 élément(s) supprimé(s) définitivement.')).toBeVisible();

    // The day's first copy was taken by itself at the owner's first session;
    // the settings card takes one of the state now.
    await attendreCopie(premier, (c) => c.contenu.comptes.length === 1);
    await page.getByRole('button', { name: 'Paramètres' }).first().click();
    const carte = page.locator('#vorela-ws-copies');
    await expect(carte.getByRole('heading', { name: 'Copies automatiques' })).toBeVisible();
    await expect(carte.locator('.vorela-chemin-copies')).toHaveText(dossierCopies(premier));
    await expect(carte.getByText(/Ces copies ne sont pas chiffrées/)).toBeVisible();
    await carte.getByRole('button', { name: 'Faire une copie maintenant' }).click();
    const copie = await attendreCopie(premier, (c) =>
      (c.contenu.meta as any[]).some(
        (m) => m.cle === 'tombstones_sync' && m.valeur.some((t: any) => t.id === 'ex-module1-1'),
      ),
    );
    expect(copie.entete).toMatchObject({
      nomOrganisme: 'Studio Élan',
      fiches: { module1: 3, module2: 3, module3: 3, module4: 3, module5: 3 },
    });
    await expect(carte.locator(`[data-copie="${copie.nom}"]`)).toContainText('Studio Élan · 15 fiche(s)');
    const avant = await instantane(page);
    const journalAvant = await lireTable(page, 'journal');
    expect(copie.contenu.ventes_licences_beats.map((f: any) => f.id).sort()).toEqual(
      avant.ventes_licences_beats.map((f) => f.id),
    );
    await page.context().close();
    await stopHost(premier, { garderDossier: true });

    // Same host data folder, empty browser storage.
    second = await startHost({}, premier.home);
    const page2 = await nouvellePage(browser, second);
    await page2.goto('/');
    await expect(page2.getByRole('heading', { name: OFFRE })).toBeVisible();
    const proposee = copiesSurDisque(second).sort((a, b) => b.entete.instant_ms - a.entete.instant_ms)[0];
    await expect(page2.getByText(dateAttendue(proposee.entete.instant_ms))).toBeVisible();
    await expect(page2.locator('[data-copie-module="module1"]')).toHaveText('Ventes & Licences : 3');
    await expect(page2.getByText('Studio Élan')).toBeVisible();
    await page2.getByRole('button', { name: 'Restaurer cette copie' }).click();

    await expect(
      page2.getByText(
        'Copie automatique restaurée. Saisissez votre code PIN à 6 chiffres pour accéder à vos données locales.',
      ),
    ).toBeVisible();
    await page2.getByLabel('Code PIN (6 chiffres) *').fill('123456');
    await page2.getByRole('button', { name: "Déverrouiller l'application" }).click();
    await expect(page2.getByRole('heading', { name: 'Tableau de bord — Studio Élan' })).toBeVisible();
    await expect(page2.locator('[data-chiffre="total"]')).toHaveText('15');

    // Same records (ids, versions, values), marker, accounts, settings.
    expect(await instantane(page2)).toEqual(avant);
    const journal = await lireTable(page2, 'journal');
    expect(journal.length).toBe(journalAvant.length + 1);
    expect(journal.find((e) => e.action === 'RESTAURATION_COPIE_AUTO')).toMatchObject({
      cible: proposee.nom,
      details: 'tables=5;lignes=15',
    });
    await page2.getByRole('button', { name: 'Audit' }).click();
    await page2.getByRole('button', { name: "Vérifier l'intégrité SHA-256" }).click();
    await expect(page2.getByText(`Chaîne SHA-256 intacte (${journal.length} entrées).`)).toBeVisible();
    await page2.context().close();
  } finally {
    await stopHost(second ?? premier);
  }
});

test('"Commencer une nouvelle installation" sets up a clean device and leaves the copies in place', async ({
  browser,
}) => {
  const premier = await startHost();
  let second: RunningHost | undefined;
  try {
    const page = await nouvellePage(browser, premier);
    await creerProprietaire(page, { identifiant: 'Awa', exemples: true });
    await page.getByRole('button', { name: 'Paramètres' }).first().click();
    await page.getByRole('button', { name: 'Faire une copie maintenant' }).click();
    await attendreCopie(premier, (c) => c.entete.fiches.module1 === 3);
    const anciennes = copiesSurDisque(premier).map((c) => c.nom);
    await page.context().close();
    await stopHost(premier, { garderDossier: true });

    second = await startHost({}, premier.home);
    const page2 = await nouvellePage(browser, second);
    await page2.goto('/');
    await expect(page2.getByRole('heading', { name: OFFRE })).toBeVisible();
    await creerProprietaire(page2, { identifiant: 'Ben' });
    await expect(page2.locator('[data-chiffre="total"]')).toHaveText('0');
    expect((await lireTable(page2, 'comptes')).map((c) => c.identifiant)).toEqual(['Ben']);
    const restantes = copiesSurDisque(second).map((c) => c.nom);
    for (const nom of anciennes) expect(restantes).toContain(nom);
    await page2.context().close();
  } finally {
    await stopHost(second ?? premier);
  }
});
