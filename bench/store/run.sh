#!/usr/bin/env bash
# Store figures in Chromium: saves per second and journal verification time.
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/env.sh
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
npx playwright test -c bench/playwright.config.ts bench/store/ 2>&1 | grep -E '^[a-zA-Z].*: ' || true
