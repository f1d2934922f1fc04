#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (CMake's VORELA_FUZZ build in
# its own folder, incremental), then runs one.
#   fuzz/run.sh [request_parser|canonical_json|api] [seconds] [extra libFuzzer options…]
#   fuzz/run.sh --build-only      builds the three targets and stops
# Findings and the growing corpus stay in build-fuzz/ (not committed).
set -euo pipefail
cd "$(dirname "$0")/.."
[ -n "${VORELA_SANS_SETUP:-}" ] || tools/setup.sh clang libclang-rt-14-dev
out=${VORELA_FUZZ_DIR:-build-fuzz}
if [ ! -f "$out/CMakeCache.txt" ]; then
  cmake -S . -B "$out" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS="-O1 -g" \
    -DVORELA_FUZZ=ON -DVORELA_WINDOW=OFF -DVORELA_TESTS=OFF -DVORELA_INTERFACE_BUILD=OFF >/dev/null
fi
if [ "${1:-}" = --build-only ]; then
  cmake --build "$out" -j"$(nproc)" --target vorela_fuzz_request_parser vorela_fuzz_canonical_json vorela_fuzz_api
  exit 0
fi
target=${1:-request_parser}
seconds=${2:-600}
shift $(( $# > 2 ? 2 : $# ))
cmake --build "$out" -j"$(nproc)" --target "vorela_fuzz_$target"
mkdir -p "$out/corpus-$target" "$out/findings-$target"
[ -d "fuzz/seeds/$target" ] && cp -n "fuzz/seeds/$target"/* "$out/corpus-$target/" 2>/dev/null || true
"$out/vorela_fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$out/findings-$target/" \
  "$@" "$out/corpus-$target"
