#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test layer: host units and
# loopback tests (ctest), interface logic (vitest), and the end-to-end suite
# against the real program (Playwright with Debian's chromium). Ends with one
# summary line per layer and a total.
set -uo pipefail
cd "$(dirname "$0")"
tools/setup.sh || exit 1
tools/build.sh || { echo "build: 0 passed, 1 failed"; exit 1; }
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
mkdir -p build/reports

echo "== ctest"
ctest --test-dir build --output-on-failure -j2 2>&1 | tee build/reports/ctest.txt
ctest_line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' build/reports/ctest.txt | tail -1)
ctest_failed=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$ctest_line")
ctest_total=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\2/' <<<"$ctest_line")
[ -n "$ctest_line" ] || { ctest_failed=1; ctest_total=1; }

echo "== vitest"
npx vitest run --reporter=default --reporter=json --outputFile=build/reports/vitest.json
node -e '
  const r = require("./build/reports/vitest.json");
  require("fs").writeFileSync("build/reports/vitest.counts", `${r.numPassedTests} ${r.numFailedTests + (r.success ? 0 : (r.numFailedTests ? 0 : 1))}`);
' 2>/dev/null || echo "0 1" > build/reports/vitest.counts
read -r vitest_passed vitest_failed < build/reports/vitest.counts

echo "== e2e"
PLAYWRIGHT_JSON_OUTPUT_NAME=build/reports/e2e.json npx playwright test --reporter=list,json
node -e '
  const s = require("./build/reports/e2e.json").stats;
  require("fs").writeFileSync("build/reports/e2e.counts", `${s.expected} ${s.unexpected + s.flaky}`);
' 2>/dev/null || echo "0 1" > build/reports/e2e.counts
read -r e2e_passed e2e_failed < build/reports/e2e.counts

ctest_passed=$((ctest_total - ctest_failed))
total_passed=$((ctest_passed + vitest_passed + e2e_passed))
total_failed=$((ctest_failed + vitest_failed + e2e_failed))
echo
echo "ctest: $ctest_passed passed, $ctest_failed failed"
echo "vitest: $vitest_passed passed, $vitest_failed failed"
echo "e2e: $e2e_passed passed, $e2e_failed failed"
echo "total: $total_passed passed, $total_failed failed"
[ "$total_failed" -eq 0 ]
