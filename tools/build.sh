#!/usr/bin/env bash
# Configures and builds the host (which builds and packs the interface).
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/env.sh
build_dir=${VORELA_BUILD_DIR:-build}
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build_dir" -j"$(nproc)"
