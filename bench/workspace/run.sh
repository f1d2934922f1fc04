#!/usr/bin/env bash
# Module workspace figures: builds the bench page, then measures in Chromium.
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/env.sh
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
npx vite build --config bench/workspace/vite.config.ts >/dev/null
npx playwright test -c bench/playwright.config.ts bench/workspace/liste.bench.ts 2>&1 | grep -E '^[a-zA-Z].*: ' || true
