import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { formaterMontant, module1, module3, type ModuleDescriptor } from '../catalogue';
import { agencementParDefaut, structureParDefaut, type TableLayout } from '../store';
import { exporterPdf, genererPdf, messageDocument, pdfFicheVierge } from './actions';
import {
  avecExtensionPdf,
  colonnesListe,
  nomFichierDocument,
  nomFichierPartage,
  nomFichierVierge,
  requeteFiche,
  requeteListe,
  requeteVierge,
} from './modeles';
import { rendrePdf } from './moteur';

const structure = structureParDefaut();

// The engine's first load is slow on a busy machine; later renders are quick.
beforeAll(() => rendrePdf({ content: [''] }), 120_000);

function vente(id: string, numero: string, total: unknown, reste: unknown = 0) {
  return {
    id,
    numero_contrat: numero,
    date_vente: '01/12/2026',
    nom_artiste: 'Kaya',
    titre_instru: 'Nuit',
    montant_total: total,
    reste_a_payer: reste,
  };
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2026, 11, 13, 10, 0, 0));
});
afterEach(() => vi.useRealTimers());

describe('record sheet', () => {
  const fiche = {
    id: '0123456789abcdef',
    numero_contrat: '  VEN-7 ',
    nom_artiste: ' Kaya « Brazza » ',
    montant_total: 435000,
    reste_a_payer: '',
  };

  it('portrait: one labelled row per field, money formatted, empty as "—", reference from the first column', () => {
    const r = requeteFiche(module1, fiche, structure, 'portrait');
    expect(r).toMatchObject({ titre: 'Licence beat', reference: 'VEN-7', dateDocument: '13/12/2026', signable: true });
    expect(r.entetes).toEqual(['Rubrique', 'Information enregistrée']);
    expect(r.largeursColonnes).toEqual(['34%', '66%']);
    expect(r.lignes).toHaveLength(module1.champs.length);
    const valeur = (cle: string) => r.lignes[module1.champs.findIndex((c) => c.cle === cle)][1];
    expect([valeur('nom_artiste'), valeur('montant_total'), valeur('reste_a_payer'), valeur('date_vente')]).toEqual([
      'Kaya « Brazza »',
      '435 000 FCFA',
      '0 FCFA',
      '—',
    ]);
    expect(r.ligneTotaux).toBeUndefined();
    expect(r.densiteTableau).toBeUndefined();
  });

  it('landscape: an 11-field module gives 6 rows, the last with two empty cells on the right', () => {
    const onze = { ...module3, champs: module3.champs.slice(0, 11) };
    const r = requeteFiche(onze, { id: 'abcdefghijkl' }, structure, 'landscape');
    expect(r.entetes).toEqual(['Rubrique', 'Information', 'Rubrique', 'Information']);
    expect(r.largeursColonnes).toEqual(['19%', '31%', '19%', '31%']);
    expect(r.lignes).toHaveLength(6);
    expect(r.lignes[0][2]).toBe(module3.champs[6].libelle);
    expect(r.lignes[5]).toEqual([module3.champs[5].libelle, expect.any(String), '', '']);
    expect(r.reference).toBe('abcdefgh');
  });
});

describe('list report', () => {
  const titre = 'État — Ventes';

  it.each([
    ['portrait', 6],
    ['landscape', 9],
  ] as const)(
    '%s keeps at most %i columns, completed with other fields in landscape (no textarea)',
    (orientation, max) => {
      const colonnes = colonnesListe(module1, orientation);
      expect(colonnes).toHaveLength(max);
      expect(colonnes.slice(0, 6).map((c) => c.cle)).toEqual([...module1.colonnes]);
      expect(colonnes.some((c) => c.type === 'textarea')).toBe(false);
    },
  );

  it('one record: a reference and no totals', () => {
    const r = requeteListe(
      module1,
      [vente('id-1', 'VEN-1', 1000)],
      structure,
      'portrait',
      agencementParDefaut(),
      titre,
    );
    expect(r.reference).toBe('VEN-1');
    expect(r.ligneTotaux).toBeUndefined();
  });

  it('lists cancelled records but leaves them out of the total, and says so, as the key figures do', () => {
    const fiches = [
      vente('a', 'VEN-1', 2_500_000, 500_000),
      { ...vente('b', 'VEN-2', 437_875_000, 0), statut: 'Annulée' },
      vente('c', 'VEN-3', 1_000_000, 0),
    ];
    const r = requeteListe(module1, fiches, structure, 'portrait', agencementParDefaut(), titre);
    expect(r.lignes).toHaveLength(3);
    expect(r.ligneTotaux).toEqual(['TOTAL (3) — hors 1 annulée(s)', '', '', '', '3 500 000 FCFA', '500 000 FCFA']);
    const indicateur = module1.indicateurs[0].formule(fiches);
    expect(formaterMontant(indicateur, 'FCFA')).toBe('3 500 000 FCFA');
  });

  it('three records: "TOTAL (3)" and the sums of the money columns, non-numbers as 0', () => {
    const fiches = [vente('a', 'VEN-1', 435000, 100000), vente('b', 'VEN-2', 65000, 'abc'), vente('c', 'VEN-3', '', 5)];
    const r = requeteListe(module1, fiches, structure, 'portrait', agencementParDefaut(), titre);
    expect(r.reference).toBeUndefined();
    expect(r.entetes).toEqual(module1.colonnes.map((k) => module1.champs.find((c) => c.cle === k)!.libelle));
    expect(r.ligneTotaux).toEqual(['TOTAL (3)', '', '', '', '500 000 FCFA', '100 005 FCFA']);
    expect(r.lignes[0]).toEqual(['VEN-1', '01/12/2026', 'Kaya', 'Nuit', '435 000 FCFA', '100 000 FCFA']);
    expect(r.alignements).toEqual(['center', 'center', 'left', 'left', 'right', 'right']);
  });

  it('takes heading and cell styles and the density from the module layout', () => {
    const agencement: TableLayout = {
      densiteGlobale: 'confort',
      colonnes: { nom_artiste: { h: 'center' } },
      cellules: { '__header__::numero_contrat': { h: 'right' }, 'b::nom_artiste': { v: 'top' } },
    };
    const r = requeteListe(module1, [vente('a', '1', 1), vente('b', '2', 2)], structure, 'portrait', agencement, titre);
    expect(r.densiteTableau).toBe('confort');
    expect(r.alignementsEntetes![0]).toEqual({ h: 'right', v: 'middle', pad: 'confort' });
    expect(r.alignements![0]).toBe('right');
    expect(r.alignementsCellules![1][2]).toEqual({ h: 'center', v: 'top', pad: 'confort' });
    expect(r.alignementsCellules![0][2]).toEqual({ h: 'center', v: 'middle', pad: 'confort' });
  });

  it('a module without money columns gets no totals', () => {
    const sansMontant: ModuleDescriptor = { ...module1, colonnes: ['numero_contrat', 'nom_artiste'] };
    expect(
      requeteListe(
        sansMontant,
        [vente('a', '1', 1), vente('b', '2', 2)],
        structure,
        'portrait',
        agencementParDefaut(),
        titre,
      ).ligneTotaux,
    ).toBeUndefined();
  });
});

describe('blank form', () => {
  it.each([
    ['portrait', 5, 12],
    ['landscape', 8, 10],
  ] as const)(
    '%s: "Repère", %i field labels, "Reporté", "Réf. app", %i numbered rows',
    (orientation, champs, lignes) => {
      const r = requeteVierge(module1, structure, orientation);
      const nonCalcules = module1.champs.filter((c) => c.type !== 'calcule');
      expect(r.entetes).toEqual([
        'Repère',
        ...nonCalcules.slice(0, champs).map((c) => c.libelle),
        'Reporté',
        'Réf. app',
      ]);
      expect(r.lignes).toHaveLength(lignes);
      expect(r.lignes[lignes - 1]).toEqual([String(lignes), ...Array(champs).fill(''), '[ ]', '']);
      expect(r).toMatchObject({
        titre: 'Fiche de saisie vierge — ' + module1.nom,
        signable: false,
        densiteTableau: 'normal',
        orientation,
      });
      expect(r.reference).toBeUndefined();
    },
  );
});

describe('file names and messages', () => {
  it('names files', () => {
    expect(nomFichierDocument('module1', 'portrait', 1796095691987)).toBe('module1-portrait-1796095691987.pdf');
    expect(nomFichierVierge('module1', 'landscape')).toBe('fiche-vierge-module1-landscape.pdf');
    expect(nomFichierPartage('module2', 'portrait')).toBe('module2-portrait.pdf');
    expect(['rapport', 'rapport.pdf', 'rapport.PDF', 'a.pdf.txt'].map(avecExtensionPdf)).toEqual([
      'rapport.pdf',
      'rapport.pdf',
      'rapport.PDF',
      'a.pdf.txt.pdf',
    ]);
  });

  it.each([
    [
      'export',
      'portrait',
      { ok: true, message: 'Fichier enregistré dans : /x.pdf' },
      'Fichier enregistré dans : /x.pdf (Portrait (A4 vertical))',
    ],
    ['export', 'landscape', { ok: true }, 'Export PDF terminé (Paysage (A4 horizontal)).'],
    ['export', 'portrait', { ok: false }, "Échec de l'export PDF."],
    ['export', 'portrait', { erreur: new Error('police absente') }, 'Erreur export PDF : police absente'],
    [
      'impression',
      'landscape',
      { ok: true, message: "Aperçu d'impression A4 envoyé vers l'imprimante." },
      "Aperçu d'impression A4 envoyé vers l'imprimante. (Paysage (A4 horizontal))",
    ],
    ['impression', 'portrait', { ok: true }, 'Impression prête (Portrait (A4 vertical)).'],
    ['impression', 'portrait', { ok: false }, 'Impression impossible.'],
    ['impression', 'portrait', { erreur: 'boom' }, 'Erreur impression : boom'],
    ['vierge', 'landscape', { ok: true }, 'Fiche vierge PDF générée (Paysage (A4 horizontal)).'],
    ['vierge', 'landscape', { ok: false }, 'Échec fiche vierge.'],
  ] as const)('%s %s %o → %s', (action, orientation, issue, attendu) => {
    expect(messageDocument(action, orientation, issue)).toBe(attendu);
  });
});

describe('saving', () => {
  it('adds ".pdf", saves a PDF and passes the save result on', async () => {
    const enregistrer = vi.fn(async () => ({
      ok: true,
      chemin: '/home/x/Documents/VORELA/rapport.pdf',
      message: 'Fichier enregistré dans : /home/x/Documents/VORELA/rapport.pdf',
    }));
    const r = await exporterPdf(requeteVierge(module1, structure, 'portrait'), 'rapport', true, enregistrer);
    expect(r).toMatchObject({ ok: true, chemin: '/home/x/Documents/VORELA/rapport.pdf' });
    const [nom, mime, base64, ouvrir] = enregistrer.mock.calls[0] as unknown as [string, string, string, boolean];
    expect([nom, mime, ouvrir]).toEqual(['rapport.pdf', 'application/pdf', true]);
    expect(atob(base64).startsWith('%PDF-')).toBe(true);
  });

  it('says once, after the save, which characters no face can print', async () => {
    const enregistrer = vi.fn(async () => ({
      ok: true,
      chemin: '/d/f.pdf',
      message: 'Fichier enregistré dans : /d/f.pdf',
    }));
    const r = requeteFiche(
      module1,
      { id: 'x', nom_artiste: 'Papa Wɛmba Jr 🎵', titre_instru: 'Ré♭ majeur 🎵 ☃' },
      structure,
      'portrait',
    );
    const resultat = await exporterPdf(r, 'fiche', false, enregistrer);
    expect(resultat.message).toBe(
      'Fichier enregistré dans : /d/f.pdf Certains caractères ne peuvent pas être imprimés : 🎵 ☃.',
    );
    const propre = await exporterPdf(
      requeteFiche(module1, { id: 'x', nom_artiste: 'Papa Wɛmba Jr' }, structure, 'portrait'),
      'fiche',
      false,
      enregistrer,
    );
    expect(propre.message).toBe('Fichier enregistré dans : /d/f.pdf');
  });

  it('a refused save gives ok false with its message; the blank form takes the stored orientation', async () => {
    const enregistrer = vi.fn(async () => ({ ok: false, message: "Échec d'enregistrement Windows : disque plein" }));
    const r = await pdfFicheVierge(module1, structure, undefined, enregistrer);
    expect(r).toMatchObject({ ok: false, message: "Échec d'enregistrement Windows : disque plein" });
    expect((enregistrer.mock.calls[0] as unknown[])[0]).toBe('fiche-vierge-module1-landscape.pdf');
  });
});

describe('pictures', () => {
  it('a picture the engine cannot embed (WebP here, where it cannot be redrawn) is left out instead of failing the document', async () => {
    const webp = 'data:image/webp;base64,UklGRhoAAABXRUJQVlA4TA0AAAAvAAAAEAcQERGIiP4HAA==';
    const r = requeteFiche(
      module1,
      { id: 'x' },
      { ...structure, apposerSignature: true, signatureDataUrl: webp },
      'portrait',
    );
    const { base64, definition } = await genererPdf(r);
    expect(atob(base64).startsWith('%PDF-')).toBe(true);
    expect(JSON.stringify(definition.content)).toContain('Signature et cachet');
  });
});
