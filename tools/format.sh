#!/usr/bin/env bash
# Formats the tree with one configuration per language, at the root:
# Prettier (.prettierrc.json) for TypeScript, CSS and scripts, clang-format
# (.clang-format) for C++.
#   tools/format.sh           rewrites the files in place
#   tools/format.sh --check   lists the files that are not formatted and fails
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/env.sh
mode=write
[ "${1:-}" = --check ] && mode=check

prettier_globs=('interface/**/*.{ts,tsx,css}' 'e2e/**/*.ts' 'bench/**/*.ts' 'tools/**/*.{mjs,ts}' '*.ts')
mapfile -t cpp < <(git ls-files -- 'src/*.cpp' 'src/*.hpp' 'tests/*.cpp' 'tests/*.hpp' 'fuzz/*.cpp' 'bench/*.cpp' 'tools/*.cpp')

if [ "$mode" = check ]; then
  status=0
  npx prettier --check --log-level warn "${prettier_globs[@]}" || status=1
  unformatted=()
  for f in "${cpp[@]}"; do
    clang-format --style=file "$f" | cmp -s - "$f" || unformatted+=("$f")
  done
  if [ "${#unformatted[@]}" -gt 0 ]; then
    printf '[warn] %s\n' "${unformatted[@]}"
    echo "[warn] clang-format: ${#unformatted[@]} file(s) not formatted; run tools/format.sh"
    status=1
  fi
  exit "$status"
fi
npx prettier --write --log-level warn "${prettier_globs[@]}"
clang-format --style=file -i "${cpp[@]}"
