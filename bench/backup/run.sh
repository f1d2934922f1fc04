#!/usr/bin/env bash
# Backup figures in Chromium: export and restore times and the page's peak memory for 10,000 and 50,000 records.
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/env.sh
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
npx playwright test -c bench/playwright.config.ts bench/backup/ 2>&1 | grep -E '^[a-zA-Z].*: ' || true
