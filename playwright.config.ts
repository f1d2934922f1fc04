import { defineConfig } from '@playwright/test';

// Debian's Chromium only: Playwright never downloads a browser of its own.
export const chromiumArgs = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
  '--disable-quic',
];

export default defineConfig({
  testDir: 'e2e',
  // Generous: the first start derives keys and builds stores, and the machine may be busy.
  timeout: 120_000,
  fullyParallel: false,
  workers: 2,
  retries: 0,
  reporter: [['list']],
  outputDir: 'build/e2e-output',
  use: {
    browserName: 'chromium',
    launchOptions: { executablePath: '/usr/bin/chromium', args: chromiumArgs },
    locale: 'fr-FR',
    timezoneId: 'Africa/Brazzaville',
  },
});
