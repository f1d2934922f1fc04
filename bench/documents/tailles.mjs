// Sizes of the built interface (dist/), each file compressed as the host
// packs it (brotli, quality 11): the whole, the start-up chunk that
// index.html loads, and the chunks fetched later (the PDF engine).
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
figure('start-up chunk ' + entree.replace(/-[\w-]+\.js$/, '.js') + ', raw / compressed bytes', `${readFileSync(join(dist, entree)).length} / ${brotli(readFileSync(join(dist, entree)))}`);
for (const f of tous.filter((f) => f.endsWith('.js') && !f.endsWith(entree))) {
  const nom = f.slice(dist.length).replace(/-[\w-]+\.js$/, '.js');
  figure('later chunk ' + nom + ', raw / compressed bytes', `${readFileSync(f).length} / ${brotli(readFileSync(f))}`);
}
// Measured on main before the documents were added (commit e049306).
figure('before documents: whole interface compressed bytes', 72920);
figure('before documents: start-up chunk raw / compressed bytes', '157734 / 45486');
