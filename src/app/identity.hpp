#pragma once

#ifndef VORELA_VERSION
#error "VORELA_VERSION comes from the project version in CMakeLists.txt"
#endif

namespace app {

inline constexpr const char* k_product_name = "VORELA Kadenzo";
inline constexpr const char* k_shell_identifier = "com.vorela.kadenzo";
inline constexpr const char* k_shell_version = VORELA_VERSION;
inline constexpr const char* k_window_label = "main";
inline constexpr const char* k_window_title = "VORELA Kadenzo";
inline constexpr int k_window_width = 1200;
inline constexpr int k_window_height = 800;
inline constexpr int k_window_min_width = 360;
inline constexpr int k_window_min_height = 560;

// The window's private origin. Changing it orphans every stored record of the
// web view (IndexedDB and local storage are keyed by origin).
inline constexpr const char* k_scheme = "vorela";
inline constexpr const char* k_start_address = "vorela://app/index.html";

// The page's policy (also in the meta element of index.html; keep both equal).
// Scripts come only from the program's own files: no inline script (the
// browser-mode bridge gets a nonce per answer) and no eval; WebAssembly is
// compiled for the password hashing of collaborators' browsers. Styles stay
// open to inline text, which the printable pages built at run time carry.
inline constexpr const char* k_content_security_policy =
    "default-src 'self' data: blob:; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data: blob:; font-src 'self' data:; worker-src 'self' blob:; object-src 'none'; "
    "base-uri 'self'; connect-src 'self' http://127.0.0.1:* http://localhost:*";

inline constexpr const char* k_fatal_start_message = "Erreur au démarrage de l'application VORELA";

}  // namespace app
