#!/usr/bin/env bash
# Builds, then prints every benchmark figure ("label: value" lines).
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/env.sh
tools/setup.sh wrk nginx-light curl
. tools/env.sh # setup may have installed a Node.js into the checkout
tools/build.sh
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1

echo "== packaged interface"
build/vorela_bench_pack

echo "== start-up"
npx playwright test -c bench/playwright.config.ts bench/startup.bench.ts 2>&1 | grep -E '^[a-zA-Z].*: ' || true
for extra in bench/*/run.sh; do
  [ -x "$extra" ] || continue
  echo "== $(basename "$(dirname "$extra")")"
  "$extra" "$PWD/build"
done

echo "== goals"
node bench/objectifs.mjs
