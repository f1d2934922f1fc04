import { describe, expect, it, vi } from 'vitest';
import { dateDuJour, evaluerChampsCalcules, module1, module2, module5, type ValeursFiche } from '../catalogue';
import {
  celluleCsv,
  decoderCsv,
  importerFiches,
  lireCellules,
  lireNombreCsv,
  messageExport,
  messageImport,
  nomFichierCsv,
  preparerImport,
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
    expect(lignes[0].split(';')).toHaveLength(15);
    expect(lignes[1]).toBe(
      'KDZ-LIC-001;29/11/2026;29/11/2026;Zako Rime (Artiste Afrobeats);Brazza Sunset — Afrobeats 104 BPM (Fa min);' +
        'Licence Premium (WAV + Stems);Afrobeats;1;65000;65000;65000;0;MTN Mobile Money;Stems livrés & Soldé;' +
        '"WAV 24-bit + 18 pistes séparées (Stems) livrés ; crédit obligatoire « Prod. by Studio KDZ » ; split droits 50/50."',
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
    expect(r.fiches).toEqual(exemples1.map((e) => ({ ...e, est_exemple: false })));
  });

  it('round-trips quotes, separators, line breaks and accents in every text field', () => {
    const difficile: ValeursFiche = {
      ...exemples1[0],
      nom_artiste: 'Le "Maestro" ; Bokeli',
      titre_instru: 'Ligne 1\r\nLigne 2\nLigne 3',
      observations: '«  Exclusivité  » ; "50/50"\n— fin',
    };
    expect(importer(texteCsv(module1, [difficile])).fiches).toEqual([{ ...difficile, est_exemple: false }]);
  });

  it.each([
    ['1 234,50', 1234.5],
    ['1\u202F234\u00A0567', 1234567],
    ['65000', 65000],
    ['12.5', 12.5],
    ['-5', -5],
    ['abc', 0],
    ['', 0],
    ['1,2,3', 0],
    ['Infinity', 0],
  ])('number cell %j reads %d', (cellule, attendu) => {
    expect(lireNombreCsv(cellule)).toBe(attendu);
  });

  it('fills record numbers and dates by auto and computes the totals when only quantite and prix_unitaire are given', () => {
    const [f] = importer('quantite;prix_unitaire\r\n2;65 000').fiches;
    expect(f.numero_contrat).toMatch(/^VEN-\d{4}-\d{4}$/);
    expect(f).toMatchObject({ date_vente: dateDuJour(), date_livraison: dateDuJour(), quantite: 2, prix_unitaire: 65000 });
    expect(f).toMatchObject({ montant_total: 130000, reste_a_payer: 130000, est_exemple: false });
    for (const cle of ['nom_artiste', 'type_licence', 'statut', 'mode_paiement', 'montant_verse', 'observations']) {
      expect(f).not.toHaveProperty(cle);
    }
  });

  it('reads a comma-separated file whose quoted values hold commas, and quotes opened mid-cell', () => {
    const { fiches } = importer('Artiste / Label,titre_instru,Tarif unitaire\n"Zako, Rime",Chaleur "Congo, Brazza",1000\n');
    expect(fiches[0]).toMatchObject({ nom_artiste: 'Zako, Rime', titre_instru: 'Chaleur Congo, Brazza', prix_unitaire: 1000 });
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
      0x8c, ...utf8('uvre '), 0x96, ...utf8(' '), 0xe9, ...utf8('t'), 0xe9, ...utf8(';Exclusivit'), 0xe9, ...utf8(' c'), 0xe9, ...utf8('d'), 0xe9, ...utf8('e'),
      ...utf8(';1 000'),
    ]);
    const r = importer(octets);
    expect(r.encodage).toBe('windows-1252');
    expect(r.fiches[0]).toMatchObject({ titre_instru: 'Œuvre – été', statut: 'Exclusivité cédée', prix_unitaire: 1000 });
    expect(JSON.stringify(r.fiches)).not.toContain('\uFFFD');
    expect(messageImport(1, 0, 'windows-1252')).toMatch(/^1 ligne\(s\) importée\(s\) depuis le fichier CSV\. .*Windows-1252/);
    expect(messageImport(3, 0, 'utf-8')).toBe('3 ligne(s) importée(s) depuis le fichier CSV.');
  });

  it.each([
    ['a header alone', utf8('\uFEFFnom_artiste;quantite\r\n \r\n'), 'Le fichier CSV ne contient aucune donnée à importer.'],
    ['an empty file', new Uint8Array(), 'Le fichier CSV ne contient aucune donnée à importer.'],
    ['a picture', new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 0x0d]), "Impossible de lire ce fichier CSV. Vérifiez l'encodage UTF-8 et les colonnes."],
    ['UTF-16 text', new Uint8Array([0xff, 0xfe, 0x6e, 0, 0x6f, 0, 0x0a, 0, 0x31, 0]), "Impossible de lire ce fichier CSV. Vérifiez l'encodage UTF-8 et les colonnes."],
    ['columns of another file', utf8('Date opération;Débit;Crédit\n01/12/2026;5000;0'), "Impossible de lire ce fichier CSV. Vérifiez l'encodage UTF-8 et les colonnes."],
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
    expect(progression.mock.calls).toEqual([[3, 7], [6, 7], [7, 7]]);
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
