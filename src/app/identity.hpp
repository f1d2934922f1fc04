#pragma once

namespace app {

inline constexpr const char* k_product_name = "VORELA Kadenzo";
inline constexpr const char* k_shell_identifier = "com.vorela.kadenzo";
inline constexpr const char* k_shell_version = "1.0.1";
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

inline constexpr const char* k_content_security_policy =
    "default-src 'self' 'unsafe-inline' 'unsafe-eval' data: blob:; img-src 'self' data: blob:; "
    "font-src 'self' data:; connect-src 'self' http://127.0.0.1:* http://localhost:*";

inline constexpr const char* k_fatal_start_message = "Erreur au démarrage de l'application VORELA";

}  // namespace app
