import { test, type Page } from '@playwright/test';
import { createServer, type Server } from 'node:http';
import { existsSync, readFileSync, statSync } from 'node:fs';
import { extname, join, normalize, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { figure, median } from '../figures';

// Module 1 with 10,000 records: time from a search keystroke, and from a
// sort click, to the list painted again. Run by bench/workspace/run.sh,
// which builds the page first.

const racine = resolve(fileURLToPath(new URL('../..', import.meta.url)));
// VORELA_BANC_PAGE: another build of the page (an earlier version, to compare in one run).
const page = process.env.VORELA_BANC_PAGE ?? join(racine, 'build', 'bench-workspace');
const TYPES: Record<string, string> = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.svg': 'image/svg+xml',
};

function servir(): Promise<{ url: string; serveur: Server }> {
  const serveur = createServer((req, res) => {
    const chemin = normalize(decodeURIComponent(new URL(req.url ?? '/', 'http://x').pathname)).replace(
      /^(\.\.[/\\])+/,
      '',
    );
    const candidats = [join(page, chemin), join(racine, 'interface', chemin)];
    const fichier = candidats.find((f) => existsSync(f) && statSync(f).isFile()) ?? join(page, 'index.html');
    res.writeHead(200, { 'content-type': TYPES[extname(fichier)] ?? 'application/octet-stream' });
    res.end(readFileSync(fichier));
  });
  return new Promise((ok) =>
    serveur.listen(0, '127.0.0.1', () => {
      const adresse = serveur.address() as { port: number };
      ok({ url: `http://127.0.0.1:${adresse.port}/`, serveur });
    }),
  );
}

// In the page: runs an action, then waits for the render it causes and the
// next frame to be painted. Returns the milliseconds and what the list shows.
// 'rien' changes nothing: the cost of a frame on this machine right now.
async function mesurer(p: Page, action: 'saisie' | 'tri' | 'rien', argument: string) {
  return p.evaluate(
    async ({ action, argument }) => {
      const peint = () =>
        new Promise<void>((ok) =>
          requestAnimationFrame(() => {
            const canal = new MessageChannel();
            canal.port1.onmessage = () => ok();
            canal.port2.postMessage(0);
          }),
        );
      await peint();
      const t0 = performance.now();
      if (action === 'saisie') {
        const champ = document.querySelector<HTMLInputElement>('input[type=search]')!;
        champ.value = argument;
        champ.dispatchEvent(
          new InputEvent('input', { bubbles: true, data: argument.slice(-1), inputType: 'insertText' }),
        );
      } else if (action === 'tri') {
        document.querySelector<HTMLElement>(`th[data-cle="${argument}"]`)!.click();
      }
      await peint();
      const ms = performance.now() - t0;
      const premiere = document.querySelector('tbody tr')?.textContent ?? '';
      return {
        ms,
        compte: document.querySelector('.vorela-ws-compte')?.textContent ?? '',
        lignes: document.querySelectorAll('tbody tr').length,
        premiere,
      };
    },
    { action, argument },
  );
}

test('module 1 list with 10,000 records', async ({ page: p }) => {
  const { url, serveur } = await servir();
  try {
    await p.setViewportSize({ width: 1280, height: 900 });
    await p.goto(url + '?n=10000');
    await p.waitForSelector('tbody tr');
    await p.waitForTimeout(1500); // searchable texts and sort keys are prepared after the first paint
    figure('rows rendered at first (of 10000)', await p.locator('tbody tr').count());

    const frappes: number[] = [];
    // Reference: frames that change nothing, taken between the keystrokes (a busy machine shows here first).
    const reference: number[] = [];
    const mots = ['e', 'ex', 'exc', 'excl', 'exclu', 'exclus', 'exclusi', 'exclusiv', 'exclusive'];
    for (let tour = 0; tour < 3; tour++) {
      for (const m of [...mots, ...[...mots].reverse().slice(1), '']) {
        frappes.push((await mesurer(p, 'saisie', m)).ms);
        reference.push((await mesurer(p, 'rien', '')).ms);
      }
    }
    const fin = await mesurer(p, 'saisie', 'zako');
    figure('search keystroke to painted list, 10000 records (ms, median)', median(frappes));
    figure('search keystroke to painted list, 10000 records (ms, worst; goal <= 100)', Math.max(...frappes));
    figure(
      'search keystrokes over 100 ms (of ' + frappes.length + '; goal 0)',
      frappes.filter((ms) => ms > 100).length,
    );
    figure('reference, frame changing nothing between keystrokes (ms, median)', median(reference));
    figure('reference, frame changing nothing between keystrokes (ms, worst)', Math.max(...reference));
    if (process.env.VORELA_BANC_DETAIL) console.log(frappes.map((ms) => ms.toFixed(0)).join(' '));
    figure('search "zako": ' + fin.compte, fin.ms);
    await mesurer(p, 'saisie', '');

    for (const [cle, nom] of [
      ['nom_artiste', 'text, French collation'],
      ['numero_contrat', 'text, 10000 distinct values'],
      ['date_vente', 'date'],
      ['montant_total', 'money'],
    ] as const) {
      const clics: number[] = [];
      for (let i = 0; i < 6; i++) clics.push((await mesurer(p, 'tri', cle)).ms);
      figure(`sort click to painted list, ${nom}, 10000 records (ms, median; goal <= 60)`, median(clics));
      figure(`sort click to painted list, ${nom}, 10000 records (ms, worst)`, Math.max(...clics));
    }
  } finally {
    serveur.close();
  }
});

// Scrolling as a wheel or a flick would, 200 px per frame, 400 frames: the
// time between frames.
async function intervallesDefilement(p: Page) {
  return p.evaluate(async () => {
    const intervalles: number[] = [];
    let avant = performance.now();
    for (let i = 0; i < 400; i++) {
      window.scrollBy(0, 200);
      const t = await new Promise<number>((ok) => requestAnimationFrame(ok));
      intervalles.push(t - avant);
      avant = t;
    }
    return { intervalles, y: window.scrollY, lignes: document.querySelectorAll('tbody tr').length };
  });
}

// Scrolling as a person does with a mouse wheel: real wheel input, one
// 100 px step every 1/60 s for 4 s, the pointer over the list; the time
// between the frames painted meanwhile.
async function intervallesMolette(p: Page) {
  const { width, height } = p.viewportSize()!;
  await p.mouse.move(width / 2, height * 0.6);
  await p.evaluate(() => {
    const w = window as any;
    w.__images = [];
    w.__enregistrer = true;
    const image = (t: number) => {
      w.__images.push(t);
      if (w.__enregistrer) requestAnimationFrame(image);
    };
    requestAnimationFrame(image);
  });
  const debut = Date.now();
  for (let i = 0; i < 240; i++) {
    await p.mouse.wheel(0, 100);
    const attente = debut + (i + 1) * (1000 / 60) - Date.now();
    if (attente > 0) await p.waitForTimeout(attente);
  }
  const images: number[] = await p.evaluate(() => {
    const w = window as any;
    w.__enregistrer = false;
    return w.__images;
  });
  return images.slice(1).map((t, i) => t - images[i]);
}

const centile99 = (valeurs: number[]) => [...valeurs].sort((a, b) => a - b)[Math.floor(valeurs.length * 0.99) - 1];

// Scrolling down the list: the time between frames while rows are drawn and
// removed, and the list's first paint.
async function defiler(p: Page, url: string, largeur: number, hauteur: number, nom: string) {
  await p.setViewportSize({ width: largeur, height: hauteur });
  await p.addInitScript(() => {
    const debut = performance.now();
    const obs = new MutationObserver(() => {
      if (!document.querySelector('tbody tr')) return;
      obs.disconnect();
      requestAnimationFrame(() => ((window as any).__premierePeinture = performance.now() - debut));
    });
    obs.observe(document, { childList: true, subtree: true });
  });
  await p.goto(url);
  await p.waitForSelector('tbody tr');
  await p.waitForFunction(() => (window as any).__premierePeinture !== undefined);
  figure(
    `${nom}: list first paint after start, 10000 records (ms)`,
    await p.evaluate(() => (window as any).__premierePeinture),
  );
  await p.waitForTimeout(1500);
  const r = await intervallesDefilement(p);
  figure(`${nom}: frame time while scrolling 80000 px (ms, median)`, median(r.intervalles));
  figure(`${nom}: frame time while scrolling (ms, 99th percentile)`, centile99(r.intervalles));
  figure(`${nom}: frame time while scrolling (ms, worst)`, Math.max(...r.intervalles));
  figure(`${nom}: rows in the page after scrolling to ${Math.round(r.y)} px`, r.lignes);
  await p.evaluate(() => window.scrollTo(0, 0));
  await p.waitForTimeout(500);
  const molette = await intervallesMolette(p);
  figure(`${nom}: frame time under wheel input, 100 px steps at 60 Hz (ms, 99th percentile)`, centile99(molette));
  figure(`${nom}: frame time under wheel input (ms, worst)`, Math.max(...molette));

  // Reference in the same conditions: a plain 3000-row table, all in the
  // page and changed by no script, scrolled the same way. What the machine
  // itself costs per frame (a busy machine shows here first).
  await p.setContent(
    '<table style="width:100%;border-collapse:collapse;font:14px sans-serif">' +
      Array.from(
        { length: 3000 },
        (_, i) =>
          `<tr><td style="border:1px solid #ccc;padding:10px">VEN-2026-${i}</td><td style="border:1px solid #ccc">Artiste ${i}</td>` +
          `<td style="border:1px solid #ccc;text-align:right">${i * 1000} FCFA</td><td><button>Ouvrir</button></td></tr>`,
      ).join('') +
      '</table>',
  );
  await p.waitForTimeout(500);
  const ref = await intervallesDefilement(p);
  figure(
    `${nom}: reference, static 3000-row table scrolled the same way (ms, 99th percentile)`,
    centile99(ref.intervalles),
  );
  await p.evaluate(() => window.scrollTo(0, 0));
  const refMolette = await intervallesMolette(p);
  figure(
    `${nom}: reference, static 3000-row table under the same wheel input (ms, 99th percentile)`,
    centile99(refMolette),
  );
  figure(
    `${nom}: wheel scrolling p99 / static reference (ratio, goal <= 2)`,
    (centile99(molette) / centile99(refMolette)).toFixed(2),
  );
}

test('scrolling module 1 with 10,000 records', async ({ browser }) => {
  const { url, serveur } = await servir();
  try {
    for (const [nom, l, h, suffixe] of [
      ['wide 1280 x 800', 1280, 800, ''],
      ['phone 360 x 740', 360, 740, '&telephone=1'],
    ] as const) {
      const contexte = await browser.newContext();
      await defiler(await contexte.newPage(), url + '?n=10000' + suffixe, l, h, nom);
      await contexte.close();
    }
  } finally {
    serveur.close();
  }
});
