import { createHash } from 'node:crypto';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from '@playwright/test';
import { construirePaquet } from '../bench/paquet';
import { test, expect } from './fixtures';

// The test adds its own bundle to the page as an inline script, which the
// page's content-security policy refuses: this context lets it through.
test.use({ bypassCSP: true });

// The test bundles interface/bridge as it is and adds it to the page served by
// the real host, so that the helpers themselves, called directly, make the
// round trip through window.vorelaHote in browser mode.
let pont = '';

test.beforeAll(async () => {
  pont = await construirePaquet('PontVorela', [['*', 'interface/bridge/index.ts']]);
  expect(pont).toContain('enregistrer_fichier_local');
});

async function ouvrirAvecPont(page: Page) {
  await page.goto('/');
  await page.addScriptTag({ content: pont });
  expect(await page.evaluate(() => (window as any).PontVorela.hotePresent())).toBe(true);
}

const dossier = (home: string) => join(home, 'Documents', 'VORELA Kadenzo');

test('a PDF saved by enregistrerFichier lands in Documents with its exact bytes', async ({ page, host }) => {
  await ouvrirAvecPont(page);
  const envoye = await page.evaluate(async () => {
    const P = (window as any).PontVorela;
    // PDF-like: a header, then every byte value.
    const entete = new TextEncoder().encode('%PDF-1.7\n%âãÏÓ\n');
    const octets = new Uint8Array(entete.length + 512);
    octets.set(entete);
    for (let i = 0; i < 512; i++) octets[entete.length + i] = i % 256;
    const resultat = await P.enregistrerFichier('fiche-vente n°12.pdf', 'application/pdf', P.octetsEnBase64(octets));
    return { resultat, octets: Array.from(octets) };
  });
  const chemin = join(dossier(host.home), 'fiche-vente n_12.pdf');
  expect(envoye.resultat).toEqual({ ok: true, chemin, message: 'Fichier enregistré dans : ' + chemin });
  expect(readFileSync(chemin)).toEqual(Buffer.from(envoye.octets));
});

test('a 5 MB payload and a multi-megabyte text arrive byte for byte', async ({ page, host }) => {
  await ouvrirAvecPont(page);
  const gros = await page.evaluate(async () => {
    const P = (window as any).PontVorela;
    const octets = new Uint8Array(5 * 1024 * 1024 + 3);
    for (let debut = 0; debut < octets.length; debut += 65536)
      crypto.getRandomValues(octets.subarray(debut, debut + 65536));
    const empreinte = Array.from(new Uint8Array(await crypto.subtle.digest('SHA-256', octets)), (b) =>
      b.toString(16).padStart(2, '0'),
    ).join('');
    const resultat = await P.enregistrerFichier('sauvegarde.vorela.json', 'application/json', P.octetsEnBase64(octets));
    return { resultat, empreinte, taille: octets.length };
  });
  const chemin = join(dossier(host.home), 'sauvegarde.vorela.json');
  expect(gros.resultat).toEqual({ ok: true, chemin, message: 'Fichier enregistré dans : ' + chemin });
  const ecrit = readFileSync(chemin);
  expect(ecrit.length).toBe(gros.taille);
  expect(createHash('sha256').update(ecrit).digest('hex')).toBe(gros.empreinte);

  const ligne = 'Vente;Beat « Kadenzo »;25 000 FCFA;é€🎵\r\n';
  const repetitions = 80_000;
  const texte = await page.evaluate(
    async ([l, n]) => {
      const P = (window as any).PontVorela;
      return P.enregistrerFichier('export ventes.csv', 'text/csv', P.texteEnBase64((l as string).repeat(n as number)));
    },
    [ligne, repetitions] as const,
  );
  expect(texte.ok).toBe(true);
  expect(readFileSync(texte.chemin, 'utf8')).toBe(ligne.repeat(repetitions));
});

test('a long text argument is sent in slices that keep every character whole', async ({ page }) => {
  await page.goto('/');
  const r = await page.evaluate(async () => {
    // Surrogate pairs straddling the slices' edges (every 256 Ki code units).
    const tranche = 256 * 1024;
    let texte = '';
    for (let k = 1; k <= 3; k++) texte += 'é'.repeat(tranche * k - texte.length - 1) + '🎵';
    texte += '« fin »';
    const envoyes: Blob[] = [];
    const fetchOriginal = window.fetch;
    window.fetch = (adresse, options) => {
      const entetes = (options?.headers ?? {}) as Record<string, string>;
      if (entetes['X-Vorela-Texte'] && options?.body instanceof Blob) envoyes.push(options.body);
      return fetchOriginal(adresse, options);
    };
    // Refused by the host (not a snapshot); only what was sent matters here.
    await (window as any).vorelaHote.invokeTexte('maj_snapshot_wifi', {}, 'snapshotJson', texte).catch(() => null);
    window.fetch = fetchOriginal;
    return {
      egal: envoyes.length === 1 && (await envoyes[0].text()) === texte,
      taille: envoyes[0]?.size,
      attendue: new TextEncoder().encode(texte).length,
    };
  });
  expect(r).toEqual({ egal: true, taille: r.attendue, attendue: r.attendue });
});

test('a file saved in pieces crosses the bridge raw and arrives byte for byte', async ({ page, host }) => {
  await ouvrirAvecPont(page);
  const r = await page.evaluate(async () => {
    const P = (window as any).PontVorela;
    const morceaux = [0, 1, 2].map((k) => Uint8Array.from({ length: 300_000 + k }, (_, i) => (i * 31 + k) % 256));
    const progression: number[] = [];
    const resultat = await P.enregistrerFichierEnMorceaux(
      'kdz-sauvegarde-1.vorela.json',
      'application/json',
      morceaux,
      false,
      (n: number) => progression.push(n),
    );
    return {
      resultat,
      progression,
      octets: morceaux.flatMap((m) => Array.from(m)),
      brut: typeof (window as any).vorelaHote.invokeOctets,
    };
  });
  expect(r.brut).toBe('function');
  const chemin = join(dossier(host.home), 'kdz-sauvegarde-1.vorela.json');
  expect(r.resultat).toEqual({ ok: true, chemin, message: 'Fichier enregistré dans : ' + chemin });
  expect(r.progression).toEqual([300_000, 600_001, 900_003]);
  expect(readFileSync(chemin)).toEqual(Buffer.from(r.octets));
});

test('a refused payload is reported with the host text and writes nothing', async ({ page, host }) => {
  await ouvrirAvecPont(page);
  const resultat = await page.evaluate(() =>
    (window as any).PontVorela.enregistrerFichier('refus.pdf', 'application/pdf', 'JVBERi0x-LjcK'),
  );
  expect(resultat).toEqual({ ok: false, message: "Échec d'enregistrement Windows : Caractère base64 invalide" });
  expect(existsSync(join(dossier(host.home), 'refus.pdf'))).toBe(false);
});
