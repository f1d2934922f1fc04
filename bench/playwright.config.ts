import { defineConfig } from '@playwright/test';
import { chromiumArgs } from '../playwright.config';

// Benchmarks print figures; they never pass or fail on a timing.
export default defineConfig({
  testDir: '.',
  testMatch: '**/*.bench.ts',
  timeout: 600_000,
  workers: 1,
  reporter: [['line']],
  outputDir: '../build/bench-output',
  use: { browserName: 'chromium', launchOptions: { executablePath: '/usr/bin/chromium', args: chromiumArgs } },
});
