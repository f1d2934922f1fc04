// Regenerates interface/icones/ from the lucide-static package.
//
// Each interface icon name is mapped to one lucide icon. The icons are shown
// through <img>, where currentColor cannot follow the page, so the stroke (and
// the few filled dots) are fixed to the light-theme text colour; the dark theme
// inverts them in CSS.
// The per-file licence comment is dropped; lucide's licence file is copied
// once beside the icons as LICENSE-lucide.txt.
//
// Usage (from the repository root): node tools/artwork/icones.mjs
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const ici = dirname(fileURLToPath(import.meta.url));
const racine = resolve(ici, '..', '..');
// lucide-static is only needed here: it is installed on demand, at the version
// locked in tools/artwork/package-lock.json, never by the project's npm ci.
if (!existsSync(join(ici, 'node_modules', 'lucide-static', 'package.json'))) {
  execFileSync('npm', ['ci', '--no-audit', '--no-fund'], { cwd: ici, stdio: 'inherit' });
}
const require = createRequire(join(ici, 'package.json'));
const lucide = dirname(require.resolve('lucide-static/package.json'));
const cible = join(racine, 'interface', 'icones');

const COULEUR_TRAIT = '#111318';

/** Interface icon name → lucide icon name. */
export const ICONES = {
  accueil: 'house',
  aide: 'circle-question-mark',
  ajouter: 'plus',
  alerte: 'triangle-alert',
  annuler: 'circle-x',
  apercu: 'eye',
  archive: 'archive',
  balance: 'scale',
  banque: 'landmark',
  billet: 'banknote',
  'bouton-plus': 'circle-ellipsis',
  cadenas: 'lock',
  calendrier: 'calendar-days',
  camion: 'truck',
  carte: 'credit-card',
  categorie: 'tag',
  certificat: 'award',
  check: 'check',
  'chevron-bas': 'chevron-down',
  'chevron-droite': 'chevron-right',
  'chevron-gauche': 'chevron-left',
  cle: 'key-round',
  client: 'user',
  cloche: 'bell',
  'code-qr': 'qr-code',
  colis: 'package',
  compte: 'circle-user',
  copier: 'copy',
  corbeille: 'trash-2',
  crayon: 'pencil',
  dashboard: 'layout-dashboard',
  deconnexion: 'log-out',
  diplome: 'graduation-cap',
  document: 'file-text',
  dossier: 'folder',
  entrepot: 'warehouse',
  equipe: 'users',
  exporter: 'download',
  facture: 'receipt',
  fermer: 'x',
  filtre: 'funnel',
  formation: 'book-open-check',
  horloge: 'clock',
  importer: 'upload',
  imprimer: 'printer',
  info: 'info',
  inventaire: 'clipboard-list',
  journal: 'scroll-text',
  licence: 'file-badge',
  liste: 'list',
  menu: 'menu',
  'mode-clair': 'sun',
  'mode-sombre': 'moon',
  paiement: 'wallet',
  parametres: 'settings',
  partage: 'share-2',
  recherche: 'search',
};

/** Turns one lucide file into the compact, fixed-colour form used here. */
export function compacterIcone(source, nomLucide) {
  const texte = source
    .replace(/<!--[\s\S]*?-->/g, '')
    .replace(/\s+class="[^"]*"/, '')
    .replace(/\s+/g, ' ')
    .replace(/\s*\/>/g, '/>')
    .replace(/\s*>\s*/g, '>')
    .replace(/\s*</g, '<')
    .trim();
  if (!texte.startsWith('<svg ') || !texte.endsWith('</svg>')) {
    throw new Error(`Icône lucide inattendue : ${nomLucide}`);
  }
  if (!texte.includes('stroke="currentColor"')) {
    throw new Error(`Icône lucide sans trait currentColor : ${nomLucide}`);
  }
  return texte.replaceAll('"currentColor"', `"${COULEUR_TRAIT}"`) + '\n';
}

function main() {
  const dossierIcones = join(lucide, 'icons');
  mkdirSync(cible, { recursive: true });
  for (const fichier of readdirSync(cible)) rmSync(join(cible, fichier), { recursive: true });

  let total = 0;
  for (const [nom, nomLucide] of Object.entries(ICONES)) {
    const source = readFileSync(join(dossierIcones, `${nomLucide}.svg`), 'utf8');
    const svg = compacterIcone(source, nomLucide);
    writeFileSync(join(cible, `${nom}.svg`), svg);
    total += Buffer.byteLength(svg);
  }

  writeFileSync(join(cible, 'LICENSE-lucide.txt'), readFileSync(join(lucide, 'LICENSE')));
  console.log(`${Object.keys(ICONES).length} icônes écrites dans ${cible} (${total} octets).`);
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) main();
