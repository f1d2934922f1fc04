// Draws the publisher's pictures printed on certificates and shown on the
// about screen: the signatory's signature (a stylised handwritten stroke) and
// the round seal ("VORELA" and "OFFICIEL" around the equaliser mark), then
// renders the PNG copies that the PDF engine embeds, with the header logo.
//
// Letters of the seal are placed one by one (position and rotation computed
// here) rather than along a text path, so that every SVG renderer draws them
// the same way. Rasterising needs Debian's rsvg-convert (librsvg2-bin),
// pngquant and optipng.
//
// Usage (from the repository root): node tools/artwork/editeur.mjs
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const racine = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
const dossierSvg = join(racine, 'interface', 'medias', 'editeur');
const dossierPng = join(racine, 'interface', 'training', 'images');

const ACCENT = '#1D3F91';
const OR = '#E8A808';
const ENCRE = '#1B2F6B';
const POLICE = "font-family=\"'DejaVu Sans', Inter, 'Segoe UI', Arial, sans-serif\"";

const r2 = (v) => Math.round(v * 100) / 100;

/**
 * Letters of `mot` spread over an arc of the circle (cx, cy, rayon) centred on
 * `milieu` degrees (0 = top, clockwise), `pas` degrees apart. On the top arc
 * the letters stand outward; on the bottom arc they stand inward, so both
 * words read left to right.
 */
function lettresEnArc(mot, { cx, cy, rayon, milieu, pas, taille, haut }) {
  const lettres = [...mot];
  const depart = milieu - (pas * (lettres.length - 1)) / 2;
  return lettres
    .map((c, i) => {
      // Bottom words run right to left in angle so that they read left to right.
      const angle = haut ? depart + pas * i : milieu + (pas * (lettres.length - 1)) / 2 - pas * i;
      const rad = (angle * Math.PI) / 180;
      const x = cx + rayon * Math.sin(rad);
      const y = cy - rayon * Math.cos(rad);
      const rotation = haut ? angle : angle - 180;
      return (
        `<text x="${r2(x)}" y="${r2(y)}" transform="rotate(${r2(rotation)} ${r2(x)} ${r2(y)})" ` +
        `text-anchor="middle" dominant-baseline="central" ${POLICE} font-size="${taille}" font-weight="700" ` +
        `fill="${ACCENT}">${c}</text>`
      );
    })
    .join('');
}

/** A five-pointed star centred on (cx, cy). */
function etoile(cx, cy, rExt, couleur) {
  const rInt = rExt * 0.42;
  const points = [];
  for (let i = 0; i < 10; i++) {
    const a = (Math.PI / 5) * i - Math.PI / 2;
    const r = i % 2 === 0 ? rExt : rInt;
    points.push(`${r2(cx + r * Math.cos(a))},${r2(cy + r * Math.sin(a))}`);
  }
  return `<polygon points="${points.join(' ')}" fill="${couleur}"/>`;
}

export function svgSceau() {
  const c = 100;
  const barres = [
    { x: 76, h: 30, couleur: ACCENT },
    { x: 91, h: 50, couleur: OR },
    { x: 106, h: 40, couleur: ACCENT },
    { x: 121, h: 20, couleur: ACCENT },
  ]
    .map(
      ({ x, h, couleur }) => `<rect x="${x - 4}" y="${c - h / 2}" width="9" height="${h}" rx="4.5" fill="${couleur}"/>`,
    )
    .join('');
  return (
    '<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200" viewBox="0 0 200 200">' +
    '<title>Sceau officiel VORELA</title>' +
    `<circle cx="${c}" cy="${c}" r="96" fill="#FFFFFF" fill-opacity="0.9" stroke="${ACCENT}" stroke-width="4"/>` +
    `<circle cx="${c}" cy="${c}" r="89" fill="none" stroke="${OR}" stroke-width="1.6"/>` +
    `<circle cx="${c}" cy="${c}" r="64" fill="none" stroke="${ACCENT}" stroke-width="2"/>` +
    `<circle cx="${c}" cy="${c}" r="59" fill="none" stroke="${OR}" stroke-width="1" stroke-dasharray="2 3"/>` +
    lettresEnArc('VORELA', { cx: c, cy: c, rayon: 76, milieu: 0, pas: 19, taille: 19, haut: true }) +
    lettresEnArc('OFFICIEL', { cx: c, cy: c, rayon: 76, milieu: 180, pas: 15, taille: 15, haut: false }) +
    etoile(c - 76, c, 7, OR) +
    etoile(c + 76, c, 7, OR) +
    barres +
    etoile(c, c - 44, 6, OR) +
    etoile(c, c + 44, 6, OR) +
    '</svg>\n'
  );
}

/**
 * The signature: a capital A with its loop, a flowing "Makosso" made of
 * connected arches, and a swash underline crossing back under the name.
 */
export function svgSignature() {
  const traits = [
    // Capital A: up-stroke, down-stroke and a looping crossbar that leads on.
    'M14 88 C24 62 34 30 46 16 C50 12 53 14 52 22 C50 42 48 66 50 90',
    'M24 64 C34 58 52 56 70 60 C80 62 82 70 74 74 C66 78 62 70 70 64',
    // "Makosso": arches, loops and a final rising tail.
    'M70 64 C76 50 82 46 84 58 C85 70 86 74 88 70 C92 56 98 48 100 60 C101 70 102 74 106 70 ' +
      'C110 62 114 58 120 60 C126 62 124 74 116 74 C110 74 112 64 122 66 C128 68 130 72 136 66 ' +
      'C140 40 146 30 148 38 C150 48 144 66 140 74 C146 62 152 60 156 66 C160 72 162 74 168 68 ' +
      'C172 62 180 60 182 66 C184 72 176 76 172 72 C176 78 186 74 192 66 C198 60 204 62 200 70 ' +
      'C196 78 190 74 196 68 C204 62 210 62 214 70 C218 78 210 80 208 74 C212 66 222 62 230 64 ' +
      'C238 66 236 76 228 76 C222 76 224 66 234 64 C244 62 252 54 262 40',
    // Swash underline.
    'M30 100 C90 92 170 88 250 86 C262 86 266 90 254 94 C220 104 150 106 118 100',
  ];
  return (
    '<svg xmlns="http://www.w3.org/2000/svg" width="280" height="120" viewBox="0 0 280 120">' +
    '<title>Signature du signataire VORELA</title>' +
    `<g fill="none" stroke="${ENCRE}" stroke-linecap="round" stroke-linejoin="round">` +
    traits.map((d, i) => `<path d="${d}" stroke-width="${i === traits.length - 1 ? 2.2 : 3}"/>`).join('') +
    '</g></svg>\n'
  );
}

/**
 * The header logo for printed titles: the mark, then the product name in
 * DejaVu Sans at sizes that fit without textLength (which rsvg-convert does
 * not apply), so the rasterised name is never cut.
 */
export function svgLogoTitre() {
  const barres = [
    { x: 10, h: 24, couleur: '#FFFFFF' },
    { x: 22, h: 40, couleur: OR },
    { x: 34, h: 32, couleur: '#FFFFFF' },
    { x: 46, h: 16, couleur: '#FFFFFF' },
  ]
    .map(({ x, h, couleur }) => `<rect x="${x}" y="${32 - h / 2}" width="8" height="${h}" rx="4" fill="${couleur}"/>`)
    .join('');
  const police = 'font-family="\'DejaVu Sans\', Arial, sans-serif" font-size="27"';
  return (
    '<svg xmlns="http://www.w3.org/2000/svg" width="340" height="64" viewBox="0 0 340 64">' +
    '<title>VORELA Kadenzo</title>' +
    `<rect width="64" height="64" rx="14" fill="${ACCENT}"/>${barres}` +
    `<text x="76" y="42" ${police} font-weight="700" fill="${ACCENT}">VORELA</text>` +
    `<text x="210" y="42" ${police} font-weight="400" fill="#111318">Kadenzo</text>` +
    '</svg>\n'
  );
}

function lancer(commande, args) {
  const r = spawnSync(commande, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  if (r.error) throw new Error(`${commande} introuvable ou impossible à lancer : ${r.error.message}`);
  if (r.status !== 0 && !(commande === 'pngquant' && (r.status === 98 || r.status === 99))) {
    throw new Error(`${commande} a échoué (${r.status}) : ${r.stderr.toString()}`);
  }
}

/** Renders an SVG file `largeur` pixels wide (height from its ratio), then shrinks it. */
function rendrePng(fichierSvg, largeur, sortie) {
  lancer('rsvg-convert', ['-w', String(largeur), '-o', sortie, fichierSvg]);
  lancer('pngquant', [
    '--force',
    '--skip-if-larger',
    '--strip',
    '--quality=80-98',
    '--speed',
    '1',
    '--ext',
    '.png',
    sortie,
  ]);
  lancer('optipng', ['-quiet', '-o7', '-strip', 'all', sortie]);
}

function main() {
  mkdirSync(dossierSvg, { recursive: true });
  mkdirSync(dossierPng, { recursive: true });
  const sceau = join(dossierSvg, 'sceau.svg');
  const signature = join(dossierSvg, 'signature.svg');
  writeFileSync(sceau, svgSceau());
  writeFileSync(signature, svgSignature());
  // About three pixels per point at their printed sizes (94 pt, 118 pt, 120 pt).
  rendrePng(sceau, 300, join(dossierPng, 'sceau.png'));
  rendrePng(signature, 380, join(dossierPng, 'signature.png'));
  const logo = join(mkdtempSync(join(tmpdir(), 'vorela-logo-')), 'logo.svg');
  writeFileSync(logo, svgLogoTitre());
  rendrePng(logo, 400, join(dossierPng, 'logo.png'));
  rmSync(dirname(logo), { recursive: true, force: true });
  console.log('Signature, sceau et images des titres écrits.');
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) main();
