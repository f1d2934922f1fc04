// Draws the VORELA Kadenzo mark and header logo, and renders the PNG and ICO
// page icons from them.
//
// The mark is a rounded accent tile carrying four equaliser bars, the tallest
// one in gold. Rasterising needs Debian's rsvg-convert (librsvg2-bin), pngquant
// and optipng; the ICO file is assembled here from the 16 and 32 px PNGs.
//
// Usage (from the repository root): node tools/artwork/logos.mjs
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const racine = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
const dossierLogos = join(racine, 'interface', 'medias', 'logos');
const dossierPublic = join(racine, 'interface', 'public');

const ACCENT = '#1D3F91';
const OR = '#E8A808';
const BLANC = '#FFFFFF';
const TEXTE = '#111318';

/**
 * Bars of the mark on a 64-unit grid: left edge, height and colour. Every
 * edge falls on whole pixels at 32 px; at 16 px the left edges fall on half
 * pixels, so the 16 px rendering shifts the bars by half a pixel (see
 * `decalage`).
 */
const BARRES = [
  { x: 10, h: 24, couleur: BLANC },
  { x: 22, h: 40, couleur: OR },
  { x: 34, h: 32, couleur: BLANC },
  { x: 46, h: 16, couleur: BLANC },
];
const LARGEUR_BARRE = 8;

/** The mark's shapes on a 64 × 64 grid, without the <svg> wrapper. */
function formesMarque(decalage = 0) {
  const barres = BARRES.map(
    ({ x, h, couleur }) =>
      `<rect x="${x + decalage}" y="${32 - h / 2}" width="${LARGEUR_BARRE}" height="${h}" rx="${LARGEUR_BARRE / 2}" fill="${couleur}"/>`,
  ).join('');
  return `<rect width="64" height="64" rx="14" fill="${ACCENT}"/>${barres}`;
}

/** The square mark; `decalage` moves the bars sideways (grid units). */
export function svgMarque(decalage = 0) {
  return (
    '<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">' +
    '<title>VORELA Kadenzo</title>' +
    formesMarque(decalage) +
    '</svg>\n'
  );
}

/**
 * The wide header logo: the mark, then the product name. The text uses the
 * system sans-serif fonts; textLength keeps its width the same whichever font
 * draws it, so nothing is cut at the edge of the picture.
 */
export function svgEntete() {
  const police =
    "font-family=\"Inter, 'Segoe UI', 'Helvetica Neue', Arial, 'Liberation Sans', sans-serif\" font-size=\"33\"";
  const texte = (x, longueur, graisse, couleur, mot) =>
    `<text x="${x}" y="44" textLength="${longueur}" lengthAdjust="spacingAndGlyphs" ${police} ` +
    `font-weight="${graisse}" fill="${couleur}">${mot}</text>`;
  return (
    '<svg xmlns="http://www.w3.org/2000/svg" width="368" height="64" viewBox="0 0 368 64">' +
    '<title>VORELA Kadenzo</title>' +
    formesMarque() +
    texte(78, 138, 800, ACCENT, 'VORELA') +
    texte(225, 138, 600, TEXTE, 'Kadenzo') +
    '</svg>\n'
  );
}

function lancer(commande, args) {
  const r = spawnSync(commande, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  if (r.error) throw new Error(`${commande} introuvable ou impossible à lancer : ${r.error.message}`);
  // pngquant answers 98/99 when it keeps the file as it is; that is not a failure.
  if (r.status !== 0 && !(commande === 'pngquant' && (r.status === 98 || r.status === 99))) {
    throw new Error(`${commande} a échoué (${r.status}) : ${r.stderr.toString()}`);
  }
}

/** Renders the SVG file to a square PNG of `cote` pixels, then shrinks it. */
function rendrePng(fichierSvg, cote, sortie) {
  lancer('rsvg-convert', ['-w', String(cote), '-h', String(cote), '-o', sortie, fichierSvg]);
  lancer('pngquant', [
    '--force',
    '--skip-if-larger',
    '--strip',
    '--quality=70-95',
    '--speed',
    '1',
    '--ext',
    '.png',
    sortie,
  ]);
  lancer('optipng', ['-quiet', '-o7', '-strip', 'all', sortie]);
}

/** An ICO file whose images are stored as PNG (accepted by Windows and browsers). */
export function assemblerIco(images) {
  const entete = Buffer.alloc(6 + 16 * images.length);
  entete.writeUInt16LE(0, 0);
  entete.writeUInt16LE(1, 2);
  entete.writeUInt16LE(images.length, 4);
  let decalage = entete.length;
  images.forEach(({ cote, png }, i) => {
    const e = 6 + 16 * i;
    entete.writeUInt8(cote >= 256 ? 0 : cote, e);
    entete.writeUInt8(cote >= 256 ? 0 : cote, e + 1);
    entete.writeUInt8(0, e + 2);
    entete.writeUInt8(0, e + 3);
    entete.writeUInt16LE(1, e + 4);
    entete.writeUInt16LE(32, e + 6);
    entete.writeUInt32LE(png.length, e + 8);
    entete.writeUInt32LE(decalage, e + 12);
    decalage += png.length;
  });
  return Buffer.concat([entete, ...images.map((i) => i.png)]);
}

function main() {
  mkdirSync(dossierLogos, { recursive: true });
  mkdirSync(dossierPublic, { recursive: true });

  const marque = svgMarque();
  writeFileSync(join(dossierLogos, 'favicon.svg'), marque);
  writeFileSync(join(dossierPublic, 'favicon.svg'), marque);
  writeFileSync(join(dossierLogos, 'logo-kadenzo-hdr.svg'), svgEntete());

  const travail = mkdtempSync(join(tmpdir(), 'vorela-artwork-'));
  try {
    const source = join(travail, 'marque.svg');
    const source16 = join(travail, 'marque-16.svg');
    writeFileSync(source, marque);
    writeFileSync(source16, svgMarque(-2));
    const pngs = [
      [join(dossierLogos, 'logo-kadenzo-512.png'), 512],
      [join(dossierPublic, 'favicon-16x16.png'), 16, source16],
      [join(dossierPublic, 'favicon-32x32.png'), 32],
      [join(dossierPublic, 'icon-192.png'), 192],
      [join(dossierPublic, 'icon-256.png'), 256],
      [join(dossierPublic, 'icon-512.png'), 512],
    ];
    for (const [sortie, cote, svg = source] of pngs) rendrePng(svg, cote, sortie);
    const ico = assemblerIco([
      { cote: 16, png: readFileSync(join(dossierPublic, 'favicon-16x16.png')) },
      { cote: 32, png: readFileSync(join(dossierPublic, 'favicon-32x32.png')) },
    ]);
    writeFileSync(join(dossierPublic, 'favicon.ico'), ico);
  } finally {
    rmSync(travail, { recursive: true, force: true });
  }
  console.log('Logos et icônes de page écrits.');
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) main();
