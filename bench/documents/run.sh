#!/usr/bin/env bash
# Document figures: packaged sizes of the interface and its chunks, and in
# Chromium the time from a click to the saved PDF of a 500-row landscape list.
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/env.sh
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
node bench/documents/tailles.mjs
node bench/documents/cpu.mjs
npx playwright test -c bench/playwright.config.ts bench/documents/ 2>&1 | grep -E '^[a-zA-Z].*: ' || true
