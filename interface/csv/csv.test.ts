import { describe, expect, it, vi } from 'vitest';
import {
  CATALOGUE,
  dateDuJour,
  evaluerChampsCalcules,
  module1,
  module2,
  module5,
  type ValeursFiche,
} from '../catalogue';
import {
  MESSAGE_CSV_TROP_GROS,
  TAILLE_MAX_FICHIER,
  TAILLE_MAX_VALEUR,
  celluleCsv,
  lireTableauCsv,
  lireTableauCsvParTranches,
  messageLigneTropLongue,
  messageValeurTropLongue,
  decoderCsv,
  importerFiches,
  lireCellules,
  lireDateCsv,
  lireNombreCsv,
  normaliserEntete,
  messageExport,
  messageImport,
  nomFichierCsv,
  preparerImport,
  preparerImportParTranches,
  resumeWhatsApp,
  texteCsv,
  type EcrivainImport,
} from '.';

const utf8 = (t: string) => new TextEncoder().encode(t);
const exemples1 = module1.exemples.map((e) => evaluerChampsCalcules(module1, { ...e }));

/** Imports a text as a file of module 1 and gives the records (or the refusal). */
function importer(texte: string | Uint8Array, module = module1) {
  const r = preparerImport(module, typeof texte === 'string' ? utf8(texte) : texte);
  if (!r.ok) throw new Error(r.message);
  return r;
}

describe('export', () => {
  it('writes the module 1 examples as 4 lines: BOM, labels, CR LF between lines, none after the last', () => {
    const texte = texteCsv(module1, exemples1);
    expect(texte.startsWith('\uFEFF')).toBe(true);
    expect(texte.endsWith('\r\n')).toBe(false);
    const lignes = texte.slice(1).split('\r\n');
    expect(lignes).toHaveLength(4);
    expect(lignes[0].split(';')).toEqual(module1.champs.map((c) => c.libelle));
    expect(lignes[0].split(';')).toHaveLength(16);
    expect(lignes[0].split(';').at(-1)).toBe('N° WhatsApp client');
    expect(lignes[1]).toBe(
      'KDZ-LIC-001;29/11/2026;29/11/2026;Zako Rime (Artiste Afrobeats);Brazza Sunset — Afrobeats 104 BPM (Fa min);' +
        'Licence Premium (WAV + Stems);Afrobeats;1;65000;65000;65000;0;MTN Mobile Money;Stems livrés & Soldé;' +
        '"WAV 24-bit + 18 pistes séparées (Stems) livrés ; crédit obligatoire « Prod. by Studio KDZ » ; split droits 50/50.";',
    );
    // System fields never appear.
    expect(texteCsv(module1, [{ ...exemples1[0], id: 'x-id', op_uuid: 'op', est_exemple: true }])).toBe(
      texteCsv(module1, [exemples1[0]]),
    );
  });

  it.each([
    ['plain', 'Zako Rime', 'Zako Rime'],
    ['comma kept bare', 'a, b', 'a, b'],
    ['semicolon', 'a;b', '"a;b"'],
    ['double quote', 'le "beat"', '"le ""beat"""'],
    ['line feed', 'l1\nl2', '"l1\nl2"'],
    ['carriage return', 'l1\rl2', '"l1\rl2"'],
    ['number', 65000, '65000'],
    ['fraction', 1234.5, '1234.5'],
    ['zero', 0, '0'],
    ['missing', undefined, ''],
  ])('cell: %s', (_cas, valeur, attendu) => {
    expect(celluleCsv(valeur)).toBe(attendu);
  });

  it('names the file after the module and the day, and reports the save', () => {
    expect(nomFichierCsv(module1, '29/11/2026')).toBe('module1-29-11-2026.csv');
    expect(messageExport(3, { ok: true, message: 'Fichier enregistré dans : /d/m.csv' })).toBe(
      '3 ligne(s) CSV exportée(s). Fichier enregistré dans : /d/m.csv',
    );
    expect(messageExport(3, { ok: false, message: "Échec d'enregistrement Windows : disque plein" })).toBe(
      "Échec d'enregistrement Windows : disque plein",
    );
  });
});

describe('import', () => {
  it('takes back the exported examples: same values, computed fields recomputed, est_exemple false', () => {
    const r = importer(texteCsv(module1, exemples1));
    expect(r.encodage).toBe('utf-8');
    // The examples have no client number: its column comes back empty.
    expect(r.fiches).toEqual(exemples1.map((e) => ({ ...e, telephone_whatsapp_client: '', est_exemple: false })));
  });

  it('reads a file exported before the client WhatsApp column as it did: no number on its records', () => {
    const sans = exemples1;
    const ancien = texteCsv(module1, sans)
      .split('\r\n')
      .map((l) => l.slice(0, l.lastIndexOf(';')))
      .join('\r\n');
    expect(ancien).not.toContain('WhatsApp');
    const r = importer(ancien);
    expect(r.fiches).toEqual(sans.map((e) => ({ ...e, est_exemple: false })));
  });

  it('round-trips quotes, separators, line breaks and accents in every text field', () => {
    const difficile: ValeursFiche = {
      ...exemples1[0],
      nom_artiste: 'Le "Maestro" ; Bokeli',
      titre_instru: 'Ligne 1\r\nLigne 2\nLigne 3',
      observations: '«  Exclusivité  » ; "50/50"\n— fin',
    };
    expect(importer(texteCsv(module1, [difficile])).fiches).toEqual([
      { ...difficile, telephone_whatsapp_client: '', est_exemple: false },
    ]);
  });

  it.each([
    ['1 234,50', null, 'Saisissez un nombre entier (sans virgule).'],
    ['1 250 000,50', null, 'Saisissez un nombre entier (sans virgule).'],
    ['1\u202F234\u00A0567', 1234567, null],
    ['65000', 65000, null],
    ['65 000,00', 65000, null],
    ['2 500 000 FCFA', 2500000, null],
    ['2 500 000 F CFA', 2500000, null],
    ['XAF 750000', 750000, null],
    ['12.5', null, 'Saisissez un nombre entier (sans virgule).'],
    ['-5', null, 'Un nombre négatif n’est pas accepté.'],
    ['abc', null, 'Nombre illisible « abc ».'],
    ['12 abc', null, 'Nombre illisible « 12 abc ».'],
    ['', 0, null],
    ['1,2,3', null, 'Nombre illisible « 1,2,3 ».'],
    ['Infinity', null, 'Nombre illisible « Infinity ».'],
    ['1 000 000 000 000', null, 'Valeur trop élevée : 999 999 999 999 au maximum.'],
  ])('number cell %j reads %j (%s)', (cellule, valeur, erreur) => {
    expect(lireNombreCsv(cellule, 'FCFA')).toEqual(erreur === null ? { valeur } : { erreur });
  });

  it.each([
    ['05/11/2026', '05/11/2026', null],
    ['5/1/2026', '05/01/2026', null],
    ['2026-11-05', '05/11/2026', null],
    ['', '', null],
    ['31/02/2026', null, "La date 31/02/2026 n'existe pas dans le calendrier."],
    ['29/02/2027', null, "La date 29/02/2027 n'existe pas dans le calendrier."],
    ['2026-13-01', null, 'Le mois doit être compris entre 01 et 12.'],
    ['hier', null, 'Format attendu : JJ/MM/AAAA (ex. 20/11/2026).'],
  ])('date cell %j reads %j (%s)', (cellule, valeur, erreur) => {
    expect(lireDateCsv(cellule)).toEqual(erreur === null ? { valeur } : { erreur });
  });

  it('matches headers by key, label, label without its unit, accents, case and small words', () => {
    expect(normaliserEntete('Tarif unitaire (FCFA)')).toBe('tarif unitaire');
    expect(normaliserEntete("Date de l'opération")).toBe('date operation');
    const entetes = [
      'N° LICENCE',
      'Date de commande',
      'Artiste / Label',
      'Tarif unitaire (FCFA)',
      'Acompte / Encaissé (FCFA)',
      'Nb prods / packs',
      'Total contrat (FCFA)',
      'Remarque',
    ];
    const r = importer(entetes.join(';') + '\nVEN-2026-0007;05/11/2026;Papa Wɛmba Jr;2 500 000 FCFA;1 000 000;1;0;x');
    expect(r.colonnes.map((c) => c.champ)).toEqual([
      'N° licence',
      'Date commande',
      'Artiste / Label',
      'Tarif unitaire',
      'Acompte / Encaissé',
      'Nb prods / packs',
      'Total contrat',
      null,
    ]);
    expect(r.colonnes[6].calcule).toBe(true);
    expect(r.fiches[0]).toMatchObject({
      numero_contrat: 'VEN-2026-0007',
      date_vente: '05/11/2026',
      nom_artiste: 'Papa Wɛmba Jr',
      prix_unitaire: 2500000,
      montant_verse: 1000000,
      montant_total: 2500000,
      reste_a_payer: 1500000,
    });
    // No two fields of a module meet under the normalised names.
    for (const module of CATALOGUE) {
      const noms = module.champs.flatMap((c) => [...new Set([normaliserEntete(c.cle), normaliserEntete(c.libelle)])]);
      expect(new Set(noms).size, module.id).toBe(noms.length);
    }
  });

  it('refuses the rows the form would refuse, naming the line and the field, and keeps the others', () => {
    const r = importer(
      'N° licence;Date commande;Artiste / Label;Tarif unitaire\r\n' +
        'A-1;31/02/2026;Un;1000\r\n' +
        'A-2;2026-11-05;"Deux\nsur deux lignes";1 250 000,50\r\n' +
        'A-3;05/11/2026;Trois;abc\r\n' +
        'A-4;05/11/2026;Quatre;2 500 000 FCFA\r\n',
    );
    expect(r.refusees).toEqual([
      { ligne: 2, raison: "Date commande : La date 31/02/2026 n'existe pas dans le calendrier." },
      { ligne: 3, raison: 'Tarif unitaire : Saisissez un nombre entier (sans virgule).' },
      { ligne: 5, raison: 'Tarif unitaire : Nombre illisible « abc ».' },
    ]);
    expect(r.fiches.map((f) => f.numero_contrat)).toEqual(['A-4']);
    expect(r.lignes).toEqual([6]);
  });

  it('flags rows that look like records already present or earlier in the file', () => {
    const existantes = [
      { numero_contrat: 'VEN-2026-0041', date_vente: '01/11/2026', nom_artiste: 'Fally', montant_total: 100 },
      { numero_contrat: 'X-9', date_vente: '02/11/2026', nom_artiste: 'Koffi Olomidé', montant_total: 2500000 },
    ];
    const texte =
      'N° licence;Date commande;Artiste / Label;Nb prods / packs;Tarif unitaire\n' +
      'VEN-2026-0041;03/11/2026;Autre;1;5\n' + // same number
      ';02/11/2026;koffi  olomidé;1;2 500 000\n' + // same date, name and amount
      ';02/11/2026;Koffi Olomidé;1;2 400 000\n' + // another amount
      'N-1;04/11/2026;Ferre;1;10\n' +
      'N-1;05/11/2026;Gola;1;10\n'; // a number twice in the file
    const r = preparerImport(module1, utf8(texte), { existantes, annee: 2026 });
    if (!r.ok) throw new Error(r.message);
    expect(r.doublons).toEqual([true, true, false, false, true]);
    // Rows without a number get the next free ones, never a number already used.
    expect(r.fiches.map((f) => f.numero_contrat)).toEqual([
      'VEN-2026-0041',
      'VEN-2026-0042',
      'VEN-2026-0043',
      'N-1',
      'N-1',
    ]);
    expect(messageImport(3, 2, 'utf-8', 2)).toBe(
      '3 ligne(s) importée(s) depuis le fichier CSV. 2 ligne(s) refusée(s). 2 doublon(s) probable(s) ignoré(s).',
    );
  });

  it('fills record numbers and dates by auto and computes the totals when only quantite and prix_unitaire are given', () => {
    const [f, g] = importer('quantite;prix_unitaire\r\n2;65 000\r\n1;5').fiches;
    expect(f.numero_contrat).toMatch(/^VEN-\d{4}-0001$/);
    expect(g.numero_contrat).toMatch(/^VEN-\d{4}-0002$/);
    expect(f).toMatchObject({
      date_vente: dateDuJour(),
      date_livraison: dateDuJour(),
      quantite: 2,
      prix_unitaire: 65000,
    });
    expect(f).toMatchObject({ montant_total: 130000, reste_a_payer: 130000, est_exemple: false });
    for (const cle of ['nom_artiste', 'type_licence', 'statut', 'mode_paiement', 'montant_verse', 'observations']) {
      expect(f).not.toHaveProperty(cle);
    }
  });

  it('reads a comma-separated file whose quoted values hold commas, and quotes opened mid-cell', () => {
    const { fiches } = importer(
      'Artiste / Label,titre_instru,Tarif unitaire\n"Zako, Rime",Chaleur "Congo, Brazza",1000\n',
    );
    expect(fiches[0]).toMatchObject({
      nom_artiste: 'Zako, Rime',
      titre_instru: 'Chaleur Congo, Brazza',
      prix_unitaire: 1000,
    });
    expect(lireCellules('ab"c;d"e ; "x""y" ;', ';')).toEqual(['abc;de', 'x"y', '']);
  });

  it('maps columns by key or label in any case; the later of two columns for one field wins', () => {
    const { fiches } = importer('NOM_ARTISTE;Colonne inconnue;artiste / label\nPremier;ignoré;Second\nSeul');
    expect(fiches[0].nom_artiste).toBe('Second');
    expect(fiches[0]).not.toHaveProperty('Colonne inconnue');
    // A short row has no cell in the later column: the earlier one gives the value.
    expect(fiches[1].nom_artiste).toBe('Seul');
  });

  it('decodes a Windows-1252 file intact and says so', () => {
    // "Œuvre – été;Exclusivité cédée;1 000" in Windows-1252.
    const octets = new Uint8Array([
      ...utf8('titre_instru;statut;prix_unitaire\r\n'),
      0x8c,
      ...utf8('uvre '),
      0x96,
      ...utf8(' '),
      0xe9,
      ...utf8('t'),
      0xe9,
      ...utf8(';Exclusivit'),
      0xe9,
      ...utf8(' c'),
      0xe9,
      ...utf8('d'),
      0xe9,
      ...utf8('e'),
      ...utf8(';1 000'),
    ]);
    const r = importer(octets);
    expect(r.encodage).toBe('windows-1252');
    expect(r.fiches[0]).toMatchObject({
      titre_instru: 'Œuvre – été',
      statut: 'Exclusivité cédée',
      prix_unitaire: 1000,
    });
    expect(JSON.stringify(r.fiches)).not.toContain('\uFFFD');
    expect(messageImport(1, 0, 'windows-1252')).toMatch(
      /^1 ligne\(s\) importée\(s\) depuis le fichier CSV\. .*Windows-1252/,
    );
    expect(messageImport(3, 0, 'utf-8')).toBe('3 ligne(s) importée(s) depuis le fichier CSV.');
  });

  it.each([
    [
      'a header alone',
      utf8('\uFEFFnom_artiste;quantite\r\n \r\n'),
      'Le fichier CSV ne contient aucune donnée à importer.',
    ],
    ['an empty file', new Uint8Array(), 'Le fichier CSV ne contient aucune donnée à importer.'],
    [
      'a picture',
      new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 0x0d]),
      "Impossible de lire ce fichier CSV. Vérifiez l'encodage UTF-8 et les colonnes.",
    ],
    [
      'UTF-16 text',
      new Uint8Array([0xff, 0xfe, 0x6e, 0, 0x6f, 0, 0x0a, 0, 0x31, 0]),
      "Impossible de lire ce fichier CSV. Vérifiez l'encodage UTF-8 et les colonnes.",
    ],
    [
      'columns of another file',
      utf8('Date opération;Débit;Crédit\n01/12/2026;5000;0'),
      "Impossible de lire ce fichier CSV. Vérifiez l'encodage UTF-8 et les colonnes.",
    ],
  ])('refuses %s with its message', (_cas, octets, message) => {
    expect(preparerImport(module1, octets)).toEqual({ ok: false, message });
  });

  it('removes exactly one byte-order mark', () => {
    expect(decoderCsv(utf8('\uFEFF\uFEFFa'))).toEqual({ ok: true, texte: '\uFEFFa', encodage: 'utf-8' });
  });
});

describe('saving the rows', () => {
  const fiches = Array.from({ length: 7 }, (_, i) => ({ n: i }));

  it('saves batches, skips a refused row alone after a failed batch, and reports progress', async () => {
    const sauvees: number[] = [];
    const ecrivain: EcrivainImport = {
      plusieurs: async (lot) => {
        if (lot.some((f) => f.n === 3)) throw new Error('lot refusé');
        sauvees.push(...lot.map((f) => f.n as number));
      },
      uneFiche: async (f) => {
        if (f.n === 3) return 'refusee';
        sauvees.push(f.n as number);
        return 'enregistree';
      },
    };
    const progression = vi.fn();
    const r = await importerFiches(fiches, ecrivain, progression, 3);
    expect(r).toEqual({ importees: 6, refusees: 1, echec: false });
    expect(sauvees).toEqual([0, 1, 2, 4, 5, 6]);
    expect(progression.mock.calls).toEqual([
      [3, 7],
      [6, 7],
      [7, 7],
    ]);
  });

  it('stops at a store failure and keeps the rows saved before it', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const sauvees: number[] = [];
    const r = await importerFiches(
      fiches,
      {
        uneFiche: async (f) => {
          if (f.n === 4) throw new Error('QuotaExceededError');
          sauvees.push(f.n as number);
          return 'enregistree';
        },
      },
      undefined,
      3,
    );
    expect(r).toEqual({ importees: 4, refusees: 0, echec: true });
    expect(sauvees).toEqual([0, 1, 2, 3]);
  });
});

describe('WhatsApp summary', () => {
  it('writes the bold title, one line per present value, money with the currency, no blank observations', () => {
    const fiche = { ...exemples1[0], observations: '  ', montant_verse: 0, id: 'ignoré' };
    expect(resumeWhatsApp(module1, fiche, 'Studio KDZ', 'FCFA').split('\n')).toEqual([
      '*Studio KDZ — Licence beat*',
      '- N° licence : KDZ-LIC-001',
      '- Date commande : 29/11/2026',
      '- Date livraison stems : 29/11/2026',
      '- Artiste / Label : Zako Rime (Artiste Afrobeats)',
      '- Titre instrumentale : Brazza Sunset — Afrobeats 104 BPM (Fa min)',
      '- Type de licence : Licence Premium (WAV + Stems)',
      '- Style / Vibe : Afrobeats',
      '- Nb prods / packs : 1',
      '- Tarif unitaire : 65 000 FCFA',
      '- Total contrat : 65 000 FCFA',
      '- Acompte / Encaissé : 0 FCFA',
      '- Reste avant stems : 0 FCFA',
      '- Paiement : MTN Mobile Money',
      '- État licence : Stems livrés & Soldé',
    ]);
  });

  it('follows the descriptor of other modules and the settings currency', () => {
    const texte = resumeWhatsApp(module5, evaluerChampsCalcules(module5, { ...module5.exemples[0] }), 'Studio', 'XOF');
    expect(texte.split('\n')[0]).toBe('*Studio — ' + module5.objetCentral + '*');
    expect(texte).toMatch(/ XOF$/m);
    expect(resumeWhatsApp(module2, {}, 'Studio', 'FCFA')).toBe('*Studio — ' + module2.objetCentral + '*');
  });
});

describe('hostile files', () => {
  it('refuses a value, a row or a file beyond its cap, naming the line', () => {
    // An unclosed quote on line 3 swallows the rest of a large file.
    const ouvert = 'nom_artiste;quantite\n' + 'a;1\n' + '"b;1\n' + 'c;1\n'.repeat(60_000);
    expect(preparerImport(module1, utf8(ouvert))).toEqual({ ok: false, message: messageValeurTropLongue(3) });
    // A row of many short cells, each under the value cap.
    const large = 'nom_artiste;quantite\n' + 'a;1\n'.repeat(4) + 'x;'.repeat(600_000) + '\n';
    expect(preparerImport(module1, utf8(large))).toEqual({ ok: false, message: messageLigneTropLongue(6) });
    expect(preparerImport(module1, new Uint8Array(TAILLE_MAX_FICHIER + 1))).toEqual({
      ok: false,
      message: MESSAGE_CSV_TROP_GROS,
    });
    // A value just under the cap is read whole.
    const long = 'x'.repeat(TAILLE_MAX_VALEUR - 10);
    expect(importer('nom_artiste;quantite\n"' + long + '";1').fiches[0].nom_artiste).toBe(long);
  });

  it('reads a large file in slices that give the page a turn, with the same result', async () => {
    const texte =
      'nom_artiste;quantite\r\n' + Array.from({ length: 40_000 }, (_, i) => `"Artiste ""${i}""";${i}`).join('\r\n');
    let tours = 0;
    const minuteur = setInterval(() => tours++, 0);
    const parts: number[] = [];
    const lu = await lireTableauCsvParTranches(texte, (p) => parts.push(p));
    clearInterval(minuteur);
    expect(lu).toEqual(lireTableauCsv(texte));
    expect(parts.length).toBeGreaterThan(2);
    expect(parts).toEqual([...parts].sort((a, b) => a - b));
    expect(tours).toBeGreaterThan(0);
    if (!lu.ok) throw new Error(lu.message);
    expect(lu.tableau.lignes[39_999]).toEqual(['Artiste "39999"', '39999']);
    expect(lu.tableau.numeros[39_999]).toBe(40_001);
  });

  it('analyses the rows of a large file in slices too, with the same records as at once', async () => {
    const texte =
      'nom_artiste;date_vente;prix_unitaire\r\n' +
      Array.from({ length: 3000 }, (_, i) => `Artiste ${i};01/12/2026;${1000 + i}`).join('\r\n');
    const seul = preparerImport(module1, utf8(texte));
    // One record already in the module: its row is a probable duplicate.
    const existantes = seul.ok ? [seul.fiches[7]] : [];
    const options = { existantes, annee: 2026 };
    let tours = 0;
    const minuteur = setInterval(() => tours++, 0);
    const enTranches = await preparerImportParTranches(module1, utf8(texte), options);
    clearInterval(minuteur);
    // Reading alone gives one turn for this small text; the rows give more.
    expect(tours).toBeGreaterThan(5);
    expect(enTranches).toEqual(preparerImport(module1, utf8(texte), options));
    if (!enTranches.ok) throw new Error(enTranches.message);
    expect(enTranches.fiches).toHaveLength(3000);
    expect(enTranches.doublons.filter(Boolean)).toHaveLength(1);
  });

  it('protects formula-like text cells on export and takes back exactly the same values', () => {
    const textes = [
      '=1+1',
      '+242 06 555 44 33',
      '-fin',
      '@SOMME(A1)',
      '\tx',
      '\rx',
      "'=déjà",
      "'simple",
      'normal',
      '=HYPERLINK("http://x";"y")',
    ];
    const fiches = textes.map((t, i) => ({
      ...exemples1[0],
      numero_contrat: 'P-' + i,
      nom_artiste: t,
      montant_verse: 0,
    }));
    const csv = texteCsv(module1, fiches);
    const cellules = csv
      .slice(1)
      .split('\r\n')
      .slice(1)
      .map((l) => lireCellules(l, ';')[3]);
    expect(cellules.slice(0, 4)).toEqual(["'=1+1", "'+242 06 555 44 33", "'-fin", "'@SOMME(A1)"]);
    expect(cellules[6]).toBe("''=déjà");
    expect(cellules[7]).toBe("'simple");
    // Numbers stay numbers, negative amounts included.
    const negatif = texteCsv(module5, [{ ...module5.exemples[0], montant: -5000 }]);
    expect(negatif).toContain(';-5000');
    expect(negatif).not.toContain("'-5000");
    expect(importer(csv).fiches.map((f) => f.nom_artiste)).toEqual(textes);
  });
});
