# Windows part of tools/release.sh (sourced): the host cross-compiled with
# mingw-w64, its libraries built for Windows from source, the zip, and the
# checks under Wine.

mingw_toolchain=$root/tools/mingw-w64-x86_64.cmake
deps_prefix=$deps/prefix

# Debian's source packages are reachable once a deb-src entry exists.
ensure_deb_src() {
  if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    echo "release: adding a deb-src entry for Debian's sources"
    cat > /etc/apt/sources.list.d/vorela-release-src.sources <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    apt-get update -q
  fi
}

# brotli (decoder) from Debian's source package, as static libraries.
build_brotli_for_windows() {
  [ -f "$deps_prefix/lib/libbrotlidec-static.a" ] && return 0
  say "brotli for Windows (Debian source package)"
  ensure_deb_src
  rm -rf "$deps/brotli-src" && mkdir -p "$deps/brotli-src"
  (cd "$deps/brotli-src" && apt-get source -q --download-only brotli >/dev/null && dpkg-source -x ./brotli_*.dsc brotli >/dev/null)
  cmake -S "$deps/brotli-src/brotli" -B "$deps/brotli-build" -DCMAKE_TOOLCHAIN_FILE="$mingw_toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DBROTLI_BUNDLED_MODE=ON >/dev/null
  cmake --build "$deps/brotli-build" -j"$jobs" --target brotlidec-static brotlicommon-static
  mkdir -p "$deps_prefix/lib" "$deps_prefix/include"
  cp "$deps/brotli-build"/libbrotli{dec,common}-static.a "$deps_prefix/lib/"
  cp -r "$deps/brotli-src/brotli/c/include/brotli" "$deps_prefix/include/"
  cp "$deps/brotli-src/brotli/LICENSE" "$deps_prefix/LICENSE-brotli.txt"
}

# GoogleTest from Debian's googletest sources (/usr/src/googletest).
build_gtest_for_windows() {
  [ -f "$deps_prefix/lib/libgtest.a" ] && return 0
  say "GoogleTest for Windows (Debian's googletest sources)"
  cmake -S /usr/src/googletest -B "$deps/gtest-build" -DCMAKE_TOOLCHAIN_FILE="$mingw_toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON -DCMAKE_INSTALL_PREFIX="$deps_prefix" >/dev/null
  cmake --build "$deps/gtest-build" -j"$jobs"
  cmake --install "$deps/gtest-build" >/dev/null
}

# The system web view's SDK from NuGet (tools/release/webview2/webview2.csproj),
# restored into build-windows-deps/, never committed.
webview2_version=$(sed -n 's/.*Include="Microsoft.Web.WebView2" Version="\([0-9.]*\)".*/\1/p' \
  "$root/tools/release/webview2/webview2.csproj")
webview2_sdk=$deps/nuget/microsoft.web.webview2/$webview2_version
restore_webview2_sdk() {
  [ -f "$webview2_sdk/build/native/include/WebView2.h" ] && return 0
  say "WebView2 SDK $webview2_version (NuGet)"
  command -v dotnet >/dev/null || fail "dotnet is needed to restore the WebView2 SDK (NuGet)"
  mkdir -p "$deps/webview2-restore"
  cp "$root/tools/release/webview2/webview2.csproj" "$deps/webview2-restore/"
  DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1 \
    dotnet restore "$deps/webview2-restore/webview2.csproj" --packages "$deps/nuget" >/dev/null
  [ -f "$webview2_sdk/build/native/include/WebView2.h" ] || fail "WebView2 SDK missing after restore"
}

build_windows() {
  restore_webview2_sdk
  build_brotli_for_windows
  build_gtest_for_windows
  mkdir -p "$deps_prefix/include"
  rm -rf "$deps_prefix/include/nlohmann" && cp -r /usr/include/nlohmann "$deps_prefix/include/"
  say "Windows program (build-windows/)"
  cmake -S . -B "$windows_build" -DCMAKE_TOOLCHAIN_FILE="$mingw_toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DVORELA_WINDOWS_DEPS="$deps_prefix" -DCMAKE_PREFIX_PATH="$deps_prefix" \
    -DVORELA_PACK_TOOL="$linux_build/vorela-pack" -DVORELA_INTERFACE_BUILD=OFF \
    -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST -DVORELA_WEBVIEW2_SDK="$webview2_sdk" >/dev/null
  cmake --build "$windows_build" -j"$jobs" --target vorela-kadenzo
  x86_64-w64-mingw32-strip -o "$windows_build/vorela-kadenzo-stripped.exe" "$windows_build/vorela-kadenzo.exe"
  build_zip
}

build_zip() {
  say "Windows zip"
  local name=vorela-kadenzo-$version-windows-x64
  local stage=$windows_build/zip/$name
  rm -rf "$windows_build/zip" && mkdir -p "$stage/licences"
  cp "$windows_build/vorela-kadenzo-stripped.exe" "$stage/vorela-kadenzo.exe"
  cp "$webview2_sdk/runtimes/win-x64/native/WebView2Loader.dll" "$stage/"
  collect_licences "$stage/licences"
  cp "$webview2_sdk/LICENSE.txt" "$stage/licences/webview2.txt"
  cp "$webview2_sdk/NOTICE.txt" "$stage/licences/webview2-notice.txt"
  cp "$deps_prefix/LICENSE-brotli.txt" "$stage/licences/brotli.txt"
  cp /usr/share/doc/mingw-w64-common/copyright "$stage/licences/mingw-w64.txt"
  cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licences/gcc-runtime.txt"
  # Windows editors expect CR LF line ends.
  local f
  for f in tools/release/windows/LISEZMOI.txt "$stage"/licences/*.txt; do
    local target=$stage/licences/$(basename "$f")
    [ "$f" = tools/release/windows/LISEZMOI.txt ] && target=$stage/LISEZMOI.txt
    sed "s/@VERSION@/$version/; s/\r\$//; s/\$/\r/" "$f" > "$target.tmp" && mv "$target.tmp" "$target"
  done
  mkdir -p "$out"
  zip_file=$out/$name.zip
  rm -f "$zip_file"
  (cd "$windows_build/zip" && TZ=UTC zip -q -X -9 -r "$zip_file" "$name")
  echo "release: $zip_file ($(stat -c %s "$zip_file") bytes; vorela-kadenzo.exe $(stat -c %s "$stage/vorela-kadenzo.exe") bytes;" \
    "WebView2Loader.dll $(stat -c %s "$stage/WebView2Loader.dll") bytes)"
  windows_stage=$stage
}

# --- Checks under Wine ---------------------------------------------------------
# A Wine prefix of our own, whose Windows user has an accented name, so that
# the profile, Documents and application-data paths all carry accents.
wine_user="Adèle"
start_wine_prefix() {
  export WINEPREFIX=$windows_build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  export USER=$wine_user USERNAME=$wine_user
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    say "Wine prefix (user $wine_user)"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
  fi
}

# Calls a host command through the browser-mode bridge of a running program.
bridge_call() {  # port token command json
  curl -sf -H "X-Vorela-Jeton: $2" -H "X-Vorela-Commande: $3" --data "$4" "http://127.0.0.1:$1/__hote/invoke"
}

check_windows() {
  start_wine_prefix
  say "Host tests under Wine (ctest)"
  cmake --build "$windows_build" -j"$jobs"
  local ctest_log=$windows_build/ctest-wine.log
  local started=$SECONDS
  if ctest --test-dir "$windows_build" --timeout 300 -j"$jobs" > "$ctest_log" 2>&1; then
    # The summary, and every test the Windows program skips with its reason.
    grep -E 'tests passed|Skipped|Not Run' "$ctest_log" || true
    echo "ctest under Wine: $((SECONDS - started)) s"
  else
    grep -E 'Failed|\*\*\*|tests passed' "$ctest_log" | tail -20
    fail "ctest under Wine failed (see $ctest_log)"
  fi

  say "Browser mode under Wine"
  local port=47891 wifi_port=47892
  local exe=$windows_build/vorela-kadenzo.exe
  local log=$windows_build/browser-wine.log
  wine "$exe" --navigateur --sans-ouvrir --port "$port" > "$log" 2>&1 &
  local pid=$!
  local page=""
  for _ in $(seq 1 100); do
    page=$(curl -sf "http://127.0.0.1:$port/" || true)
    [ -n "$page" ] && break
    sleep 0.3
  done
  grep -q '<title>VORELA Kadenzo' <<<"$page" || { kill "$pid"; fail "the Windows program served no page: $(cat "$log")"; }
  head -1 "$log"
  local token
  token=$(grep -o "jeton = '[0-9a-f]*'" <<<"$page" | head -1 | cut -d"'" -f2)

  # A file saved through the bridge lands in the Wine user's Documents folder.
  local answer saved
  answer=$(bridge_call "$port" "$token" enregistrer_fichier_local \
    '{"dossierApp":"VORELA","nomFichier":"essai été.txt","contenuBase64":"Qm9uam91cg==","ouvrirApres":false}')
  saved=$(python3 -c 'import json,sys; r=json.loads(sys.argv[1]); print(r["resultat"] if r["ok"] else "ERREUR " + r["erreur"])' "$answer")
  echo "saved: $saved"
  local unix_path
  unix_path=$(winepath -u "$saved" 2>/dev/null)
  [ "$(cat "$unix_path" 2>/dev/null)" = "Bonjour" ] || { kill "$pid"; fail "saved file not found at $unix_path"; }
  case "$saved" in *"\\users\\$wine_user\\"*) ;; *) kill "$pid"; fail "not under the Wine user's folder: $saved" ;; esac

  # The machine identifier is Windows' own.
  bridge_call "$port" "$token" lire_source_appareil '{}'; echo

  # The Wi-Fi server started through the bridge answers from the Linux side.
  answer=$(bridge_call "$port" "$token" demarrer_serveur_wifi "{\"port\":$wifi_port,\"snapshotJson\":\"{}\"}")
  echo "demarrer_serveur_wifi: $answer"
  grep -q '"ok":true' <<<"$answer" || { kill "$pid"; fail "Wi-Fi start failed"; }
  local info
  info=$(curl -sf "http://127.0.0.1:$wifi_port/api/wifi/info") || { kill "$pid"; fail "no answer from /api/wifi/info"; }
  echo "GET /api/wifi/info: $info"
  grep -q '"mode_principal":true' <<<"$info" || { kill "$pid"; fail "/api/wifi/info"; }
  curl -sf "http://127.0.0.1:$wifi_port/rejoindre-equipe" | grep -q 'name="vorela-wifi-host"' \
    || { kill "$pid"; fail "the join page lacks the host marker"; }
  local status
  status=$(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$wifi_port/api/wifi/snapshot")
  [ "$status" = 401 ] || { kill "$pid"; fail "snapshot without a session answered $status"; }
  echo "Wi-Fi API from Linux: info, join page with marker, snapshot refused without session (401)"

  # Port in use: the clear error, never another port.
  local second second_rc=0
  second=$(wine "$exe" --navigateur --sans-ouvrir --port "$port" 2>&1) || second_rc=$?
  echo "second start (exit code $second_rc): $second"
  grep -q "Impossible d'ouvrir le port local $port" <<<"$second" || { kill "$pid"; fail "no port-in-use error"; }
  [ "$second_rc" = 1 ] || { kill "$pid"; fail "exit code $second_rc with the port in use, 1 expected"; }

  kill "$pid"; wait "$pid" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  echo "Windows program under Wine: all checks passed"
}
