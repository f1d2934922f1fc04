#!/usr/bin/env bash
# Sharing figures in Chromium: the hash of an insecure page against WebCrypto,
# the main device's cycle with 10,000 records, a collaborator's save to visible.
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/env.sh
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
npx playwright test -c bench/playwright.config.ts bench/sharing/ 2>&1 | grep -E '^[a-zA-Z].*: ' || true
