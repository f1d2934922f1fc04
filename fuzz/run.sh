#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer, then runs one.
#   fuzz/run.sh [request_parser|canonical_json|api] [seconds] [extra libFuzzer options…]
# Findings and the growing corpus stay in build-fuzz/ (not committed).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh clang libclang-rt-14-dev
target=${1:-request_parser}
seconds=${2:-600}
shift $(( $# > 2 ? 2 : $# ))
out=${VORELA_FUZZ_DIR:-build-fuzz}
mkdir -p "$out/corpus-$target" "$out/findings-$target"
cxx=${CXX_FUZZ:-clang++-14}
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -Isrc)
sources=(src/wifi/http_request.cpp src/wifi/text.cpp)
[ "$target" = canonical_json ] && sources=(src/wifi/canonical_json.cpp src/wifi/text.cpp src/wifi/snapshot.cpp
                                           src/wifi/served_tables.cpp src/wifi/http_response.cpp src/util/json_input.cpp)
[ "$target" = api ] && sources=(src/wifi/api.cpp src/wifi/api_mutate.cpp src/wifi/api_support.cpp
                                src/wifi/server_state.cpp src/wifi/served_tables.cpp src/wifi/snapshot.cpp
                                src/wifi/canonical_json.cpp src/wifi/text.cpp src/wifi/http_response.cpp
                                src/wifi/http_request.cpp src/util/json_input.cpp src/util/name_sanitizer.cpp src/util/sha256.cpp
                                src/platform/atomic_file.cpp src/platform/folders.cpp src/platform/random.cpp)
"$cxx" "${flags[@]}" "fuzz/${target}_fuzz.cpp" "${sources[@]}" -o "$out/${target}_fuzz"
[ -d "fuzz/seeds/$target" ] && cp -n "fuzz/seeds/$target"/* "$out/corpus-$target/" 2>/dev/null || true
"$out/${target}_fuzz" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$out/findings-$target/" \
  "$@" "$out/corpus-$target"
