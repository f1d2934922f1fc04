/*
 * Answers the web view on behalf of the window: packaged files for addresses under the private
 * origin, command calls from the page, navigation decisions and the readiness watchdog. Every
 * outside effect goes through the WebViewPort, so this logic makes no Windows call. A command call
 * arrives as a message, runs on a worker from run_in_background, and its outcome returns through
 * run_on_ui before answer posts it, because post_json is for the UI thread only. The bridge script
 * is the page's half of that exchange, matching replies to calls by id.
 */
#include "shell/webview/webview_host.hpp"

#include <memory>

#include "app/identity.hpp"
#include "app/packaged_files.hpp"
#include "shell/shell.hpp"
#include "util/allowed_addresses.hpp"

namespace shell {

std::optional<ServedFile> WebViewHost::serve(std::string_view uri) const {
    if (!uri.starts_with(k_webview_origin)) return std::nullopt;
    std::string_view path = uri.substr(k_webview_origin.size() - 1);
    // Cuts at the first "?" or "#", so the example above becomes "/css/a.css"; with neither, npos
    // keeps the whole path.
    path = path.substr(0, path.find_first_of("?#"));
    ServedFile served;
    auto file = app::read_packaged(path);
    // A missing file still gets an answer here, a plain-text 404, rather than nullopt, so the
    // request never goes on to the web view.
    if (!file) {
        served.status = 404;
        served.reason = "Not Found";
        served.headers = "Content-Type: text/plain; charset=utf-8";
        served.body = "Fichier introuvable";
        return served;
    }
    served.reason = "OK";
    // The status stays at the default 200; each header after the first is joined with CR LF, the
    // form ServedFile expects.
    served.headers = "Content-Type: " + std::string(app::content_type_for(file->path)) +
                     "\r\nContent-Security-Policy: " + app::k_content_security_policy +
                     "\r\nX-Content-Type-Options: nosniff\r\nCache-Control: no-cache";
    served.body = std::move(file->bytes);
    return served;
}

void WebViewHost::on_message(std::string_view source, std::string_view json) {
    // Messages from pages outside the private origin are dropped without any reply.
    if (!source.starts_with(k_webview_origin)) return;
    // Parsing without exceptions: malformed JSON gives a discarded value, which is not an object,
    // so it is ignored.
    const auto message = nlohmann::json::parse(json, nullptr, false);
    if (!message.is_object()) return;
    if (message.value("type", std::string()) == "pret") {
        // Stops the watchdog: should_fall_back is false from now on.
        m_ready = true;
        return;
    }
    const auto id = message.find("id");
    // Without a numeric id the page could not match a reply, so nothing is sent.
    if (id == message.end() || !id->is_number()) return;
    const auto name = message.find("nom");
    const auto args = message.find("args");
    if (name == message.end() || !name->is_string() || args == message.end() || !args->is_string()) {
        answer(*id, commands::Outcome::failure("Message du pont invalide"));
        return;
    }
    // The id is copied out of the message, which dies when on_message returns; the shared pair
    // lets the worker fill the outcome and the UI-thread job read it.
    auto call = std::make_shared<std::pair<nlohmann::json, commands::Outcome>>(*id, commands::Outcome{});
    // Commands may block (files, sockets): they never run on the UI thread.
    const bool started =
        m_port.run_in_background([this, call, name = name->get<std::string>(), args = args->get<std::string>()] {
            call->second = m_table.invoke(name, args, m_state);
            // The reply hops back to the UI thread, since post_json may only run there.
            m_port.run_on_ui([this, call] { answer(call->first, call->second); });
        });
    // With no worker to be had, the page gets an immediate failure under the same id.
    if (!started) answer(*id, commands::Outcome::failure("Hôte occupé : réessayez dans quelques secondes."));
}

void WebViewHost::answer(const nlohmann::json& id, const commands::Outcome& outcome) {
    nlohmann::json reply = {{"id", id}, {"ok", outcome.ok}};
    if (outcome.ok)
        reply["resultat"] = outcome.value ? nlohmann::json(*outcome.value) : nlohmann::json(nullptr);
    else
        reply["erreur"] = outcome.error;
    // Compact output; the replace handler turns invalid UTF-8 in a result or error into
    // replacement characters instead of throwing.
    m_port.post_json(reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

bool WebViewHost::on_navigation(std::string_view uri, bool new_window) {
    // A new window is refused even for the window's own pages; only same-window navigation within
    // the origin is allowed.
    if (!new_window && window_may_navigate(uri, k_webview_origin)) return true;
    const std::string address(uri);
    // Refused addresses go to the default program only when the allow-list accepts them; either
    // way the web view is told no.
    if (util::is_allowed_address(address)) m_port.open_externally(address);
    return false;
}

bool WebViewHost::should_fall_back(Clock::time_point now) const {
    // False before start_watchdog (m_started is empty) and once the page is ready; started at t,
    // it turns true at t + 15 s.
    return !m_ready && m_started && now - *m_started >= k_webview_ready_timeout;
}

// The page posts {id, nom, args} and gets {id, ok, resultat | erreur} back.
// Arguments travel as JSON text, as in the other window, so that key order is
// kept; rejections carry an Error whose message is the host's French text.
std::string webview_bridge_script() {
    return R"JS((function () {
  var canal = window.chrome && window.chrome.webview;
  if (!canal || window.vorelaHote || window.top !== window) return;
  var attente = new Map();
  var suivant = 1;
  canal.addEventListener('message', function (e) {
    var rep = e.data;
    var appel = rep && attente.get(rep.id);
    if (!appel) return;
    attente.delete(rep.id);
    if (rep.ok) appel.resoudre(rep.resultat === undefined ? null : rep.resultat);
    else appel.rejeter(new Error(String(rep.erreur)));
  });
  Object.defineProperty(window, 'vorelaHote', {
    configurable: false,
    value: Object.freeze({
      invoke: function (nom, args) {
        return new Promise(function (resoudre, rejeter) {
          var id = suivant++;
          attente.set(id, { resoudre: resoudre, rejeter: rejeter });
          canal.postMessage({ id: id, nom: String(nom), args: JSON.stringify(args === undefined ? {} : args) });
        });
      }
    })
  });
  document.addEventListener('DOMContentLoaded', function () { canal.postMessage({ type: 'pret' }); });
})();)JS";
}

std::string webview_fallback_message(const std::string& reason) {
    return "Le composant d'affichage de Windows (WebView2) est introuvable : l'application s'ouvre dans votre "
           "navigateur. Pour l'avoir dans sa propre fenêtre, installez « Microsoft Edge WebView2 Runtime » "
           "(gratuit, sur le site de Microsoft), puis relancez " +
           std::string(app::k_product_name) + ". (Détail : " + reason + ")";
}

}  // namespace shell
