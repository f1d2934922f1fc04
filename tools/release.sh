#!/usr/bin/env bash
# Builds the installable releases into dist-release/:
#   vorela-kadenzo_<version>_amd64.deb            the Linux program, packaged for Debian
#   vorela-kadenzo-<version>-windows-x64.zip      the Windows program (.exe, WebView2Loader.dll), licences, LISEZMOI.txt
#
#   tools/release.sh            build both
#   tools/release.sh --deb      only the Debian package
#   tools/release.sh --windows  only the Windows zip
#   tools/release.sh --check    build both, then check them (lintian, desktop entry, install and
#                               removal of the .deb, the host's tests, the window with a test web view
#                               and the fallback to browser mode under Wine)
#
# It installs what it needs itself (apt-get; a deb-src entry for Debian's brotli sources).
# VORELA_JOBS sets the build parallelism (default 2).
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/env.sh
root=$(pwd)
jobs=${VORELA_JOBS:-2}
version=$(sed -n 's/^project(vorela_kadenzo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
out=$root/dist-release
linux_build=$root/build-release
windows_build=$root/build-windows
deps=$root/build-windows-deps

want_deb=1 want_windows=1 check=0
case "${1:-}" in
  "") ;;
  --deb) want_windows=0 ;;
  --windows) want_deb=0 ;;
  --check) check=1 ;;
  *) echo "usage: tools/release.sh [--deb | --windows | --check]" >&2; exit 2 ;;
esac

say() { printf '\n== %s\n' "$*"; }
fail() { printf 'release: %s\n' "$*" >&2; exit 1; }

# --- What the release needs beyond tools/setup.sh ---------------------------
release_setup() {
  tools/setup.sh
  . tools/env.sh
  local packages=(dpkg-dev lintian desktop-file-utils imagemagick zip curl)
  if [ "$want_windows" = 1 ]; then
    packages+=(g++-mingw-w64-x86-64-posix mingw-w64-tools)
    [ "$check" = 1 ] && packages+=(wine wine64)
  fi
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ "${#missing[@]}" -gt 0 ]; then
    echo "release: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

# --- Third-party licence texts shipped with both packages --------------------
collect_licences() {
  local dir=$1
  mkdir -p "$dir"
  cp interface/icones/LICENSE-lucide.txt "$dir/lucide.txt"
  cp interface/documents/polices/LICENSE-Roboto.txt "$dir/roboto.txt"
  cp interface/documents/polices/LICENSE-DejaVu.txt "$dir/dejavu.txt"
  cp node_modules/preact/LICENSE "$dir/preact.txt"
  cp node_modules/idb/LICENSE "$dir/idb.txt"
  cp node_modules/@noble/hashes/LICENSE "$dir/noble-hashes.txt"
  cp node_modules/pdfmake/LICENSE "$dir/pdfmake.txt"
  # The PDF engine is bundled from pdfmake's sources and these packages.
  local paquet
  for paquet in pdfkit fontkit restructure linebreak unicode-properties unicode-trie png-js fflate \
    buffer base64-js ieee754 events; do
    cp "node_modules/$paquet/LICENSE" "$dir/$paquet.txt"
  done
  cp /usr/share/doc/libbrotli-dev/copyright "$dir/brotli.txt"
  cp /usr/share/doc/nlohmann-json3-dev/copyright "$dir/nlohmann-json.txt"
}

# --- Linux program -----------------------------------------------------------
build_linux() {
  say "Linux program (build-release/)"
  if [ ! -f "$linux_build/CMakeCache.txt" ]; then
    cmake -S . -B "$linux_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORELA_TESTS=OFF
  fi
  cmake --build "$linux_build" -j"$jobs" --target vorela-kadenzo vorela-pack
}

build_deb() {
  say "Debian package"
  local stage=$linux_build/deb
  local pkg=$stage/root
  rm -rf "$stage"
  mkdir -p "$pkg/DEBIAN" "$pkg/usr/bin" "$pkg/usr/share/applications" "$pkg/usr/share/doc/vorela-kadenzo"

  strip --strip-unneeded -R .comment -R .note -o "$pkg/usr/bin/vorela-kadenzo" "$linux_build/vorela-kadenzo"
  chmod 0755 "$pkg/usr/bin/vorela-kadenzo"
  install -m 0644 tools/release/debian/vorela-kadenzo.desktop "$pkg/usr/share/applications/"
  install -D -m 0644 tools/release/debian/lintian-overrides "$pkg/usr/share/lintian/overrides/vorela-kadenzo"

  # Icons of the menu entry in the hicolor theme, drawn from the 512 px artwork.
  local size
  for size in 16 24 32 48 64 128 256 512; do
    mkdir -p "$pkg/usr/share/icons/hicolor/${size}x${size}/apps"
    convert interface/public/icon-512.png -strip -filter Lanczos -resize "${size}x${size}" \
      "PNG32:$pkg/usr/share/icons/hicolor/${size}x${size}/apps/vorela-kadenzo.png"
  done
  mkdir -p "$pkg/usr/share/icons/hicolor/scalable/apps"
  install -m 0644 interface/medias/logos/favicon.svg "$pkg/usr/share/icons/hicolor/scalable/apps/vorela-kadenzo.svg"

  local doc=$pkg/usr/share/doc/vorela-kadenzo
  install -m 0644 tools/release/debian/copyright "$doc/copyright"
  sed "s/@VERSION@/$version/; s/@DATE@/$(date -R -u -d "@${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}")/" \
    tools/release/debian/changelog.in | gzip -9n > "$doc/changelog.gz"
  collect_licences "$doc/licences"
  mkdir -p "$pkg/usr/share/man/man1"
  gzip -9n < tools/release/debian/vorela-kadenzo.1 > "$pkg/usr/share/man/man1/vorela-kadenzo.1.gz"

  # Runtime dependencies read from the libraries the binary links to.
  mkdir -p "$stage/debian"
  printf 'Source: vorela-kadenzo\n\nPackage: vorela-kadenzo\nArchitecture: amd64\n' > "$stage/debian/control"
  local depends
  depends=$(cd "$stage" && dpkg-shlibdeps -O -e root/usr/bin/vorela-kadenzo 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
  [ -n "$depends" ] || fail "dpkg-shlibdeps gave no dependency"
  local size_kb
  size_kb=$(du -sk --exclude=DEBIAN "$pkg" | cut -f1)
  sed "s/@VERSION@/$version/; s/@SIZE@/$size_kb/; s/@DEPENDS@/$depends/" tools/release/debian/control.in \
    > "$pkg/DEBIAN/control"

  find "$pkg" -type d -exec chmod 0755 {} +
  find "$pkg" -type f ! -path '*/usr/bin/*' -exec chmod 0644 {} +
  mkdir -p "$out"
  deb=$out/vorela-kadenzo_${version}_amd64.deb
  dpkg-deb --root-owner-group -Zxz --build "$pkg" "$deb" >/dev/null
  echo "release: $deb ($(stat -c %s "$deb") bytes)"
}

check_deb() {
  say "Checks of the Debian package"
  desktop-file-validate tools/release/debian/vorela-kadenzo.desktop
  echo "desktop-file-validate: no error"
  # lintian exits non-zero on errors; warnings are shown but accepted.
  lintian --fail-on error --tag-display-limit 0 "$deb"
  echo "lintian: no error"

  local was_installed=0
  dpkg-query -W -f='${Status}' vorela-kadenzo 2>/dev/null | grep -q "install ok installed" && was_installed=1
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --reinstall "$deb" >/dev/null
  [ -x /usr/bin/vorela-kadenzo ] || fail "/usr/bin/vorela-kadenzo missing after install"
  [ -f /usr/share/applications/vorela-kadenzo.desktop ] || fail "menu entry missing"
  [ -f /usr/share/icons/hicolor/48x48/apps/vorela-kadenzo.png ] || fail "icon missing"
  [ -f /usr/share/icons/hicolor/scalable/apps/vorela-kadenzo.svg ] || fail "scalable icon missing"

  # The installed program serves the interface and saves a file for a user.
  local home
  home=$(mktemp -d)
  local port=47893
  HOME=$home DISPLAY= WAYLAND_DISPLAY= /usr/bin/vorela-kadenzo --navigateur --sans-ouvrir --port "$port" \
    > "$home/out.txt" 2>&1 &
  local pid=$!
  # The page and the bridge open only through the launch address the program
  # prints (its one-time secret sets the cookie), as the browser it opens would.
  local launch=""
  for _ in $(seq 1 50); do
    launch=$(sed -n 's/^Interface : //p' "$home/out.txt" | head -1)
    [ -n "$launch" ] && break
    sleep 0.2
  done
  [ -n "$launch" ] || { kill "$pid"; fail "the installed program printed no launch address"; }
  [ "$(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$port/")" = 403 ] ||
    { kill "$pid"; fail "the installed program served its page without the launch cookie"; }
  local page
  page=$(curl -sf -L -c "$home/cookies" -b "$home/cookies" "$launch" || true)
  grep -q '<title>VORELA Kadenzo' <<<"$page" || { kill "$pid"; fail "the installed program served no page"; }
  local token
  token=$(grep -o "jeton = '[0-9a-f]*'" <<<"$page" | head -1 | cut -d"'" -f2)
  local answer
  answer=$(curl -sf -b "$home/cookies" -H "X-Vorela-Jeton: $token" -H "X-Vorela-Commande: enregistrer_fichier_local" \
    --data '{"dossierApp":"VORELA","nomFichier":"essai.txt","contenuBase64":"Qm9uam91cg==","ouvrirApres":false}' \
    "http://127.0.0.1:$port/__hote/invoke")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  grep -q '"ok":true' <<<"$answer" || fail "save through the installed program failed: $answer"
  [ "$(cat "$home/Documents/VORELA/essai.txt")" = "Bonjour" ] || fail "saved file not found"
  head -1 "$home/out.txt"
  echo "installed program: page served, file saved in $home/Documents/VORELA"

  # Removing the package leaves what the user made.
  mkdir -p "$home/.local/share/com.vorela.kadenzo/webview"
  echo donnees > "$home/.local/share/com.vorela.kadenzo/webview/essai"
  if [ "$was_installed" = 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get remove -y -q vorela-kadenzo >/dev/null
    [ ! -e /usr/bin/vorela-kadenzo ] || fail "/usr/bin/vorela-kadenzo still there after removal"
  fi
  [ -f "$home/Documents/VORELA/essai.txt" ] && [ -f "$home/.local/share/com.vorela.kadenzo/webview/essai" ] \
    || fail "user data lost on removal"
  echo "apt-get remove: the user's Documents and data are untouched"
  rm -rf "$home"
}

# --- Main ----------------------------------------------------------------------
release_started=$SECONDS
release_setup
deb=""
if [ "$want_deb" = 1 ] || [ "$want_windows" = 1 ]; then build_linux; fi
if [ "$want_deb" = 1 ]; then
  build_deb
  if [ "$check" = 1 ]; then check_deb; fi
fi
if [ "$want_windows" = 1 ]; then
  # shellcheck source=tools/release/windows.sh
  . tools/release/windows.sh
  build_windows
  if [ "$check" = 1 ]; then check_windows; fi
fi
say "Done in $((SECONDS - release_started)) s"
ls -l "$out"
