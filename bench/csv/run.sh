#!/usr/bin/env bash
# CSV figures in Chromium: export and import of 10,000 records of module 1.
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/env.sh
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
npx playwright test -c bench/playwright.config.ts bench/csv/ 2>&1 | grep -E '^[a-zA-Z].*: ' || true
