import { describe, expect, it } from 'vitest';
import { structureParDefaut } from '../store';
import { echapperHtml, pageImprimable } from './imprimable';
import type { DocumentRequest } from './types';

const PNG = 'data:image/png;base64,iVBORw0KGgo=';

function requete(extra: Partial<DocumentRequest> = {}): DocumentRequest {
  return {
    titre: 'Licence <b>beat</b> & co',
    dateDocument: '13/12/2026',
    structure: { ...structureParDefaut(), nomOrganisme: 'Studio "Kaya" <3' },
    entetes: ['N°', 'Montant'],
    lignes: [['<script>alert(1)</script>', '435 000 FCFA']],
    signable: true,
    ...extra,
  };
}

describe('echapperHtml', () => {
  it.each([
    ['a & b', 'a &amp; b'],
    ['<b>"x"</b>', '&lt;b&gt;&quot;x&quot;&lt;/b&gt;'],
    ["l'été", "l'été"],
    ['&amp;', '&amp;amp;'],
    [undefined, ''],
    [null, ''],
    [12, '12'],
  ])('%s → %s', (entree, sortie) => {
    expect(echapperHtml(entree)).toBe(sortie);
  });
});

describe('pageImprimable', () => {
  it('escapes every inserted text', () => {
    const html = pageImprimable(requete());
    expect(html).toContain('<title>Licence &lt;b&gt;beat&lt;/b&gt; &amp; co</title>');
    expect(html).toContain('<h1>Licence &lt;b&gt;beat&lt;/b&gt; &amp; co</h1>');
    expect(html).toContain('Studio &quot;Kaya&quot; &lt;3');
    expect(html).not.toContain('<script>');
  });

  it.each([
    [
      'portrait',
      'size: A4 portrait; margin: 12mm',
      '@bottom-right { content: "A4 Portrait · Page " counter(page) " / " counter(pages)',
      'font-size: 12px',
    ],
    [
      'landscape',
      'size: A4 landscape; margin: 10mm',
      '@bottom-right { content: "A4 Paysage · Page " counter(page) " / " counter(pages)',
      'font-size: 11px',
    ],
  ] as const)('%s page rules and footer', (orientation, page, pied, taille) => {
    const html = pageImprimable(requete({ orientation }));
    expect(html).toContain('@page { ' + page + '; }');
    expect(html).toContain(pied);
    expect(html).toMatch(new RegExp('table \\{[^}]*' + taille));
  });

  it('places pictures only when applied, and never an address that is not a picture data URL', () => {
    const structure = {
      ...structureParDefaut(),
      afficherLogo: true,
      logoDataUrl: PNG,
      apposerCachet: true,
      cachetDataUrl: 'javascript:alert(1)',
    };
    const html = pageImprimable(requete({ structure }));
    expect(html).toContain(`<img src="${PNG}" alt="Logo"`);
    expect(html).not.toContain('javascript:');
    expect(html).toContain('Signature importée');
    expect(pageImprimable(requete())).toContain('Signature et cachet');
    expect(pageImprimable(requete({ signable: false }))).not.toContain('Fait à');
  });

  it('writes the totals row in bold and the cell alignments', () => {
    const html = pageImprimable(
      requete({
        ligneTotaux: ['TOTAL (2)', '870 000 FCFA'],
        alignements: ['center', 'right'],
        densiteTableau: 'compact',
      }),
    );
    expect(html).toContain(
      '<tr class="totaux"><td style="text-align:center;vertical-align:middle;padding:6px 9px"><b>TOTAL (2)</b></td>',
    );
    expect(html).toContain(
      '<td class="insecable" style="text-align:right;vertical-align:middle;padding:6px 9px">435 000 FCFA</td>',
    );
    expect(html).toContain(
      '<td class="insecable" style="text-align:right;vertical-align:middle;padding:6px 9px"><b>870 000 FCFA</b></td>',
    );
  });

  it.each([
    ['437 875 000 FCFA', true],
    ['4 250 000 000 FCFA', true],
    ['-5 000 FCFA', true],
    ['31/12/2026', true],
    ['VEN-2026-0042', true],
    ['KDZ-LIC-001', true],
    ['Papa Wɛmba Jr', false],
    ['Ré♭ majeur — é́ ɔ́', false],
    ['Acompte reçu — En mix', false],
  ])('keeps %j on one line: %s', (valeur, insecable) => {
    const html = pageImprimable(requete({ lignes: [['x', valeur]] }));
    expect(html.includes('<td class="insecable" ') && html.includes('>' + valeur + '</td>')).toBe(insecable);
  });

  it("prints the list report's period, filter and search under the title, escaped", () => {
    const html = pageImprimable(requete({ sousTitre: 'Période : novembre 2026 · Recherche : « <b>Koffi</b> »' }));
    expect(html).toContain(
      '<p class="sous-titre">Période : novembre 2026 · Recherche : « &lt;b&gt;Koffi&lt;/b&gt; »</p>',
    );
    expect(pageImprimable(requete())).not.toContain('class="sous-titre"');
  });
});
