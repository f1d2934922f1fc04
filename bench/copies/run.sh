#!/usr/bin/env bash
# Automatic-copy figures in Chromium: copy time, the page's longest task while it runs, restore time, for 10,000 and 50,000 records.
set -euo pipefail
cd "$(dirname "$0")/../.."
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
npx playwright test -c bench/playwright.config.ts bench/copies/ 2>&1 | grep -E '^[a-zA-Z].*: ' || true
