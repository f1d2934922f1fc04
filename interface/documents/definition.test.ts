import { describe, expect, it } from 'vitest';
import { structureParDefaut, type OrganisationSettings } from '../store';
import { construireDefinitionDocument, largeursBandeau, margeVerticale, texteBasDePage } from './definition';
import type { DocumentRequest } from './types';

type Noeud = Record<string, any>;

function requete(extra: Partial<DocumentRequest> = {}): DocumentRequest {
  return {
    titre: 'État — Ventes',
    dateDocument: '13/12/2026',
    structure: structureParDefaut(),
    entetes: ['A', 'B'],
    lignes: [
      ['1', '2'],
      ['3', '4'],
      ['5', '6'],
    ],
    signable: true,
    ...extra,
  };
}

const contenu = (r: DocumentRequest) => construireDefinitionDocument(r).content as Noeud[];
const table = (r: DocumentRequest) => contenu(r).find((n) => n.table) as Noeud;
const signature = (r: DocumentRequest) =>
  contenu(r).find((n) => n.unbreakable)?.columns[1].stack as Noeud[] | undefined;
const textes = (stack: Noeud[]) => stack.map((n) => n.text ?? (n.columns ? 'images' : ''));
const PNG = 'data:image/png;base64,iVBORw0KGgo=';

describe('page description', () => {
  it.each([
    ['portrait', 6, 8.2],
    ['portrait', 5, 9],
    ['landscape', 8, 8],
    ['landscape', 7, 8.5],
    ['landscape', 9, 8],
  ] as const)('%s with %i headings uses %f pt cells', (orientation, n, taille) => {
    const entetes = Array.from({ length: n }, (_, i) => 'C' + i);
    expect(table(requete({ orientation, entetes, lignes: [] })).fontSize).toBe(taille);
  });

  it('page, margins, stripe and footer follow the orientation', () => {
    for (const [orientation, bleu, or, format] of [
      ['portrait', 399, 140, 'A4 Portrait'],
      ['landscape', 582, 204, 'A4 Paysage'],
    ] as const) {
      const d = construireDefinitionDocument(requete({ orientation }));
      expect(d).toMatchObject({ pageSize: 'A4', pageOrientation: orientation, pageMargins: [28, 28, 28, 42] });
      expect((d.content as Noeud[])[0].canvas.map((r: Noeud) => r.w)).toEqual([bleu, or]);
      expect((d.footer as (n: number, t: number) => Noeud)(2, 3).text).toBe(format + ' · Page 2 sur 3');
    }
    expect(largeursBandeau(539)).toEqual([399, 140]);
    expect(texteBasDePage('portrait', 1, 1)).toBe('A4 Portrait · Page 1 sur 1');
  });

  it('uses the widths only when there is one per heading', () => {
    expect(table(requete({ largeursColonnes: ['34%', '66%'] })).table.widths).toEqual(['34%', '66%']);
    expect(table(requete({ largeursColonnes: ['34%'] })).table.widths).toEqual(['*', '*']);
    expect(table(requete({ largeursColonnes: ['1%', '2%', '3%'] })).table.widths).toEqual(['*', '*']);
  });

  it('repeats the heading row, zebra-fills every second body row and closes with the totals', () => {
    const t = table(requete({ ligneTotaux: ['TOTAL (3)', '12 FCFA'], alignements: ['left', 'right'] }));
    expect(t.table.headerRows).toBe(1);
    expect(t.table.dontBreakRows).toBe(true);
    const corps = t.table.body as Noeud[][];
    expect(corps[0].map((c) => [c.bold, c.color, c.fillColor])).toEqual([
      [true, '#FFFFFF', '#1D3F91'],
      [true, '#FFFFFF', '#1D3F91'],
    ]);
    expect(corps.slice(1, 4).map((l) => l[0].fillColor)).toEqual([undefined, '#F8FAFC', undefined]);
    expect(corps[4].map((c) => [c.text, c.bold, c.fillColor, c.alignment])).toEqual([
      ['TOTAL (3)', true, '#E4E7EC', 'left'],
      ['12 FCFA', true, '#E4E7EC', 'right'],
    ]);
    // Rules: 0.9 pt for the top, under the heading and the bottom; outer verticals darker.
    const l = t.layout;
    expect([0, 1, 2, 5].map(l.hLineWidth)).toEqual([0.9, 0.9, 0.65, 0.9]);
    expect([0, 1, 5].map(l.hLineColor)).toEqual(['#64748B', '#94A3B8', '#64748B']);
    expect([0, 1, 2].map(l.vLineWidth)).toEqual([0.9, 0.65, 0.9]);
    expect([0, 1, 2].map(l.vLineColor)).toEqual(['#64748B', '#94A3B8', '#64748B']);
  });

  it.each([
    [undefined, 'portrait', 4.5, 4.8],
    ['compact', 'portrait', 3.5, 3],
    ['confort', 'portrait', 7, 7.2],
    ['normal', 'landscape', 5, 4.8],
    ['compact', 'landscape', 3.5, 3],
    ['confort', 'landscape', 7.5, 7.2],
  ] as const)('density %s in %s pads %f × %f pt', (densiteTableau, orientation, h, v) => {
    const l = table(requete({ densiteTableau, orientation })).layout;
    expect([l.paddingLeft(0), l.paddingRight(0), l.paddingTop(0), l.paddingBottom(0)]).toEqual([h, h, v, v]);
  });

  it('aligns cells by their style, else the column, else left, and places them vertically', () => {
    const t = table(
      requete({
        alignements: ['center', undefined as never],
        alignementsEntetes: [{ h: 'right', v: 'bottom', pad: 'compact' }, {}],
        alignementsCellules: [[{ v: 'top', pad: 'confort' }, { pad: 'confort' }]],
      }),
    );
    const [entete, premiere] = t.table.body as Noeud[][];
    expect(entete.map((c) => [c.alignment, c.margin])).toEqual([
      ['right', [0, 3, 0, 0]],
      ['left', undefined],
    ]);
    expect(premiere.map((c) => [c.alignment, c.margin])).toEqual([
      ['center', [0, 0, 0, 8]],
      ['left', [0, 4, 0, 4]],
    ]);
    expect(margeVerticale({ v: 'middle', pad: 'normal' })).toBeUndefined();
  });

  it('pads short rows and cuts long ones to the headings', () => {
    const corps = table(requete({ lignes: [['seul'], ['a', 'b', 'c']] })).table.body as Noeud[][];
    expect(corps.slice(1).map((l) => l.map((c) => c.text))).toEqual([
      ['seul', ''],
      ['a', 'b'],
    ]);
  });

  it('prints no table without headings, and no signature when not signable', () => {
    const c = contenu(requete({ entetes: [], signable: false }));
    expect(c.some((n) => n.table)).toBe(false);
    expect(c.some((n) => n.unbreakable)).toBe(false);
  });

  it('writes the header: name and lines on the left, logo only when shown, mentions, reference and date', () => {
    const structure: OrganisationSettings = {
      ...structureParDefaut(),
      niveaux: ['Studio A'],
      afficherLogo: true,
      logoDataUrl: PNG,
    };
    const entete = contenu(requete({ structure, reference: 'VEN-001' }))[1];
    expect(entete.columns[0].stack.map((n: Noeud) => n.text)).toEqual(['Mon Entreprise', 'Studio A']);
    expect(entete.columns[1]).toMatchObject({ width: 108, image: PNG, fit: [96, 54] });
    expect(entete.columns[2].stack.map((n: Noeud) => n.text)).toEqual([
      'République du Congo',
      'Devise : FCFA (XAF)',
      'Réf. : VEN-001',
      'Date : 13/12/2026',
    ]);
    const sansLogo = contenu(requete({ structure: { ...structure, logoDataUrl: undefined } }))[1];
    expect(sansLogo.columns[1].image).toBeUndefined();
    expect(contenu(requete())[3]).toMatchObject({
      text: 'ÉTAT — VENTES',
      fontSize: 13.5,
      bold: true,
      alignment: 'center',
    });
  });

  it.each([
    ['defaults', {}, ['Fait à Brazzaville, le 13/12/2026', 'Le Responsable', 'Signature et cachet']],
    [
      'empty city and function',
      { villeSignature: ' ', signataireFonction: '' },
      ['Fait à ________, le 13/12/2026', 'Le Responsable', 'Signature et cachet'],
    ],
    [
      'title and name',
      { signataireTitre: 'M.', signataireNom: 'Kaya' },
      ['Fait à Brazzaville, le 13/12/2026', 'Le Responsable', 'Signature et cachet', 'M. Kaya'],
    ],
    [
      'signature without seal',
      { apposerSignature: true, signatureDataUrl: PNG, apposerCachet: false, cachetDataUrl: PNG },
      ['Fait à Brazzaville, le 13/12/2026', 'Le Responsable', 'images', 'Signature importée'],
    ],
    [
      'flags on, nothing stored',
      { apposerSignature: true, apposerCachet: true },
      ['Fait à Brazzaville, le 13/12/2026', 'Le Responsable', 'Signature et cachet'],
    ],
  ] as const)('signature block: %s', (_, reglages, attendu) => {
    const stack = signature(requete({ structure: { ...structureParDefaut(), ...reglages } }))!;
    expect(textes(stack)).toEqual(attendu);
  });

  it('places only the stored and applied pictures, at their sizes', () => {
    const structure = {
      ...structureParDefaut(),
      apposerSignature: true,
      signatureDataUrl: PNG,
      apposerCachet: true,
      cachetDataUrl: PNG,
    };
    const images = signature(requete({ structure }))!
      .find((n) => n.columns)!
      .columns.filter((c: Noeud) => c.image);
    expect(images.map((c: Noeud) => c.fit)).toEqual([
      [105, 64],
      [72, 72],
    ]);
    const seule = signature(requete({ structure: { ...structure, apposerSignature: false } }))!.find((n) => n.columns)!;
    expect(seule.columns.filter((c: Noeud) => c.image).map((c: Noeud) => c.fit)).toEqual([[72, 72]]);
  });
});
