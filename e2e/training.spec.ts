import type { Page } from '@playwright/test';
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { creerProprietaire, expect, test, sansViolationGrave, ajouterCompteBrut } from './fixtures';

// Training, help and about, as a new employee of the studio would use them
// in the real program (browser mode).

const MODULE1 = "Ventes d'instrumentales, licences (MP3, WAV, Stems, Exclusivité) et livraisons";
const MODULE3 = 'Sessions studio (enregistrement voix, arrangement, mixage et mastering)';
const APPRENANT = 'Awa Mbemba';
const BONNES = [0, 1, 1, 0, 1];

const demarrer = (page: Page) =>
  creerProprietaire(page, {
    identifiant: 'proprietaire',
    etape2: { 'Nom complet du signataire': APPRENANT },
    exemples: true,
  });

const navigation = (page: Page) => page.getByRole('navigation', { name: 'Navigation principale' });
const carte = (page: Page, moduleId: string) => page.locator(`.vorela-formation__module[data-module="${moduleId}"]`);

async function ouvrirFormation(page: Page) {
  await navigation(page).getByRole('button', { name: 'Formation' }).click();
  await expect(page.getByRole('heading', { name: 'Formation officielle — VORELA Kadenzo' })).toBeVisible();
}

/** Takes a module's evaluation with `bonnes` right answers. */
async function evaluer(page: Page, moduleId: string, bonnes: number) {
  await carte(page, moduleId).getByRole('button', { name: "Passer l'évaluation (/20)" }).click();
  const questions = page.locator('.vorela-quiz fieldset');
  await expect(questions).toHaveCount(5);
  for (let i = 0; i < 5; i++) {
    const choix = i < bonnes ? BONNES[i] : (BONNES[i] + 1) % 3;
    await questions.nth(i).getByRole('radio').nth(choix).check();
  }
  await page.getByRole('button', { name: 'Corriger et noter (/20)' }).click();
  await expect(page.locator('.vorela-quiz')).toHaveCount(0);
}

/** Saves the open title as PDF and gives the saved file's path. */
async function telechargerTitre(page: Page): Promise<string> {
  await page.getByRole('button', { name: 'Télécharger en PDF officiel' }).click();
  const message = page.getByRole('dialog').getByRole('status');
  await expect(message).toContainText('Fichier enregistré dans : ', { timeout: 20_000 });
  // Said in front, in the still-open window, where the click was made.
  await expect(message).toBeInViewport();
  return ((await message.textContent()) ?? '').replace('Fichier enregistré dans : ', '').trim();
}

function lirePdf(chemin: string) {
  expect(existsSync(chemin)).toBe(true);
  const texte = execFileSync('pdftotext', ['-layout', chemin, '-'], { encoding: 'utf8' });
  const info = execFileSync('pdfinfo', [chemin], { encoding: 'utf8' });
  return { texte: texte.replace(/\s+/g, ' '), info };
}

function verifierPageA4(info: string) {
  expect(info).toMatch(/Pages:\s+1\n/);
  expect(info).toMatch(/Page size:\s+595\.2\d* x 841\.8\d* pts \(A4\)/);
}

test('practice records stay in training mode and count only on the training card', async ({ page }) => {
  await demarrer(page);
  await ouvrirFormation(page);
  await expect(page.locator('.vorela-formation__progression')).toHaveText(
    `Apprenant : ${APPRENANT} · Progression : 0 module(s) réussi(s) sur 5 (seuil de réussite : 14/20).`,
  );
  await expect(carte(page, 'module1')).toContainText("Fiches d'entraînement créées : 0 · Note : À évaluer");

  await carte(page, 'module1').getByRole('button', { name: "S'entraîner en mode formation" }).click();
  const banniere = page.locator('.vorela-banniere-formation');
  await expect(banniere).toContainText('Mode formation — Données fictives isolées');
  await expect(page.getByRole('heading', { name: MODULE1, level: 2 })).toBeVisible();
  await expect(page.getByText(`Aucun élément enregistré dans ${MODULE1}.`)).toBeVisible();
  await page.getByRole('button', { name: 'Ajouter Licence beat' }).click();
  await page.getByRole('textbox', { name: 'Artiste / Label *', exact: true }).fill('Apprenti Test');
  await page.getByRole('textbox', { name: 'Titre instrumentale *', exact: true }).fill('Essai');
  await page.getByRole('textbox', { name: 'Nb prods / packs *', exact: true }).fill('1');
  await page.getByRole('textbox', { name: 'Tarif unitaire (FCFA) *', exact: true }).fill('1000');
  await page.getByRole('textbox', { name: 'Acompte / Encaissé (FCFA) *', exact: true }).fill('0');
  await page.locator('form').getByRole('button', { name: 'Enregistrer', exact: true }).click();
  await expect(page.getByText('Enregistrement créé avec succès.')).toBeVisible();
  await expect(page.locator('tbody tr')).toHaveCount(1);

  // Back to real data: the practice record is neither listed nor counted.
  await banniere.getByRole('button', { name: 'Revenir au mode opérationnel' }).click();
  await expect(banniere).toHaveCount(0);
  await expect(page.locator('tbody tr')).toHaveCount(3);
  await expect(page.locator('tbody')).not.toContainText('Apprenti Test');
  // The creation form offers practice too; it brings the practice list back.
  await page.getByRole('button', { name: 'Ajouter Licence beat' }).click();
  await page.getByRole('button', { name: "S'entraîner sur ce formulaire" }).click();
  await expect(banniere).toBeVisible();
  await expect(page.locator('tbody tr')).toHaveCount(1);
  await banniere.getByRole('button', { name: 'Revenir au mode opérationnel' }).click();

  await navigation(page).getByRole('button', { name: 'Accueil' }).click();
  await expect(page.locator('[data-chiffre="total"]')).toHaveText('15');
  await expect(page.locator('[data-compte="module1"]')).toHaveText('3');

  // A sync package exported now carries the real records only.
  await navigation(page).getByRole('button', { name: 'Équipe' }).click();
  await page.getByRole('button', { name: 'Exporter paquet sync (.json)' }).click();
  const exporte = page.getByText(/Paquet de synchronisation exporté/);
  await expect(exporte).toContainText('Fichier enregistré dans : ', { timeout: 20_000 });
  const chemin = /Fichier enregistré dans : (.+\.json)/.exec((await exporte.textContent()) ?? '')![1];
  const paquet = JSON.parse(readFileSync(chemin, 'utf8'));
  const fiches = Object.values(paquet.tables as Record<string, any[]>).flat();
  expect(fiches).toHaveLength(15);
  expect(fiches.filter((f) => f.est_formation === true || f.nom_artiste === 'Apprenti Test')).toEqual([]);

  await ouvrirFormation(page);
  await expect(carte(page, 'module1')).toContainText("Fiches d'entraînement créées : 1 · Note : À évaluer");
  await expect(carte(page, 'module1').locator('.vorela-formation__badge')).toHaveText('À commencer');
});

test('five evaluations passed: diploma card, certificate and diploma saved as one-page A4 PDFs; another account starts afresh', async ({
  page,
}) => {
  test.setTimeout(120_000);
  await demarrer(page);
  await ouvrirFormation(page);

  // An incomplete quiz is refused; three right answers fail; four pass.
  await carte(page, 'module3').getByRole('button', { name: "Passer l'évaluation (/20)" }).click();
  await page.getByRole('button', { name: 'Corriger et noter (/20)' }).click();
  await expect(page.getByRole('status')).toHaveText(
    /Répondez à l'ensemble des 5 questions avant de valider votre évaluation\./,
  );
  await page.getByRole('button', { name: 'Annuler' }).click();
  await evaluer(page, 'module3', 3);
  await expect(page.getByRole('status')).toContainText('Note obtenue : 12/20 (3/5). Le seuil requis est de 14/20');
  await expect(carte(page, 'module3').locator('.vorela-formation__badge')).toHaveText('À reprendre');
  await evaluer(page, 'module3', 4);
  await expect(page.getByRole('status')).toContainText(
    `Évaluation réussie pour « ${MODULE3} » : 16/20 (4/5 bonnes réponses).`,
  );
  await expect(carte(page, 'module3').locator('.vorela-formation__badge')).toHaveText('Réussi');
  await expect(page.locator('.vorela-formation__diplome')).toHaveCount(0);
  for (const id of ['module1', 'module2', 'module4', 'module5']) await evaluer(page, id, 5);
  await expect(page.locator('.vorela-formation__progression')).toContainText('5 module(s) réussi(s) sur 5');
  await expect(page.locator('.vorela-formation__diplome')).toContainText(
    'Diplôme officiel VORELA de fin de formation acquis',
  );

  // The certificate of module 3.
  await carte(page, 'module3').getByRole('button', { name: 'Certificat officiel' }).click();
  const fenetre = page.getByRole('dialog', { name: 'Titre officiel VORELA' });
  await expect(fenetre.getByRole('heading', { name: 'Certificat de réussite VORELA' })).toBeVisible();
  const reference = ((await fenetre.locator('.vorela-titre-carte__refs span').first().textContent()) ?? '')
    .replace('Réf. :', '')
    .trim();
  expect(reference).toMatch(/^CERT-KDZ-MODULE3-\d{4}$/);
  const certificat = await telechargerTitre(page);
  expect(certificat.endsWith(`Certificat-VORELA-${reference}.pdf`)).toBe(true);
  const c = lirePdf(certificat);
  verifierPageA4(c.info);
  for (const attendu of [
    APPRENANT,
    reference,
    '14/20',
    '16/20',
    'VORELA Kadenzo (v1.0.1)',
    'Page 1 / 1',
    'CERTIFICAT OFFICIEL DE RÉUSSITE DE MODULE',
  ]) {
    expect(c.texte).toContain(attendu);
  }
  execFileSync('pdftoppm', [
    '-png',
    '-r',
    '60',
    '-f',
    '1',
    '-l',
    '1',
    certificat,
    test.info().outputPath('certificat'),
  ]);
  await fenetre.getByRole('button', { name: 'Fermer' }).click();
  await expect(page.locator('.vorela-formation__message')).toContainText('Fichier enregistré dans : ');

  // The diploma: a new reference at each opening.
  await page.getByRole('button', { name: 'Ouvrir le diplôme officiel VORELA' }).click();
  await expect(fenetre.getByRole('heading', { name: 'Diplôme officiel VORELA' })).toBeVisible();
  const refDiplome = ((await fenetre.locator('.vorela-titre-carte__refs span').first().textContent()) ?? '')
    .replace('Réf. :', '')
    .trim();
  expect(refDiplome).toMatch(/^DIPL-KDZ-\d{4}$/);
  const diplome = await telechargerTitre(page);
  expect(diplome.endsWith(`Diplome-VORELA-${refDiplome}.pdf`)).toBe(true);
  const d = lirePdf(diplome);
  verifierPageA4(d.info);
  // The diploma's texts name no score.
  for (const attendu of [
    APPRENANT,
    refDiplome,
    'VORELA Kadenzo (v1.0.1)',
    'Page 1 / 1',
    'DIPLÔME OFFICIEL VORELA DE FIN DE FORMATION',
  ]) {
    expect(d.texte).toContain(attendu);
  }
  execFileSync('pdftoppm', ['-png', '-r', '60', '-f', '1', '-l', '1', diplome, test.info().outputPath('diplome')]);
  await fenetre.getByRole('button', { name: 'Fermer' }).click();

  // Another account on the same device starts from the beginning.
  await ajouterCompteBrut(page, { identifiant: 'koffi', role: 'operateur', nomComplet: 'Koffi Ngoma', pin: '654321' });
  await page.getByRole('button', { name: 'Verrouiller la session' }).first().click();
  await page.getByLabel('Compte *').selectOption('koffi');
  await page.getByLabel('Code PIN (6 chiffres) *').fill('654321');
  await page.getByRole('button', { name: "Déverrouiller l'application" }).click();
  await expect(page.getByRole('heading', { name: 'Tableau de bord — Mon Entreprise' })).toBeVisible();
  await ouvrirFormation(page);
  await expect(page.locator('.vorela-formation__progression')).toContainText(
    'Apprenant : Koffi Ngoma · Progression : 0 module(s) réussi(s) sur 5',
  );
  await expect(page.locator('.vorela-formation__badge')).toHaveText(Array(5).fill('À commencer'));
  await expect(page.locator('.vorela-formation__diplome')).toHaveCount(0);
});

test('help opens a module and "Retour" comes back; the publisher card stays white in the dark theme', async ({
  page,
}, info) => {
  await demarrer(page);
  await page.getByRole('button', { name: 'Guide interactif' }).click();
  await expect(page.getByRole('heading', { name: 'Aide interactive hors ligne — VORELA Kadenzo' })).toBeVisible();
  await expect(page.getByText('Travail 100 % hors ligne et données locales')).toBeVisible();
  await page.getByRole('group', { name: "Sujets d'aide" }).getByRole('button', { name: 'Sessions Studio' }).click();
  await expect(page.getByRole('heading', { name: 'Module : ' + MODULE3 })).toBeVisible();
  await expect(page.locator('.vorela-aide__etapes li').nth(1)).toContainText(
    'Renseignez les champs obligatoires : N° session, Date session, Artiste / Groupe',
  );
  // The header's back button of a tablet-wide window.
  await page.setViewportSize({ width: 800, height: 900 });
  await page.getByRole('button', { name: 'Ouvrir ' + MODULE3 }).click();
  await expect(page.getByRole('heading', { name: MODULE3, level: 2 })).toBeVisible();
  await page.getByRole('button', { name: 'Retour', exact: true }).click();
  await expect(page.getByRole('heading', { name: 'Aide interactive hors ligne — VORELA Kadenzo' })).toBeVisible();
  await page.getByRole('button', { name: 'Ouvrir la Formation' }).click();
  await expect(page.getByRole('heading', { name: 'Formation officielle — VORELA Kadenzo' })).toBeVisible();
  await page.setViewportSize({ width: 1280, height: 800 });

  await navigation(page).getByRole('button', { name: 'À propos' }).click();
  await expect(page.getByRole('heading', { name: 'À propos — VORELA Kadenzo' })).toBeVisible();
  await expect(page.getByText('Version publique 1.0.1')).toBeVisible();
  await page.getByRole('button', { name: 'Mode sombre' }).first().click();
  await expect(page.locator('html')).toHaveAttribute('data-theme', 'sombre');
  const fond = await page.locator('[data-carte-editeur]').evaluate((el) => getComputedStyle(el).backgroundColor);
  expect(fond).toBe('rgb(255, 255, 255)');
  await page.screenshot({ path: info.outputPath('apropos-sombre-1280.png') });
});

test('screens at phone and desktop sizes', async ({ page }, info) => {
  test.setTimeout(120_000);
  await demarrer(page);
  for (const t of [
    { nom: '360', width: 360, height: 740 },
    { nom: '1280', width: 1280, height: 800 },
  ]) {
    await page.setViewportSize({ width: t.width, height: t.height });
    await page.evaluate(() => window.dispatchEvent(new Event('vorela-back')));
    for (const [ecran, titre] of [
      ['Formation', 'Formation officielle — VORELA Kadenzo'],
      ['Aide', 'Aide interactive hors ligne — VORELA Kadenzo'],
      ['À propos', 'À propos — VORELA Kadenzo'],
    ]) {
      if (t.width < 640) {
        await page.locator('.vorela-bouton-modules').click();
        await page
          .getByRole('navigation', { name: 'Modules' })
          .getByRole('button', { name: ecran === 'Aide' ? 'Aide interactive' : ecran, exact: true })
          .click();
      } else {
        await navigation(page).getByRole('button', { name: ecran }).click();
      }
      await expect(page.getByRole('heading', { name: titre })).toBeVisible();
      const largeur = await page.evaluate(() => document.documentElement.scrollWidth);
      expect(largeur).toBeLessThanOrEqual(t.width);
      await page.screenshot({
        path: info.outputPath(`${ecran === 'À propos' ? 'apropos' : ecran.toLowerCase()}-${t.nom}.png`),
        fullPage: true,
      });
      if (t.width > 640) await sansViolationGrave(page, { zone: '.vorela-principal' });
    }
  }
  // The quiz and the title window, on a phone.
  await page.setViewportSize({ width: 360, height: 740 });
  await page.locator('.vorela-bouton-modules').click();
  await page
    .getByRole('navigation', { name: 'Modules' })
    .getByRole('button', { name: 'Formation', exact: true })
    .click();
  await evaluer(page, 'module1', 5);
  await carte(page, 'module1').getByRole('button', { name: "Passer l'évaluation (/20)" }).click();
  await page.screenshot({ path: info.outputPath('quiz-360.png') });
  await sansViolationGrave(page, { zone: '.vorela-quiz' });
  await page.getByRole('button', { name: 'Annuler' }).click();
  await carte(page, 'module1').getByRole('button', { name: 'Certificat officiel' }).click();
  await page.screenshot({ path: info.outputPath('titre-360.png') });
  await sansViolationGrave(page, { zone: '.vorela-titre-fenetre' });
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.screenshot({ path: info.outputPath('titre-1280.png') });
});
