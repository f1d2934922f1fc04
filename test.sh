#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test layer: host units and
# loopback tests (ctest), interface logic (vitest), the end-to-end suite
# against the real program (Playwright with Debian's chromium), and a short
# run of each fuzz target. Ends with one summary line per layer and a total,
# each counted from the runner's own report.
set -uo pipefail
cd "$(dirname "$0")"
. tools/env.sh
tools/setup.sh || exit 1
. tools/env.sh # setup may have installed a Node.js into the checkout
mkdir -p build/reports

echo "== format"
# One formatter configuration per language (tools/format.sh rewrites).
if tools/format.sh --check 2>&1 | tee build/reports/format.txt; then format_passed=1 format_failed=0; else format_passed=0 format_failed=1; fi

tools/build.sh || { echo "build: 0 passed, 1 failed"; exit 1; }
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1

echo "== ctest"
rm -f build/reports/ctest.xml build/reports/vitest.json build/reports/e2e.json
ctest --test-dir build --output-on-failure -j2 --output-junit "$PWD/build/reports/ctest.xml" 2>&1 | tee build/reports/ctest.txt
read -r ctest_passed ctest_failed ctest_skipped < <(node tools/comptes.mjs ctest build/reports/ctest.xml)

echo "== vitest"
npx vitest run --reporter=default --reporter=json --outputFile=build/reports/vitest.json
read -r vitest_passed vitest_failed vitest_skipped < <(node tools/comptes.mjs vitest build/reports/vitest.json)

echo "== e2e"
PLAYWRIGHT_JSON_OUTPUT_NAME=build/reports/e2e.json npx playwright test --reporter=list,json
read -r e2e_passed e2e_failed e2e_skipped < <(node tools/comptes.mjs e2e build/reports/e2e.json)

echo "== fuzz"
# Each fuzz target is built with clang and libFuzzer and runs 20 s, so that
# none of them can rot; a finding or a build failure fails the layer.
fuzz_passed=0 fuzz_failed=0
VORELA_SANS_SETUP=1 fuzz/run.sh --build-only >build/reports/fuzz-build.txt 2>&1 ||
  tail -40 build/reports/fuzz-build.txt
for target in request_parser canonical_json api; do
  if VORELA_SANS_SETUP=1 fuzz/run.sh "$target" 20 >"build/reports/fuzz-$target.txt" 2>&1; then
    fuzz_passed=$((fuzz_passed + 1))
    echo "fuzz $target: $(grep -E 'stat::number_of_executed_units' "build/reports/fuzz-$target.txt" | awk '{print $2}') runs, no finding"
  else
    fuzz_failed=$((fuzz_failed + 1))
    echo "fuzz $target: FAILED"
    tail -40 "build/reports/fuzz-$target.txt"
  fi
done

total_passed=$((format_passed + ctest_passed + vitest_passed + e2e_passed + fuzz_passed))
total_failed=$((format_failed + ctest_failed + vitest_failed + e2e_failed + fuzz_failed))
total_skipped=$((ctest_skipped + vitest_skipped + e2e_skipped))
echo
echo "format: $format_passed passed, $format_failed failed, 0 skipped"
echo "ctest: $ctest_passed passed, $ctest_failed failed, $ctest_skipped skipped"
echo "vitest: $vitest_passed passed, $vitest_failed failed, $vitest_skipped skipped"
echo "e2e: $e2e_passed passed, $e2e_failed failed, $e2e_skipped skipped"
echo "fuzz: $fuzz_passed passed, $fuzz_failed failed, 0 skipped"
echo "total: $total_passed passed, $total_failed failed, $total_skipped skipped"
[ "$total_failed" -eq 0 ]
