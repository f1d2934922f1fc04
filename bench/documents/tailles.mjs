// Sizes of the built interface (dist/), each file compressed as the host
// packs it (brotli, quality 11): the whole, the start-up chunk that
// index.html loads with its preloaded chunks, and the chunks fetched later
// (each screen not shown at start, the PDF engine).
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, constants } from 'node:zlib';

const dist = new URL('../../dist/', import.meta.url).pathname;
const brotli = (octets) => brotliCompressSync(octets, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;

function fichiers(dossier) {
  return readdirSync(dossier).flatMap((nom) => {
    const chemin = join(dossier, nom);
    return statSync(chemin).isDirectory() ? fichiers(chemin) : [chemin];
  });
}

const tous = fichiers(dist);
const total = tous.reduce((s, f) => s + brotli(readFileSync(f)), 0);
const index = readFileSync(join(dist, 'index.html'), 'utf8');
const entree = /<script type="module"[^>]*src="\/([^"]+)"/.exec(index)[1];
const figure = (libelle, valeur) => console.log(`${libelle}: ${valeur}`);

figure('whole interface, compressed bytes (reference 1454913, half 727456)', total);
// What the page fetches before its first screen: the entry script and the
// chunks that index.html preloads with it (each packed on its own).
const demarrage = [
  entree,
  ...[...index.matchAll(/<link rel="modulepreload"[^>]*href="\/([^"]+\.js)"/g)].map((m) => m[1]),
];
const octets = demarrage.map((f) => readFileSync(join(dist, f)));
figure(
  `start-up chunk (entry and ${demarrage.length - 1} preloaded chunks), raw / compressed bytes (goal ≤ 60000 compressed; reference before documents 157734 / 45486, landed main 335536 / 92544)`,
  `${octets.reduce((s, o) => s + o.length, 0)} / ${octets.reduce((s, o) => s + brotli(o), 0)}`,
);
for (const f of tous.filter((f) => f.endsWith('.js') && !demarrage.some((d) => f.endsWith(d)))) {
  const nom = f.slice(dist.length).replace(/-[\w-]+\.js$/, '.js');
  figure('later chunk ' + nom + ', raw / compressed bytes', `${readFileSync(f).length} / ${brotli(readFileSync(f))}`);
}
// Measured on main before the documents were added (commit e049306).
figure('before documents: whole interface compressed bytes', 72920);
figure('before documents: start-up chunk raw / compressed bytes', '157734 / 45486');
