import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { definitionCertificat } from './certificat';
import type { CertificateRequest } from './quiz';

const images = {
  logo: 'data:image/png;base64,TE9HTw==',
  signature: 'data:image/png;base64,U0lH',
  sceau: 'data:image/png;base64,U0NFQVU=',
};
const certificat: CertificateRequest = {
  typeTitre: 'certificat',
  apprenant: 'Awa Mbemba',
  moduleNom: 'Sessions studio',
  note: 16,
  reference: 'CERT-KDZ-MODULE3-7194',
  dateReussite: '01/12/2026',
  dateDelivrance: '02/12/2026',
};
const diplome: CertificateRequest = {
  typeTitre: 'diplome',
  apprenant: 'Awa Mbemba',
  reference: 'DIPL-KDZ-0042',
  dateReussite: '12/12/2026',
  dateDelivrance: '12/12/2026',
};

/** Every text of a definition, in document order. */
function textes(noeud: unknown): string[] {
  if (typeof noeud === 'string') return [noeud];
  if (Array.isArray(noeud)) return noeud.flatMap(textes);
  if (noeud && typeof noeud === 'object') {
    const o = noeud as Record<string, unknown>;
    return [
      ...textes(o.text),
      ...textes(o.stack),
      ...textes(o.columns),
      ...textes(o.content),
      ...textes((o.table as any)?.body),
    ];
  }
  return [];
}

describe('definitionCertificat', () => {
  it('one A4 portrait page with the margins, the band and the texts of a certificate', () => {
    const d = definitionCertificat(certificat, images) as any;
    expect([d.pageSize, d.pageOrientation, d.pageMargins]).toEqual(['A4', 'portrait', [36, 32, 36, 40]]);
    expect(d.defaultStyle).toEqual({ font: 'Roboto', fontSize: 10, color: '#111318' });
    expect(d.content[0].canvas.map((r: any) => [r.w, r.h, r.color])).toEqual([
      [390, 8, '#1D3F91'],
      [133, 8, '#E8A808'],
    ]);
    const t = textes(d.content);
    for (const attendu of [
      'VORELA',
      'Réf. : CERT-KDZ-MODULE3-7194',
      'Réussite : 01/12/2026',
      'Délivré le : 02/12/2026',
      'CERTIFICAT OFFICIEL DE RÉUSSITE DE MODULE',
      'Décerné à',
      'Awa Mbemba',
      "VORELA certifie que Awa Mbemba a réussi avec succès le module « Sessions studio » de la formation officielle à l'utilisation de VORELA Kadenzo, avec la note vérifiée de 16/20 (seuil requis : 14/20).",
      'VORELA Kadenzo (v1.0.1)',
      'Module validé',
      'Sessions studio — Note 16/20',
      'Date de réussite / Date de délivrance',
      '01/12/2026 / 02/12/2026',
      'Fait à Brazzaville, le 02/12/2026',
      'POUR VORELA',
    ]) {
      expect(t).toContain(attendu);
    }
    expect(textes(d.footer(1, 1))[1]).toBe('Réf. CERT-KDZ-MODULE3-7194 · Page 1 / 1');
    expect(JSON.stringify(d.content)).toContain(images.sceau);
  });

  it('the diploma has its own title, statement and route', () => {
    const t = textes((definitionCertificat(diplome, images) as any).content);
    expect(t).toContain('DIPLÔME OFFICIEL VORELA DE FIN DE FORMATION');
    expect(t).toContain('Intégralité des 5 modules métier');
    expect(t).toContain(
      "VORELA certifie que Awa Mbemba a complété et réussi avec succès l'ensemble des 5 modules de la formation officielle à l'utilisation de l'application métier VORELA Kadenzo (v1.0.1).",
    );
    expect(t).not.toContain('Module validé');
  });
});

describe('the rendered title', () => {
  it('stays on one A4 page with the longest module name and a long learner name', async () => {
    const { rendrePdf } = await import('../documents');
    const { IMAGES_TITRE } = await import('./images');
    const octets = await rendrePdf(
      definitionCertificat(
        {
          ...certificat,
          apprenant: 'Marie-Christelle Nkounkou-Mabiala Tchicaya',
          moduleNom: "Ventes d'instrumentales, licences (MP3, WAV, Stems, Exclusivité) et livraisons",
        },
        IMAGES_TITRE,
      ),
    );
    const dossier = mkdtempSync(join(tmpdir(), 'vorela-titre-'));
    const chemin = join(dossier, 'titre.pdf');
    writeFileSync(chemin, octets);
    const info = execFileSync('pdfinfo', [chemin], { encoding: 'utf8' });
    expect(info).toMatch(/Pages:\s+1\n/);
    expect(info).toMatch(/A4/);
    const texte = execFileSync('pdftotext', ['-enc', 'UTF-8', chemin, '-'], { encoding: 'utf8' });
    expect(texte).toContain('Marie-Christelle Nkounkou-Mabiala Tchicaya');
    expect(texte).toContain('Page 1 / 1');
    // The three pictures are embedded.
    expect(
      execFileSync('pdfimages', ['-list', chemin], { encoding: 'utf8' }).trim().split('\n').length - 2,
    ).toBeGreaterThanOrEqual(3);
    rmSync(dossier, { recursive: true, force: true });
  });
});
