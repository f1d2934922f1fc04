import { beforeEach, describe, expect, it } from 'vitest';
import { CATALOGUE, module3, type ModuleDescriptor } from '../catalogue';
import { baseNeuve, tout } from '../store/outils-test';
import { sujetModule } from './aide';
import { lireProgression, passerEvaluation } from './evaluation';
import { badgeModule, construireQuiz, demandeCertificat, demandeDiplome, nomFichierTitre, type Reponses } from './quiz';

// q2 and q3 right answers of each module, straight from the descriptors' texts.
const ATTENDU: [string, string, string][] = [
  ['module1', 'N° licence', 'Contrat officiel de licence instrumentale et reçu de cession A4'],
  ['module2', 'Réf. prod', 'Catalogue officiel des instrumentales, BPM et grille licences A4'],
  ['module3', 'N° session', 'Feuille de session studio, temps passé et reçu prestation A4'],
  ['module4', 'N° fiche', 'Répertoire officiel des artistes, labels et musiciens partenaires A4'],
  ['module5', 'N° pièce caisse', CATALOGUE[4].documents[0].nom],
];

describe('construireQuiz', () => {
  it.each(ATTENDU)('%s: five questions, answers in their order, the right ones from the descriptor', (id, q2, q3) => {
    const module = CATALOGUE.find((m) => m.id === id)!;
    const quiz = construireQuiz(module);
    expect(quiz.map((q) => q.id)).toEqual(['q1', 'q2', 'q3', 'q4', 'q5']);
    expect(quiz.map((q) => q.bonneIndex)).toEqual([0, 1, 1, 0, 1]);
    expect(quiz.every((q) => q.options.length === 3)).toBe(true);
    expect(quiz[0].enonce).toBe(`Quel objet métier principal gère le module « ${module.nom} » ?`);
    expect(quiz[0].options).toEqual([
      module.objetCentral,
      'Un compte cloud distant',
      "Un réglage d'imprimante système",
    ]);
    expect(quiz[1].options).toEqual(['Clé API distante', q2, 'Mot de passe serveur']);
    expect(quiz[2].options).toEqual(['Aucun document', q3, 'Une page web externe']);
    expect(quiz[3].options[0]).toBe("Dans un espace d'entraînement isolé qui ne modifie jamais les données réelles");
    expect(quiz[4].options[1]).toBe(
      "Imprimer une Fiche vierge depuis la liste puis reporter sans doublon dans l'application",
    );
  });

  it('falls back to the first field, then "Référence", and to "Document <nom> A4"', () => {
    const sansObligatoire = {
      ...module3,
      champs: module3.champs.map((c) => ({ ...c, obligatoire: false })),
      documents: [],
    };
    const q = construireQuiz(sansObligatoire);
    expect(q[1].options[1]).toBe(module3.champs[0].libelle);
    expect(q[2].options[1]).toBe(`Document ${module3.nom} A4`);
    expect(construireQuiz({ ...sansObligatoire, champs: [] })[1].options[1]).toBe('Référence');
  });
});

describe('help topic of a module', () => {
  it('lists the mandatory labels, else the first four labels; "Document A4" without a document', () => {
    expect(sujetModule(CATALOGUE[0]).champs[0]).toBe('N° licence');
    expect(sujetModule(CATALOGUE[0]).document).toBe('Contrat officiel de licence instrumentale et reçu de cession A4');
    const libre: ModuleDescriptor = {
      ...module3,
      champs: module3.champs.map((c) => ({ ...c, obligatoire: false })),
      documents: [],
    };
    const sujet = sujetModule(libre);
    expect(sujet.champs).toEqual(module3.champs.slice(0, 4).map((c) => c.libelle));
    expect(sujet.document).toBe('Document A4');
    expect(sujet.boutonOuvrir).toBe('Ouvrir ' + module3.nom);
  });
});

/** Answers with `bonnes` right ones (the first questions right, the others wrong). */
function reponses(module: ModuleDescriptor, bonnes: number): Reponses {
  const r: Record<string, number> = {};
  construireQuiz(module).forEach((q, i) => (r[q.id] = i < bonnes ? q.bonneIndex : (q.bonneIndex + 1) % 3));
  return r;
}

const evaluer = (bonnes: number, jour: string, ms: number, apprenant = 'Awa Mbemba', r?: Reponses) =>
  passerEvaluation({
    module: module3,
    quiz: construireQuiz(module3),
    reponses: r ?? reponses(module3, bonnes),
    apprenant,
    maintenant: new Date(ms),
    aujourdhui: jour,
  });

describe('marking an evaluation (stored in the "formation" table)', () => {
  beforeEach(baseNeuve);

  it('4 right: 16/20, passed, reference CERT-KDZ-MODULE3- + 4 digits, today as both dates', async () => {
    const issue = await evaluer(4, '12/12/2026', 1_765_500_007_194);
    expect(issue.message).toBe(
      `Évaluation réussie pour « ${module3.nom} » : 16/20 (4/5 bonnes réponses). Certificat officiel débloqué !`,
    );
    const [ligne] = await tout('formation');
    expect(ligne).toEqual({
      id: 'Awa Mbemba::module3',
      apprenant_id: 'Awa Mbemba',
      module_id: 'module3',
      etat: 'reussi',
      note: 16,
      reference: 'CERT-KDZ-MODULE3-7194',
      date_reussite: '12/12/2026',
      date_delivrance: '12/12/2026',
    });
    expect(ligne.reference).toMatch(/^CERT-KDZ-MODULE3-\d{4}$/);
  });

  it('3 right: 12/20, the threshold message, "À reprendre", no date', async () => {
    const issue = await evaluer(3, '12/12/2026', 1_000_000_001_234);
    expect(issue.message).toBe(
      'Note obtenue : 12/20 (3/5). Le seuil requis est de 14/20 — relisez le guide et réessayez.',
    );
    const [ligne] = await tout('formation');
    expect(ligne).toMatchObject({ etat: 'en_cours', note: 12, reference: 'CERT-KDZ-MODULE3-1234' });
    expect(ligne.date_reussite).toBeUndefined();
    expect(badgeModule((await lireProgression('Awa Mbemba')).resultats.module3).libelle).toBe('À reprendre');
  });

  it('20 then 8 keeps 20, "reussi", the first date and the first reference; the message reports 8/20', async () => {
    await evaluer(5, '01/12/2026', 1_000_000_000_001);
    const issue = await evaluer(2, '12/12/2026', 1_000_000_009_999);
    expect(issue.message).toBe(
      'Note obtenue : 8/20 (2/5). Le seuil requis est de 14/20 — relisez le guide et réessayez.',
    );
    expect((await tout('formation'))[0]).toMatchObject({
      note: 20,
      etat: 'reussi',
      reference: 'CERT-KDZ-MODULE3-0001',
      date_reussite: '01/12/2026',
      date_delivrance: '01/12/2026',
    });
  });

  it('12 then a pass keeps the reference fixed at the first evaluation and sets both dates to the day of the pass', async () => {
    await evaluer(3, '01/12/2026', 1_000_000_005_555);
    await evaluer(4, '12/12/2026', 1_000_000_006_666);
    expect((await tout('formation'))[0]).toMatchObject({
      note: 16,
      etat: 'reussi',
      reference: 'CERT-KDZ-MODULE3-5555',
      date_reussite: '12/12/2026',
      date_delivrance: '12/12/2026',
    });
  });

  it('an unanswered question blocks the marking and stores nothing', async () => {
    const r = { ...reponses(module3, 5), q4: undefined };
    const issue = await evaluer(5, '12/12/2026', 1, 'Awa Mbemba', r);
    expect(issue).toEqual({
      notee: false,
      message: "Répondez à l'ensemble des 5 questions avant de valider votre évaluation.",
    });
    expect(await tout('formation')).toEqual([]);
  });

  it('results are per learner: another learner starts with every module "À commencer"', async () => {
    await evaluer(5, '12/12/2026', 1);
    const autre = await lireProgression('Koffi Ngoma');
    expect(CATALOGUE.map((m) => badgeModule(autre.resultats[m.id]).libelle)).toEqual(Array(5).fill('À commencer'));
    expect(badgeModule((await lireProgression('Awa Mbemba')).resultats.module3).libelle).toBe('Réussi');
  });
});

describe('title requests', () => {
  it('a passed card without stored details gives 16, today and the bare reference; the diploma takes the clock', () => {
    expect(demandeCertificat(module3, 'Awa', { note: 20 }, '12/12/2026')).toEqual({
      typeTitre: 'certificat',
      apprenant: 'Awa',
      moduleNom: module3.nom,
      note: 20,
      reference: 'CERT-KDZ-MODULE3',
      dateReussite: '12/12/2026',
      dateDelivrance: '12/12/2026',
    });
    expect(demandeCertificat(module3, 'Awa', undefined, '12/12/2026').note).toBe(16);
    const a = demandeDiplome('Awa', '12/12/2026', 1_765_500_001_111);
    const b = demandeDiplome('Awa', '12/12/2026', 1_765_500_004_321);
    expect([a.reference, b.reference]).toEqual(['DIPL-KDZ-1111', 'DIPL-KDZ-4321']);
    expect([
      nomFichierTitre(a),
      nomFichierTitre(demandeCertificat(module3, 'Awa', { reference: 'CERT-KDZ-MODULE3-0042' }, '')),
    ]).toEqual(['Diplome-VORELA-DIPL-KDZ-1111.pdf', 'Certificat-VORELA-CERT-KDZ-MODULE3-0042.pdf']);
  });
});
