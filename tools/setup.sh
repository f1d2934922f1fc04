#!/usr/bin/env bash
# Installs what building and testing need, only when something is missing:
# Debian packages with apt-get, the interface's packages with npm ci.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake pkg-config
  libwebkit2gtk-4.1-dev nlohmann-json3-dev libbrotli-dev libgtest-dev googletest
  chromium xvfb xauth imagemagick xdg-utils
  poppler-utils qpdf fonts-roboto-unhinted fonts-dejavu-core fonts-dejavu-extra python3-fonttools
  librsvg2-bin zbar-tools
  python3 python3-cryptography # the CSV and backup tests' independent readers
  webkit2gtk-driver # the collaborator's WebKit check (MiniBrowser comes with libwebkit2gtk)
)
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  packages+=(nodejs npm)
fi
[ "$#" -gt 0 ] && packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Never let a test tool fetch a browser of its own: Debian's chromium is used.
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  echo "setup: npm ci"
  npm ci --no-audit --no-fund
fi
