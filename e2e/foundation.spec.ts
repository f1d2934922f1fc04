import { test, expect } from './fixtures';

test('the page mounts the interface in place of the loading line', async ({ page }) => {
  const response = await page.goto('/');
  expect(response?.status()).toBe(200);
  await expect(page).toHaveTitle('VORELA Kadenzo — Application hors ligne VORELA');
  await expect(page.locator('html')).toHaveAttribute('lang', 'fr');
  await expect(page.locator('html')).toHaveAttribute('data-theme', 'clair');
  await expect(page.locator('meta[name="theme-color"]')).toHaveAttribute('content', '#1D3F91');
  await expect(page.locator('[data-vorela-racine]')).toBeVisible();
  await expect(page.getByText('Chargement de VORELA Kadenzo...')).toHaveCount(0);
});

test('unknown paths answer the page itself', async ({ request }) => {
  for (const path of ['/', '/assets/absent.js']) {
    const r = await request.get(path);
    expect(r.status()).toBe(200);
    expect(await r.text()).toContain('Chargement de VORELA Kadenzo...');
  }
  const icon = await request.get('/icones/accueil.svg');
  expect(icon.headers()['content-type']).toBe('image/svg+xml');
});

test('the bridge reaches the host and rejects unknown commands', async ({ page }) => {
  await page.goto('/');
  const message = await page.evaluate(async () => {
    try {
      await (window as any).vorelaHote.invoke('commande_absente', { a: 1 });
      return 'résolu';
    } catch (e) {
      return (e as Error).message;
    }
  });
  expect(message).toBe('Commande inconnue : commande_absente');
});

test('bridge calls without the page token are refused', async ({ page, host }) => {
  await page.goto('/');
  const status = await page.evaluate(async () => {
    const r = await fetch('/__hote/invoke', {
      method: 'POST',
      headers: { 'X-Vorela-Jeton': 'faux', 'X-Vorela-Commande': 'lire_source_appareil' },
      body: '{}',
    });
    return r.status;
  });
  expect(status).toBe(403);
  expect(host.output()).toContain('Interface : ');
});

test('the bridge carries 64 MiB of arguments', async ({ page }) => {
  await page.goto('/');
  const message = await page.evaluate(async () => {
    try {
      await (window as any).vorelaHote.invoke('commande_absente', { x: 'A'.repeat(64 * 1024 * 1024) });
      return 'résolu';
    } catch (e) {
      return (e as Error).message;
    }
  });
  expect(message).toBe('Commande inconnue : commande_absente');
});

test('browser mode writes no file of its own', async ({ page }) => {
  const { startHost, stopHost } = await import('./fixtures');
  const { readdirSync } = await import('node:fs');
  const host = await startHost();
  try {
    await page.context().addCookies([host.cle]);
    await page.goto(host.url);
    await expect(page.locator('[data-vorela-racine]')).toBeVisible();
    expect(readdirSync(host.home)).toEqual([]);
  } finally {
    await stopHost(host);
  }
});

test('without the launch cookie the page says to start the program and the bridge refuses', async ({
  browser,
  host,
}) => {
  const ailleurs = await browser.newContext({ storageState: { cookies: [], origins: [] } });
  const page = await ailleurs.newPage();
  expect((await page.goto(host.url))?.status()).toBe(403);
  await expect(page.getByText(/démarrez VORELA Kadenzo/)).toBeVisible();
  const status = await page.evaluate(async () => {
    const r = await fetch('/__hote/invoke', {
      method: 'POST',
      headers: { 'X-Vorela-Commande': 'lire_source_appareil' },
      body: '{}',
    });
    return r.status;
  });
  expect(status).toBe(403);
  // The address the program printed was spent when it was opened: it opens nothing more.
  expect((await page.goto(host.lancement))?.status()).toBe(403);
  await ailleurs.close();
});
