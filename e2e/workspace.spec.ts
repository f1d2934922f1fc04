import type { Locator, Page } from '@playwright/test';
import { creerProprietaire, expect, test, sansViolationGrave, lireTable, ajouterCompteBrut } from './fixtures';

// The module workspace, the record form and the settings screen, driven as a
// user would in the real program (browser mode).

const MODULE1 = "Ventes d'instrumentales, licences (MP3, WAV, Stems, Exclusivité) et livraisons";
const MODULE2 = 'Catalogue des instrumentales (Afrobeats, Amapiano, Ndombolo), BPM et tarifs';
const MODULE5 = 'Caisse studio beatmaking, ventes licences, achats VST/matériel et bénéfice net';
const TABLE1 = 'ventes_licences_beats';

const demarrer = (page: Page, exemples = true) => creerProprietaire(page, { identifiant: 'proprietaire', exemples });

/** Opens a module from the side bar (wide screens). */
async function ouvrirModule(page: Page, nom: string) {
  await page.getByRole('navigation', { name: 'Navigation principale' }).getByRole('button', { name: nom }).click();
  await expect(page.getByRole('heading', { name: nom, level: 2 })).toBeVisible();
}

const indicateur = (page: Page, libelle: string) =>
  page
    .locator('.vorela-ws-indicateur')
    .filter({ has: page.getByText(libelle, { exact: true }) })
    .locator('.vorela-ws-indicateur__valeur');

const champ = (page: Page, cle: string) => page.locator(`.vorela-ws-case[data-cle="${cle}"]`);
const ligne = (page: Page, texte: string) => page.locator('tbody tr').filter({ hasText: texte });
const recherche = (page: Page, nom: string) => page.getByRole('searchbox', { name: 'Rechercher dans ' + nom });

/** Fills a sale in the open creation form of module 1. */
async function remplirVente(
  page: Page,
  v: { artiste?: string; titre?: string; date?: string; quantite?: string; prix?: string; acompte?: string },
) {
  if (v.date !== undefined) await saisie(page, 'Date commande *').fill(v.date);
  if (v.artiste !== undefined) await saisie(page, 'Artiste / Label *').fill(v.artiste);
  if (v.titre !== undefined) await saisie(page, 'Titre instrumentale *').fill(v.titre);
  if (v.quantite !== undefined) await saisie(page, 'Nb prods / packs *').fill(v.quantite);
  if (v.prix !== undefined) await saisie(page, 'Tarif unitaire (FCFA) *').fill(v.prix);
  if (v.acompte !== undefined) await saisie(page, 'Acompte / Encaissé (FCFA) *').fill(v.acompte);
}

/** A form input by its accessible name (its label, " *" when required). */
const saisie = (page: Page, nom: string) => page.getByRole('textbox', { name: nom, exact: true });

const boutonEnregistrer = (page: Page) =>
  page.locator('form').getByRole('button', { name: 'Enregistrer', exact: true });

test('module 1: key figures, search and date sort of the examples', async ({ page }) => {
  await demarrer(page);
  await ouvrirModule(page, MODULE1);
  await expect(indicateur(page, 'Total total contrat')).toHaveText('435 000 FCFA');
  await expect(indicateur(page, 'Reste à recouvrer')).toHaveText('100 000 FCFA');
  await expect(indicateur(page, 'Ventes & Licences (Maquette envoyée)')).toHaveText('0');
  await expect(indicateur(page, 'Total ventes & licences')).toHaveText('3');
  await expect(page.getByText('3 éléments (exemples)')).toBeVisible();
  await sansViolationGrave(page, { zone: '.vorela-principal' });

  await recherche(page, MODULE1).fill('exclusivite');
  await expect(page.locator('tbody td[data-cle="numero_contrat"]')).toHaveText([/KDZ-LIC-002$/, /KDZ-LIC-003$/]);
  await recherche(page, MODULE1).fill('');
  await expect(page.locator('tbody tr')).toHaveCount(3);

  // Two sales around the turn of the month: by text 02/12 would come first.
  for (const [date, artiste] of [
    ['02/12/2026', 'Artiste Décembre'],
    ['30/11/2026', 'Artiste Novembre'],
  ]) {
    await page.getByRole('button', { name: 'Ajouter Licence beat' }).click();
    await remplirVente(page, { date, artiste, titre: 'Titre', quantite: '1', prix: '1000', acompte: '0' });
    await boutonEnregistrer(page).click();
    await expect(page.getByText('Enregistrement créé avec succès.')).toBeVisible();
  }
  const entete = page.getByRole('columnheader', { name: /^Date commande/ });
  await expect(entete).toHaveText('Date commande [Z-A]');
  await entete.click();
  await expect(entete).toHaveText('Date commande [A-Z]');
  await expect(page.locator('tbody td[data-cle="date_vente"]')).toHaveText([
    '27/11/2026',
    '28/11/2026',
    '29/11/2026',
    '30/11/2026',
    '02/12/2026',
  ]);
  // Only the ordinary records count once there is one.
  await expect(indicateur(page, 'Total ventes & licences')).toHaveText('2');
});

test('module 1: computed fields, save checks, draft and creation', async ({ page }) => {
  await demarrer(page);
  await ouvrirModule(page, MODULE1);
  await page.getByRole('button', { name: 'Ajouter Licence beat' }).click();
  await expect(page.getByRole('heading', { name: 'Enregistrer — Licence beat' })).toBeVisible();
  await expect(saisie(page, 'N° licence *')).toHaveValue(/^VEN-\d{4}-\d{4}$/);
  await expect(saisie(page, 'Total contrat (FCFA)')).toHaveValue('0 FCFA');

  await remplirVente(page, { quantite: '2', prix: '65 000' });
  await expect(saisie(page, 'Total contrat (FCFA)')).toHaveValue('130 000 FCFA');
  await expect(saisie(page, 'Reste avant stems (FCFA)')).toHaveValue('130 000 FCFA');
  await remplirVente(page, { acompte: '150 000' });
  await expect(saisie(page, 'Reste avant stems (FCFA)')).toHaveValue('0 FCFA');
  await saisie(page, 'Nb prods / packs *').click();
  await expect(saisie(page, 'Tarif unitaire (FCFA) *')).toHaveValue('65 000');
  await sansViolationGrave(page, { zone: '.vorela-principal' });

  // Empty artist, negative deposit, impossible date: messages under the fields, nothing saved.
  await remplirVente(page, { acompte: '-5', date: '31/02/2026' });
  await boutonEnregistrer(page).click();
  await expect(champ(page, 'nom_artiste')).toContainText('Le champ « Artiste / Label » est obligatoire.');
  await expect(champ(page, 'montant_verse')).toContainText('Le champ « Acompte / Encaissé » ne peut pas être négatif.');
  await expect(champ(page, 'date_vente')).toContainText("La date 31/02/2026 n'existe pas dans le calendrier.");
  expect(await lireTable(page, TABLE1)).toHaveLength(3);

  // Abandoned, the typed values come back as a draft.
  await remplirVente(page, { artiste: 'Zako Rime', date: '02/12/2026', acompte: '150000' });
  await page.locator('form').getByRole('button', { name: 'Annuler' }).click();
  const dialogue = page.getByRole('dialog', { name: 'Modifications non enregistrées' });
  await dialogue.getByRole('button', { name: 'Abandonner' }).click();
  await expect(page.getByRole('heading', { name: MODULE1, level: 2 })).toBeVisible();
  await page.getByRole('button', { name: 'Ajouter Licence beat' }).click();
  await expect(saisie(page, 'Artiste / Label *')).toHaveValue('Zako Rime');
  await expect(saisie(page, 'Reste avant stems (FCFA)')).toHaveValue('0 FCFA');

  await remplirVente(page, { titre: 'Brazza Sunset' });
  await boutonEnregistrer(page).click();
  await expect(page.getByText('Enregistrement créé avec succès.')).toBeVisible();
  await expect(ligne(page, 'Zako Rime').filter({ hasText: '02/12/2026' })).toContainText('130 000 FCFA');
  const ventes = await lireTable(page, TABLE1);
  expect(ventes.find((v) => v.titre_instru === 'Brazza Sunset')).toMatchObject({
    montant_total: 130000,
    reste_a_payer: 0,
    est_exemple: false,
    version_enregistrement: 1,
  });

  // After a save the next form starts from the defaults.
  await page.getByRole('button', { name: 'Ajouter Licence beat' }).click();
  await expect(saisie(page, 'Artiste / Label *')).toHaveValue('');
});

test('an edited example survives "Effacer les exemples"', async ({ page }) => {
  await demarrer(page);
  await ouvrirModule(page, MODULE1);
  await expect(ligne(page, 'KDZ-LIC-002').getByText('EXEMPLE')).toBeVisible();
  await ligne(page, 'KDZ-LIC-002').getByRole('button', { name: 'Modifier' }).click();
  await expect(page.getByRole('heading', { name: 'Modifier — Licence beat' })).toBeVisible();
  await saisie(page, 'Acompte / Encaissé (FCFA) *').fill('220000');
  await page.getByRole('button', { name: 'Mettre à jour' }).click();
  await expect(page.getByText('Modifications enregistrées.')).toBeVisible();
  await expect(ligne(page, 'KDZ-LIC-002').getByText('EXEMPLE')).toHaveCount(0);

  await page.getByRole('button', { name: 'Paramètres' }).click();
  await page.getByRole('button', { name: 'Effacer les exemples' }).click();
  await page
    .getByRole('dialog', { name: 'Effacer les exemples ?' })
    .getByRole('button', { name: 'Effacer', exact: true })
    .click();
  await expect(page.getByText('14 exemples supprimés (vos fiches réelles sont préservées).')).toBeVisible();
  await ouvrirModule(page, MODULE1);
  await expect(page.locator('tbody tr')).toHaveCount(1);
  await expect(ligne(page, 'KDZ-LIC-002')).toContainText('0 FCFA');
  await expect(page.getByText('1 élément', { exact: true })).toBeVisible();
});

test('deleting two selected records, one hidden by the search, deletes both in one journal entry', async ({ page }) => {
  await demarrer(page);
  await ouvrirModule(page, MODULE1);
  await page.getByLabel('Sélectionner KDZ-LIC-001').check();
  await page.getByLabel('Sélectionner KDZ-LIC-003').check();
  await recherche(page, MODULE1).fill('zako');
  await expect(page.locator('tbody tr')).toHaveCount(1);
  await page.getByRole('button', { name: 'Supprimer (2)' }).click();
  const dialogue = page.getByRole('dialog', { name: 'Confirmer la suppression' });
  await expect(dialogue).toContainText('Voulez-vous supprimer définitivement 2 élément(s) sélectionné(s) ?');
  await sansViolationGrave(page, { zone: '.vorela-principal' });
  await dialogue.getByRole('button', { name: 'Confirmer la suppression' }).click();
  await expect(page.getByText('2 élément(s) supprimé(s) définitivement.')).toBeVisible();
  await recherche(page, MODULE1).fill('');
  await expect(page.locator('tbody tr')).toHaveCount(1);
  expect((await lireTable(page, TABLE1)).map((f) => f.id)).toEqual(['ex-module1-2']);

  const journal = await lireTable(page, 'journal');
  const suppressions = journal.filter((e) => e.action === 'SUPPRESSION_GROUPEE');
  expect(suppressions.map((e) => [e.cible, e.details, e.utilisateur])).toEqual([[TABLE1, 'nb=2', 'proprietaire']]);

  await page.getByRole('button', { name: 'Audit' }).click();
  await expect(page.getByRole('cell', { name: 'SUPPRESSION_GROUPEE' })).toBeVisible();
  await page.getByRole('button', { name: "Vérifier l'intégrité SHA-256" }).click();
  await expect(page.getByText(`Chaîne SHA-256 intacte (${journal.length} entrées).`)).toBeVisible();
});

test('module 5 form rows on a wide screen and half/full pairs at 360 px', async ({ page }) => {
  await demarrer(page);
  await ouvrirModule(page, MODULE5);
  await page.getByRole('button', { name: 'Ajouter Mouvement caisse' }).click();
  const parts = async (cles: string[]) => {
    const conteneur = (await page.locator('.vorela-ws-champs').boundingBox())!;
    const boites = await Promise.all(cles.map((c) => champ(page, c).boundingBox()));
    return {
      parts: boites.map((b) => Math.round((b!.width / conteneur.width) * 100)),
      hauts: boites.map((b) => Math.round(b!.y)),
    };
  };
  const l1 = await parts(['numero_piece', 'date_operation', 'type_operation']);
  expect(l1.parts).toEqual([29, 28, 43]);
  expect(new Set(l1.hauts).size).toBe(1);
  const l2 = await parts(['libelle_operation', 'montant', 'mode_paiement']);
  expect(l2.parts).toEqual([50, 25, 25]);
  expect(new Set(l2.hauts).size).toBe(1);
  expect(l2.hauts[0]).toBeGreaterThan(l1.hauts[0]);

  await page.setViewportSize({ width: 360, height: 740 });
  const paires = await parts([
    'numero_piece',
    'date_operation',
    'type_operation',
    'libelle_operation',
    'montant',
    'mode_paiement',
    'reference_projet',
    'statut',
    'observations',
  ]);
  expect(paires.parts).toEqual([50, 50, 100, 100, 50, 50, 100, 100, 100]);
  expect(paires.hauts[0]).toBe(paires.hauts[1]);
  expect(paires.hauts[4]).toBe(paires.hauts[5]);
  expect(paires.hauts[6]).toBeLessThan(paires.hauts[7]);
});

async function changerDeCompte(page: Page, identifiant: string, pin: string) {
  await page.getByRole('button', { name: 'Verrouiller la session' }).first().click();
  await page.getByLabel('Compte *').selectOption(identifiant);
  await page.getByLabel('Code PIN (6 chiffres) *').fill(pin);
  await page.getByRole('button', { name: "Déverrouiller l'application" }).click();
  await expect(page.getByRole('heading', { name: 'Tableau de bord — Mon Entreprise' })).toBeVisible();
}

test('an operator has no delete control, a reader no write control', async ({ page }) => {
  await demarrer(page);
  await ajouterCompteBrut(page, { identifiant: 'operateur1', role: 'operateur', pin: '111111' });
  await ajouterCompteBrut(page, { identifiant: 'lecteur1', role: 'lecteur', pin: '222222' });

  await changerDeCompte(page, 'operateur1', '111111');
  await ouvrirModule(page, MODULE1);
  await page.getByLabel('Sélectionner KDZ-LIC-001').check();
  await expect(page.getByRole('button', { name: /Supprimer/ })).toHaveCount(0);
  await ligne(page, 'KDZ-LIC-001')
    .getByRole('button', { name: /^Ouvrir/ })
    .click();
  await expect(page.getByRole('button', { name: 'Modifier' })).toBeVisible();
  await expect(page.getByRole('button', { name: /Supprimer/ })).toHaveCount(0);
  await page.setViewportSize({ width: 360, height: 740 });
  await page.getByRole('button', { name: 'Fermer', exact: true }).click();
  await page.getByRole('button', { name: 'Actions KDZ-LIC-001' }).click();
  await expect(page.getByRole('button', { name: "Modifier l'enregistrement" })).toBeVisible();
  await expect(page.getByRole('button', { name: /Supprimer/ })).toHaveCount(0);
  await page.getByRole('dialog').getByRole('button', { name: 'Fermer' }).click();
  await page.setViewportSize({ width: 1280, height: 720 });

  await changerDeCompte(page, 'lecteur1', '222222');
  await ouvrirModule(page, MODULE1);
  await expect(page.getByText('3 éléments (exemples) · Lecture seule')).toBeVisible();
  await expect(page.getByRole('button', { name: 'Ajouter Licence beat' })).toHaveCount(0);
  await expect(page.getByRole('button', { name: 'Modifier' })).toHaveCount(0);
  await ligne(page, 'KDZ-LIC-001')
    .getByRole('button', { name: /^Ouvrir/ })
    .click();
  await expect(page.getByRole('button', { name: /Modifier|Supprimer/ })).toHaveCount(0);
});

const TAILLES = [
  { nom: '360', width: 360, height: 740 },
  { nom: '1280', width: 1280, height: 800 },
];

/** No element of the workspace sticks out of the window or of its own box. */
async function rienDeCoupe(page: Page, zone: Locator) {
  const debordements = await zone.evaluate((racine) => {
    const largeur = document.documentElement.clientWidth;
    const fautes: string[] = [];
    for (const el of racine.querySelectorAll<HTMLElement>(
      'button, input, select, textarea, label, h2, .vorela-ws-badge, .vorela-ws-indicateur',
    )) {
      const r = el.getBoundingClientRect();
      if (r.width === 0) continue;
      if (r.right > largeur + 0.5 && !el.closest('.vorela-ws-defilement'))
        fautes.push('hors écran: ' + (el.textContent || el.outerHTML.slice(0, 60)));
      if (el.scrollWidth > el.clientWidth + 1 && ['BUTTON', 'H2'].includes(el.tagName))
        fautes.push('texte coupé: ' + el.textContent);
    }
    return fautes;
  });
  expect(debordements).toEqual([]);
  expect(await page.evaluate(() => document.documentElement.scrollWidth <= document.documentElement.clientWidth)).toBe(
    true,
  );
}

test('list, sheet and form of two modules at 360 and 1280 px', async ({ page }, info) => {
  await demarrer(page);
  for (const t of TAILLES) {
    await page.setViewportSize({ width: t.width, height: t.height });
    for (const [nom, objet, reference, court] of [
      [MODULE1, 'Licence beat', 'KDZ-LIC-001', 'Ventes & Licences'],
      [MODULE2, 'Instrumentale', 'PRD-KDZ-002', 'Catalogue Prods'],
    ]) {
      if (t.width < 640) {
        await page.locator('.vorela-barre-inferieure').getByRole('button', { name: court }).click();
      } else {
        await ouvrirModule(page, nom);
      }
      const zone = page.locator('.vorela-principal');
      await expect(page.getByText(reference)).toBeVisible();
      await page.screenshot({ path: info.outputPath(`${court.split(' ')[0]}-liste-${t.nom}.png`), fullPage: true });
      await rienDeCoupe(page, zone);

      if (t.width < 640) {
        await page.locator('tbody tr').filter({ hasText: reference }).locator('td').nth(1).click();
      } else {
        await ligne(page, reference)
          .getByRole('button', { name: /^Ouvrir/ })
          .click();
      }
      await expect(page.getByRole('heading', { name: `Fiche ${objet} — ${reference}` })).toBeVisible();
      await page.screenshot({ path: info.outputPath(`${court.split(' ')[0]}-fiche-${t.nom}.png`), fullPage: true });
      await rienDeCoupe(page, zone);
      await sansViolationGrave(page, { zone: '.vorela-principal' });

      await page.getByRole('button', { name: 'Modifier', exact: true }).click();
      await expect(page.getByRole('heading', { name: `Modifier — ${objet}` })).toBeVisible();
      await page.screenshot({
        path: info.outputPath(`${court.split(' ')[0]}-formulaire-${t.nom}.png`),
        fullPage: true,
      });
      await rienDeCoupe(page, zone);
      await page.locator('form').getByRole('button', { name: 'Annuler' }).click();
      await expect(page.getByRole('heading', { name: nom, level: 2 })).toBeVisible();
    }
  }
});

test('the shell back request closes the form, then the sheet', async ({ page }) => {
  await demarrer(page);
  await ouvrirModule(page, MODULE1);
  await ligne(page, 'KDZ-LIC-001')
    .getByRole('button', { name: /^Ouvrir/ })
    .click();
  await page.getByRole('button', { name: 'Modifier', exact: true }).click();
  await saisie(page, 'Artiste / Label *').fill('Zako');
  const retour = () => page.evaluate(() => window.dispatchEvent(new Event('vorela-back')));
  await retour();
  await expect(page.getByRole('dialog', { name: 'Modifications non enregistrées' })).toBeVisible();
  await retour();
  await expect(page.getByRole('dialog')).toHaveCount(0);
  await expect(page.getByRole('heading', { name: 'Modifier — Licence beat' })).toBeVisible();
  await page.locator('form').getByRole('button', { name: 'Annuler' }).click();
  await page.getByRole('dialog').getByRole('button', { name: 'Abandonner' }).click();
  await expect(page.getByRole('heading', { name: MODULE1, level: 2 })).toBeVisible();
  await ligne(page, 'KDZ-LIC-002')
    .getByRole('button', { name: /^Ouvrir/ })
    .click();
  await retour();
  await expect(page.getByRole('heading', { name: MODULE1, level: 2 })).toBeVisible();
  await retour();
  await expect(page.getByRole('heading', { name: 'Tableau de bord — Mon Entreprise' })).toBeVisible();
});

test('settings: identity, orientations, form display and examples', async ({ page }) => {
  await demarrer(page, false);
  await page.getByRole('button', { name: 'Paramètres' }).click();
  await page.getByLabel('Entreprise *').fill('Studio KDZ');
  await page.getByLabel('Pays & devise').selectOption('SN');
  await expect(page.getByLabel('Mentions en-tête A4')).toHaveValue('Sénégal\nDevise : FCFA (XOF)');
  await page.getByRole('button', { name: "Enregistrer l'identité" }).click();
  await expect(page.getByText('Identité et préférences documentaires enregistrées.')).toBeVisible();
  const journal = await lireTable(page, 'journal');
  expect(journal.filter((e) => e.action === 'MAJ_PARAMETRES').map((e) => e.details)).toEqual(['Studio KDZ']);

  const fiches = page.locator('.vorela-ws-orientations__ligne').filter({ hasText: 'Fiches individuelles' });
  await fiches.getByRole('radio', { name: 'Paysage' }).click();
  await expect(page.getByText('Orientation des fiches individuelles enregistrée : Paysage.')).toBeVisible();
  await page.getByRole('button', { name: 'Rétablir les recommandations (Portrait / Paysage)' }).click();
  await expect(fiches.getByRole('radio', { name: 'Portrait' })).toHaveAttribute('aria-checked', 'true');

  const hauteur = page.getByLabel(/^Hauteur \(/);
  await hauteur.fill('52');
  await expect(page.getByText('Hauteur (52 px)')).toBeVisible();
  expect(await page.evaluate(() => document.documentElement.style.getPropertyValue('--vorela-field-height'))).toBe(
    '52px',
  );
  expect((await page.getByLabel('Exemple de libellé').boundingBox())!.height).toBe(52);

  // Pictures: a PNG is taken, a text file is refused.
  const png = Buffer.from('89504e470d0a1a0a0000000d4948445200000001000000010806000000', 'hex');
  await page.getByLabel('Importer mon logo').setInputFiles({ name: 'logo.png', mimeType: 'image/png', buffer: png });
  await expect(page.getByText('Visuel importé et activé pour vos documents A4.')).toBeVisible();
  await expect(page.getByLabel('Afficher mon logo sur les PDF')).toBeChecked();
  await page
    .getByLabel('Importer mon cachet')
    .setInputFiles({ name: 'cachet.png', mimeType: 'image/png', buffer: Buffer.from('pas une image') });
  await expect(page.getByText('Impossible de charger ce fichier image.')).toBeVisible();
  await sansViolationGrave(page, { zone: '.vorela-principal' });

  await page.getByRole('button', { name: 'Générer des exemples' }).click();
  await expect(page.getByText('15 exemples créés.')).toBeVisible();
  await page.getByRole('button', { name: 'Effacer les exemples' }).click();
  await page
    .getByRole('dialog', { name: 'Effacer les exemples ?' })
    .getByRole('button', { name: 'Effacer', exact: true })
    .click();
  await expect(page.getByText('15 exemples supprimés (vos fiches réelles sont préservées).')).toBeVisible();
});
