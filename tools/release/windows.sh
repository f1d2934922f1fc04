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
  # With their dates kept: a fresh copy would rebuild everything that includes them.
  rm -rf "$deps_prefix/include/nlohmann" && cp -rp /usr/include/nlohmann "$deps_prefix/include/"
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
  # Wine's display-less driver: windows exist (the program's, its message
  # boxes) without an X server.
  wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
}

# The program beside a test WebView2Loader.dll (built from the SDK's header,
# tests/shell/windows/fake_webview2_loader.c) whose web view plays a visit and
# writes down what the program answered.
check_window_with_test_webview() {
  local dir=$windows_build/essai-fenetre
  rm -rf "$dir" && mkdir -p "$dir"
  cp "$windows_stage/vorela-kadenzo.exe" "$windows_build/fake-webview2/WebView2Loader.dll" "$dir/"
  local journal=$dir/journal.txt rc=0
  VORELA_FAUX_WEBVIEW2_JOURNAL=$(winepath -w "$journal") timeout 120 wine "$dir/vorela-kadenzo.exe" \
    > "$dir/sortie.txt" 2>&1 || rc=$?
  sed 's/^/  /' "$journal" 2>/dev/null | cut -c1-160
  [ "$rc" = 0 ] || fail "the window with the test web view ended with code $rc: $(cat "$dir/sortie.txt")"
  local line
  for line in "filtre: https://app.vorela/*" "script_pont: oui" "navigation_demandee: https://app.vorela/index.html" \
    "navigation_page: permise" "page_statut: 200" "page_titre: oui" "navigation_exterieure: refusee" \
    "nouvelle_fenetre: refusee" "outils_developpement: non" "menu_contextuel: non" "fermeture: oui"; do
    grep -qxF "$line" "$journal" || fail "test web view: \"$line\" missing"
  done
  grep -q "^page_entetes: Content-Type: text/html; charset=utf-8 | Content-Security-Policy: default-src 'self'" \
    "$journal" || fail "test web view: index.html without its type or policy"
  grep -q '^reponse: {"id":1,"ok":true,"resultat":"[^"]' "$journal" || fail "test web view: no bridge answer"
  grep -q '^reponse: {"erreur":"[^"]*","id":2,"ok":false}$' "$journal" || fail "test web view: no bridge error"
  grep -qF "dossier_donnees: C:\\users\\$wine_user\\AppData\\Local\\VORELA\\webview" "$journal" \
    || fail "test web view: profile not in %LOCALAPPDATA%\\VORELA"
  echo "window with the test web view: page served with its policy, bridge answered, outside address refused, closed"
}

# An automatic copy written, listed and read back through the program's own
# commands, in %LOCALAPPDATA%\VORELA\copies of the accented Wine user.
check_automatic_copy() {  # port token
  local content='{"format":"essai","texte":"Élan été"}' answer name listing back
  answer=$(bridge_call "$1" "$2" ecrire_copie_auto "{\"envoi\":\"essai-wine\",\"morceau\":\"premier\",\
\"nomOrganisme\":\"Studio Élan\",\"fiches\":{\"module1\":2},\"contenuBase64\":\"$(printf %s "$content" | base64 -w0)\"}")
  grep -q '"ok":true' <<<"$answer" || { echo "first piece: $answer"; return 1; }
  answer=$(bridge_call "$1" "$2" ecrire_copie_auto '{"envoi":"essai-wine","morceau":"dernier","contenuBase64":""}')
  name=$(python3 -c 'import json,sys; r=json.loads(sys.argv[1]); print(json.loads(r["resultat"])["nom"] if r["ok"] else "")' \
    "$answer")
  [ -n "$name" ] || { echo "last piece: $answer"; return 1; }
  listing=$(bridge_call "$1" "$2" lister_copies_auto '{}')
  python3 - "$listing" "$name" "$wine_user" <<'PY' || return 1
import json, sys
r = json.loads(sys.argv[1]); listing = json.loads(r["resultat"])
folder = listing["dossier"]
assert folder.endswith("\\users\\" + sys.argv[3] + "\\AppData\\Local\\VORELA\\copies"), folder
assert sys.argv[2] in [c["nom"] for c in listing["copies"]], listing
print("copy listed in " + folder)
PY
  back=$(bridge_call "$1" "$2" lire_copie_auto "{\"nom\":\"$name\",\"position\":0}")
  [ "$(python3 -c 'import json,sys; print(json.loads(sys.argv[1])["resultat"])' "$back")" = "$content" ] \
    || { echo "read back: $back"; return 1; }
  [ -f "$WINEPREFIX/drive_c/users/$wine_user/AppData/Local/VORELA/copies/$name" ] || { echo "no file $name"; return 1; }
  echo "automatic copy $name written, listed and read back"
}

# Calls a host command through the browser-mode bridge of a running program.
# The page and the bridge open only with the cookie that the launch address
# (the program's one-time secret) sets, kept in $bridge_cookies.
bridge_call() {  # port token command json
  curl -sf -b "$bridge_cookies" -H "X-Vorela-Jeton: $2" -H "X-Vorela-Commande: $3" --data "$4" "http://127.0.0.1:$1/__hote/invoke"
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

  say "The window under Wine, with a test web view"
  check_window_with_test_webview

  say "Fallback to browser mode under Wine (the real WebView2Loader.dll, no web view runtime)"
  local port=47891 wifi_port=47892
  local exe=$windows_stage/vorela-kadenzo.exe
  local log=$windows_build/browser-wine.log
  # Wine's own server stays up meanwhile, so that the time measured is the program's.
  wineserver -p 300 2>/dev/null || true
  wine cmd /c exit >/dev/null 2>&1 || true
  local started=$SECONDS
  wine "$exe" --sans-ouvrir --port "$port" > "$log" 2>&1 &
  local pid=$!
  local launch=""
  for _ in $(seq 1 100); do
    launch=$(sed -n 's/^Interface : //p' "$log" | head -1 | tr -d '\r')
    [ -n "$launch" ] && break
    sleep 0.3
  done
  local waited=$((SECONDS - started))
  [ -n "$launch" ] || { kill "$pid"; fail "the Windows program printed no launch address: $(cat "$log")"; }
  bridge_cookies=$windows_build/browser-wine.cookies
  rm -f "$bridge_cookies"
  local page
  page=$(curl -sf -L -c "$bridge_cookies" -b "$bridge_cookies" "$launch" || true)
  grep -q '<title>VORELA Kadenzo' <<<"$page" || { kill "$pid"; fail "the Windows program served no page: $(cat "$log")"; }
  grep "WebView2" "$log" | head -1
  grep -q "Le composant d'affichage de Windows (WebView2) est introuvable : l'application s'ouvre dans votre navigateur." \
    "$log" || { kill "$pid"; fail "no French line about the missing web view: $(cat "$log")"; }
  # Well within the web view's own limit of 15 s: a missing runtime is known at once.
  [ "$waited" -le 15 ] || { kill "$pid"; fail "browser mode took $waited s to answer"; }
  echo "fell back to browser mode, serving after $waited s: $launch"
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

  check_automatic_copy "$port" "$token" || { kill "$pid"; fail "automatic copy under the accented user's folder"; }

  # The machine identifier is Windows' own.
  bridge_call "$port" "$token" lire_source_appareil '{}'; echo

  # The Wi-Fi server started through the bridge answers from the Linux side.
  answer=$(bridge_call "$port" "$token" demarrer_serveur_wifi "{\"port\":$wifi_port,\"snapshotJson\":\"{}\"}")
  echo "demarrer_serveur_wifi: $answer"
  grep -q '"ok":true' <<<"$answer" || { kill "$pid"; fail "Wi-Fi start failed"; }
  # The server takes the next free port when the asked one is busy (another
  # program of this machine): the checks follow the one it answers.
  wifi_port=$(python3 -c 'import json,sys; print(json.loads(json.loads(sys.argv[1])["resultat"])["port"])' "$answer")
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
