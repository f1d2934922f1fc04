import type { Browser, Page } from '@playwright/test';
import { creerProprietaire, startHost, stopHost, test, expect, type RunningHost } from './fixtures';
import {
  MODULE4,
  TABLE4,
  activerPartage,
  ajouterCollaborateur,
  collaborateurContexte as contexteSur,
  connecterCollaborateur,
  creerArtiste,
  demarrerProprietaire,
  lancerNavigateurCollaborateur,
  lireTable,
  ouvrirModule,
  type Collaborateur,
} from './partage-outils';

// Collaborators on the studio's Wi-Fi: the main device (browser mode with its
// host) shares; a second browser reaches its LAN listener through a host name
// that is not loopback, so the collaborator's page is not a secure context.

let navigateurCollab: Browser;
test.beforeAll(async () => {
  navigateurCollab = await lancerNavigateurCollaborateur();
});
test.afterAll(async () => navigateurCollab?.close());
const collaborateurContexte = (largeur?: number, hauteur?: number) => contexteSur(navigateurCollab, largeur, hauteur);

test('a collaborator joins, writes through the main device, and changes flow while it is locked', async ({
  page,
  host,
}) => {
  test.setTimeout(120_000);
  await page.setViewportSize({ width: 1280, height: 800 });
  await demarrerProprietaire(page);
  const awa: Collaborateur = {
    identifiant: 'awa',
    role: 'gestionnaire',
    motDePasse: 'initial1',
    pin: '111111',
    premierAcces: true,
    code: '246810',
  };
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
  await expect(
    collab.getByText(
      'Invitation validée pour Collaborateur awa. Connectez-vous et personnalisez immédiatement votre mot de passe et votre PIN.',
    ),
  ).toBeVisible();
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
  await expect(collab.getByText('Connecté au Wi-Fi équipe · Collaborateur awa (Gestionnaire)')).toBeVisible({
    timeout: 20_000,
  });
  await expect(collab.getByText('Mode collaborateur')).toBeVisible();
  await expect(collab.getByText('Wi-Fi synchronisé')).toBeVisible();
  await collab.screenshot({ path: test.info().outputPath('accueil-collaborateur-360.png') });

  // The collaborator's phone gets the owner's phone form tokens and, while a
  // field has the focus, the on-screen keyboard's class.
  await ouvrirModule(collab, 'Artistes & Labels', MODULE4);
  const jetons = () =>
    collab.evaluate(() => ({
      hauteur: getComputedStyle(document.documentElement).getPropertyValue('--vorela-field-height').trim(),
      espacement: getComputedStyle(document.documentElement).getPropertyValue('--vorela-label-gap').trim(),
      clavier: document.documentElement.classList.contains('vorela-kb-open'),
    }));
  expect(await jetons()).toEqual({ hauteur: '40px', espacement: '2px', clavier: false });
  await collab
    .getByRole('button', { name: /^Ajouter/ })
    .first()
    .click();
  await collab.getByRole('textbox', { name: 'Nom de scène / Label *', exact: true }).focus();
  await expect.poll(async () => (await jetons()).clavier).toBe(true);
  await collab.getByRole('button', { name: 'Annuler' }).first().click();

  // A record created by the collaborator reaches the main device's store under its name.
  const debut = Date.now();
  await creerArtiste(collab, 'Fally Wi-Fi');
  await expect
    .poll(async () => (await lireTable(page, TABLE4)).map((r) => r.nom_scene), { timeout: 15_000 })
    .toContain('Fally Wi-Fi');
  console.log(`collaborator save → main device store: ${Date.now() - debut} ms`);
  const journal = await lireTable(page, 'journal');
  expect(
    journal.some((e) => e.action === 'CREATION' && e.utilisateur === 'awa' && e.cible.startsWith(TABLE4 + ':')),
  ).toBe(true);

  // The team table shows the first access done.
  await expect(page.locator('tr').filter({ hasText: 'awa' }).getByText('Personnalisé')).toBeVisible({
    timeout: 15_000,
  });
  // The sessions panel lists the device.
  await expect(page.getByRole('heading', { name: 'Appareils secondaires connectés (1)' })).toBeVisible();

  // A delete leaves a deletion marker on the main device.
  const cree = (await lireTable(page, TABLE4)).find((r) => r.nom_scene === 'Fally Wi-Fi');
  await collab
    .getByRole('button', { name: /^Actions / })
    .first()
    .click();
  await collab.getByRole('dialog').getByRole('button', { name: 'Supprimer' }).click();
  await collab.getByRole('button', { name: 'Confirmer la suppression' }).click();
  await expect
    .poll(
      async () =>
        (await lireTable(page, 'meta'))
          .find((m) => m.cle === 'tombstones_sync')
          ?.valeur?.some((t: any) => t.id === cree.id && t.deleted_by === 'awa'),
      { timeout: 15_000 },
    )
    .toBe(true);
  expect(
    (await lireTable(page, 'journal')).some((e) => e.action === 'SUPPRESSION_GROUPEE' && e.utilisateur === 'awa'),
  ).toBe(true);

  // Locked, the main device keeps taking changes in.
  await page.getByRole('button', { name: 'Verrouiller la session' }).first().click();
  await expect(page.getByRole('button', { name: "Déverrouiller l'application" })).toBeVisible();
  await creerArtiste(collab, 'Pendant le verrou');
  await expect
    .poll(async () => (await lireTable(page, TABLE4)).map((r) => r.nom_scene), { timeout: 15_000 })
    .toContain('Pendant le verrou');
  await contexte.close();
  void host;
});

// Each of the following tests gets a host of its own: the server state lives
// as long as the host process.
async function avecHote(corps: (h: RunningHost) => Promise<void>) {
  const h = await startHost();
  try {
    await corps(h);
  } finally {
    await stopHost(h);
  }
}

async function preparer(page: Page, url: string, collaborateurs: Collaborateur[]): Promise<string> {
  await page.setViewportSize({ width: 1280, height: 800 });
  await creerProprietaire(page, { adresse: url, identifiant: 'proprietaire' });
  for (const c of collaborateurs) await ajouterCollaborateur(page, c);
  return activerPartage(page);
}

const banniere = (page: Page) => page.locator('.vorela-banniere-wifi');
// Changes queued in this browser, all accounts together.
const file = (page: Page) =>
  page.evaluate(() =>
    Object.values(
      JSON.parse(localStorage.getItem('vorela-wifi-offline-queues-v1') ?? '{}') as Record<
        string,
        { mutations?: unknown[] }
      >,
    ).reduce((n, f) => n + (f.mutations?.length ?? 0), 0),
  );

test('offline saves are queued, shown, survive a reload and are replayed in order', async ({ page }) => {
  test.setTimeout(120_000);
  await avecHote(async (h) => {
    const moussa: Collaborateur = {
      identifiant: 'moussa',
      role: 'operateur',
      motDePasse: 'secret1',
      pin: '333333',
      premierAcces: false,
    };
    const base = await preparer(page, h.url, [moussa]);
    const contexte = await collaborateurContexte();
    const collab = await contexte.newPage();
    const envoyes: string[] = [];
    collab.on('request', (r) => {
      if (r.url().endsWith('/api/wifi/mutate')) envoyes.push(JSON.parse(r.postData() ?? '{}').record?.nom_scene);
    });
    await connecterCollaborateur(collab, base, moussa);
    await ouvrirModule(collab, 'Artistes & Labels', MODULE4);

    await contexte.setOffline(true);
    for (const nom of ['Hors ligne A', 'Hors ligne B', 'Hors ligne C']) await creerArtiste(collab, nom);
    await expect(banniere(collab)).toContainText('Hors ligne (brouillons locaux actifs)', { timeout: 10_000 });
    await expect(banniere(collab)).toContainText('3 opération(s) en attente', { timeout: 10_000 });
    expect(await file(collab)).toBe(3);
    await contexte.setOffline(false);
    envoyes.length = 0;
    await banniere(collab).getByRole('button', { name: 'Synchroniser' }).click();
    await expect(banniere(collab)).toContainText('Connecté au Wi-Fi équipe', { timeout: 10_000 });
    await expect(banniere(collab)).not.toContainText('en attente', { timeout: 10_000 });
    expect(envoyes).toEqual(['Hors ligne A', 'Hors ligne B', 'Hors ligne C']);
    await expect.poll(async () => (await lireTable(page, TABLE4)).length, { timeout: 15_000 }).toBe(3);

    // The network fails again at the second of three: the second and third stay queued.
    await contexte.setOffline(true);
    for (const nom of ['Relais 1', 'Relais 2', 'Relais 3']) await creerArtiste(collab, nom);
    await contexte.setOffline(false);
    let envois = 0;
    await collab.route('**/api/wifi/mutate', (r) => (++envois === 2 ? r.abort('internetdisconnected') : r.continue()));
    await banniere(collab).getByRole('button', { name: 'Synchroniser' }).click();
    await expect(banniere(collab)).toContainText('2 opération(s) en attente', { timeout: 10_000 });
    expect(await file(collab)).toBe(2);

    // A reload keeps the queue (and the session), still unable to send.
    await collab.route('**/api/wifi/mutate', (r) => r.abort('internetdisconnected'));
    await collab.reload();
    await expect(banniere(collab)).toContainText('2 opération(s) en attente', { timeout: 10_000 });
    await collab.unrouteAll();
    await banniere(collab).getByRole('button', { name: 'Synchroniser' }).click();
    await expect(banniere(collab)).not.toContainText('en attente', { timeout: 10_000 });
    await expect
      .poll(async () => (await lireTable(page, TABLE4)).map((r) => r.nom_scene).sort(), { timeout: 15_000 })
      .toEqual(['Hors ligne A', 'Hors ligne B', 'Hors ligne C', 'Relais 1', 'Relais 2', 'Relais 3']);
    await contexte.close();
  });
});

test('a concurrent edit gives the Wi-Fi conflict modal, and the local version wins on the main device', async ({
  page,
}) => {
  test.setTimeout(120_000);
  await avecHote(async (h) => {
    const awa: Collaborateur = {
      identifiant: 'awa',
      role: 'gestionnaire',
      motDePasse: 'secret1',
      pin: '333333',
      premierAcces: false,
    };
    const base = await preparer(page, h.url, [awa]);
    const contexte = await collaborateurContexte(1280, 800);
    const collab = await contexte.newPage();
    await connecterCollaborateur(collab, base, awa);
    await collab
      .getByRole('navigation', { name: 'Navigation principale' })
      .getByRole('button', { name: MODULE4 })
      .click();
    await creerArtiste(collab, 'Version de base');
    await expect.poll(async () => (await lireTable(page, TABLE4)).length, { timeout: 15_000 }).toBe(1);

    // The collaborator opens the record's form…
    await collab
      .locator('tbody tr')
      .filter({ hasText: 'Version de base' })
      .getByRole('button', { name: /^Ouvrir/ })
      .click();
    await collab.getByRole('button', { name: 'Modifier' }).click();
    await collab.getByRole('textbox', { name: 'Nom de scène / Label *', exact: true }).fill('Version collaborateur');

    // …while the owner changes it on the main device.
    await page
      .getByRole('navigation', { name: 'Navigation principale' })
      .getByRole('button', { name: MODULE4 })
      .click();
    await page
      .locator('tbody tr')
      .filter({ hasText: 'Version de base' })
      .getByRole('button', { name: /^Ouvrir/ })
      .click();
    await page.getByRole('button', { name: 'Modifier' }).click();
    await page.getByRole('textbox', { name: 'Nom de scène / Label *', exact: true }).fill('Version maître');
    await page.locator('form').getByRole('button', { name: 'Mettre à jour', exact: true }).click();
    await expect(page.getByText('Version maître').first()).toBeVisible();
    // The main device's next cycle pushes the new version to its server.
    await expect
      .poll(
        () =>
          collab.evaluate(async () => {
            const jeton = sessionStorage.getItem('vorela-wifi-secondary-token');
            const r = await fetch('/api/wifi/snapshot', { headers: { Authorization: 'Bearer ' + jeton } });
            return ((await r.json()).tables?.artistes_partenaires ?? []).map((f: { nom_scene: string }) => f.nom_scene);
          }),
        { timeout: 15_000 },
      )
      .toEqual(['Version maître']);

    await collab.locator('form').getByRole('button', { name: 'Mettre à jour', exact: true }).click();
    const modale = collab.getByRole('dialog', { name: 'Résolution de conflit de synchronisation' });
    await expect(modale).toBeVisible();
    await expect(modale.getByText('Conflit Wi-Fi (HTTP 409)')).toBeVisible();
    await modale.getByRole('button', { name: 'Garder ma version locale' }).click();
    await expect(modale).toHaveCount(0);
    await expect
      .poll(async () => (await lireTable(page, TABLE4)).map((r) => r.nom_scene), { timeout: 15_000 })
      .toEqual(['Version collaborateur']);
    await contexte.close();
  });
});

test('revoking a device, a reader without write controls, and 5 minutes of inactivity', async ({ page }) => {
  test.setTimeout(150_000);
  await avecHote(async (h) => {
    const awa: Collaborateur = {
      identifiant: 'awa',
      role: 'operateur',
      motDePasse: 'secret1',
      pin: '333333',
      premierAcces: false,
    };
    const lea: Collaborateur = {
      identifiant: 'lea',
      role: 'lecteur',
      motDePasse: 'secret2',
      pin: '444444',
      premierAcces: false,
    };
    const base = await preparer(page, h.url, [awa, lea]);
    const contexteAwa = await collaborateurContexte();
    const collabAwa = await contexteAwa.newPage();
    await connecterCollaborateur(collabAwa, base, awa);

    const contexteLea = await collaborateurContexte();
    const collabLea = await contexteLea.newPage();
    await collabLea.clock.install();
    await connecterCollaborateur(collabLea, base, lea);
    await ouvrirModule(collabLea, 'Artistes & Labels', MODULE4);
    await expect(collabLea.getByText(/Lecture seule/)).toBeVisible();
    await expect(collabLea.getByRole('button', { name: /^Ajouter|Importer|Supprimer|Modifier/ })).toHaveCount(0);
    for (const absent of ['Équipe & Wi-Fi', 'Journal SHA-256', 'Paramètres']) {
      await expect(collabLea.getByRole('button', { name: absent })).toHaveCount(0);
    }

    await expect(page.getByRole('heading', { name: 'Appareils secondaires connectés (2)' })).toBeVisible({
      timeout: 15_000,
    });
    await page.screenshot({ path: test.info().outputPath('carte-partage-1280.png') });
    await page
      .locator('tbody tr')
      .filter({ hasText: '(awa)' })
      .getByRole('button', { name: 'Révoquer cet appareil' })
      .click();
    await expect(
      page.getByText('Appareil « awa (Navigateur collaborateur) » déconnecté et révoqué immédiatement.'),
    ).toBeVisible();
    await expect(page.getByRole('heading', { name: 'Appareils secondaires connectés (1)' })).toBeVisible();
    await banniere(collabAwa).getByRole('button', { name: 'Synchroniser' }).click();
    await expect(collabAwa.getByRole('heading', { name: "Rejoindre l'équipe" })).toBeVisible();
    await expect(collabAwa.getByText('Session révoquée par le Propriétaire.')).toBeVisible();

    await collabLea.clock.fastForward('05:15');
    await expect(collabLea.getByText("Session Wi-Fi expirée après 5 minutes d'inactivité.")).toBeVisible();
    expect(await collabLea.evaluate(() => sessionStorage.getItem('vorela-wifi-secondary-token'))).toBeNull();
    await contexteAwa.close();
    await contexteLea.close();
  });
});

test('the offline queue belongs to its account: another account on the same browser never sends it', async ({
  page,
}) => {
  test.setTimeout(150_000);
  await avecHote(async (h) => {
    const moussa: Collaborateur = {
      identifiant: 'moussa',
      role: 'operateur',
      motDePasse: 'secret1',
      pin: '333333',
      premierAcces: false,
    };
    const binta: Collaborateur = {
      identifiant: 'binta',
      role: 'gestionnaire',
      motDePasse: 'secret2',
      pin: '444444',
      premierAcces: false,
    };
    const base = await preparer(page, h.url, [moussa, binta]);
    const contexte = await collaborateurContexte();
    const collab = await contexte.newPage();
    await connecterCollaborateur(collab, base, moussa);
    await ouvrirModule(collab, 'Artistes & Labels', MODULE4);
    await contexte.setOffline(true);
    await creerArtiste(collab, 'De Moussa');
    await expect(banniere(collab)).toContainText('1 opération(s) en attente', { timeout: 10_000 });
    await banniere(collab).getByRole('button', { name: 'Déconnexion' }).click();
    await contexte.setOffline(false);

    // Binta on the same browser: nothing of Moussa's queue is shown or sent under her session.
    await connecterCollaborateur(collab, base, binta);
    await expect(banniere(collab)).not.toContainText('en attente');
    await collab.waitForTimeout(6_000); // more than one background cycle
    expect((await lireTable(page, TABLE4)).map((r) => r.nom_scene)).toEqual([]);
    expect(await file(collab)).toBe(1);
    await banniere(collab).getByRole('button', { name: 'Déconnexion' }).click();

    // Moussa finds it at his next sign-in, and it reaches the main device under his name.
    await connecterCollaborateur(collab, base, moussa);
    await expect
      .poll(async () => (await lireTable(page, TABLE4)).map((r) => r.nom_scene), { timeout: 15_000 })
      .toEqual(['De Moussa']);
    const journal = await lireTable(page, 'journal');
    expect(
      journal.filter((e) => e.action === 'CREATION' && e.cible.startsWith(TABLE4 + ':')).map((e) => e.utilisateur),
    ).toEqual(['moussa']);
    expect(await file(collab)).toBe(0);
    await contexte.close();
  });
});

test('a package record with a lone surrogate is stored with U+FFFD and the next snapshot is taken', async ({
  page,
}) => {
  test.setTimeout(120_000);
  await avecHote(async (h) => {
    const base = await preparer(page, h.url, []);
    const info = base.replace('studio.test', '127.0.0.1') + '/api/wifi/info';
    const revision = async () => ((await (await fetch(info)).json()) as { revision: number }).revision;
    // The first cycles after the start push their snapshot; then it stays until the store changes.
    await page.waitForTimeout(5_000);
    const avant = await revision();
    // The escape is written as a hostile file would hold it: "\ud800" alone.
    const texte =
      '{"version_format":1,"tables":{"' +
      TABLE4 +
      '":[{"id":"s1","nom_scene":"Awa \\ud800","version_enregistrement":1,"est_exemple":false}]},"tombstones":[]}';
    await page
      .getByLabel('Importer paquet sync (.json)')
      .setInputFiles({ name: 'sync-kdz-1.json', mimeType: 'application/json', buffer: Buffer.from(texte) });
    await expect(
      page.getByText('Synchronisation : 1 ajouté(s), 0 mis à jour, 0 supprimé(s), 0 conflit(s) à arbitrer.'),
    ).toBeVisible();
    expect((await lireTable(page, TABLE4)).map((r) => r.nom_scene)).toEqual(['Awa \uFFFD']);
    // The sharing cycle pushes a snapshot holding it, and the host takes it.
    await expect.poll(revision, { timeout: 10_000 }).toBeGreaterThan(avant);
    await expect(page.locator('[data-snapshot-refuse]')).toHaveCount(0);
  });
});
