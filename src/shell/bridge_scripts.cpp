#include "shell/shell.hpp"

namespace shell {

// Arguments travel as JSON text: the web view's own object conversion does
// not keep key order. Rejections always carry an Error whose message is the
// host's French text.
std::string window_bridge_script() {
    return R"JS((function () {
  var handlers = window.webkit && window.webkit.messageHandlers;
  var h = handlers && handlers.vorela;
  if (!h || window.vorelaHote) return;
  Object.defineProperty(window, 'vorelaHote', {
    configurable: false,
    value: Object.freeze({
      invoke: function (nom, args) {
        return h.postMessage({ nom: String(nom), args: JSON.stringify(args === undefined ? {} : args) }).then(
          function (v) { return v === undefined ? null : v; },
          function (e) { throw new Error(typeof e === 'string' ? e : (e && e.message) || String(e)); });
      }
    })
  });
})();)JS";
}

std::string browser_bridge_script(const std::string& token) {
    return R"JS((function () {
  var jeton = ')JS" +
           token + R"JS(';
  function appeler(entetes, corps) {
    entetes['X-Vorela-Jeton'] = jeton;
    return fetch('/__hote/invoke', { method: 'POST', headers: entetes, body: corps })
      .then(function (r) { return r.json(); }).then(function (rep) {
        if (!rep.ok) throw new Error(rep.erreur);
        return rep.resultat === undefined ? null : rep.resultat;
      });
  }
  Object.defineProperty(window, 'vorelaHote', {
    configurable: false,
    value: Object.freeze({
      invoke: function (nom, args) {
        return appeler({ 'Content-Type': 'application/json', 'X-Vorela-Commande': encodeURIComponent(String(nom)) },
          // A Blob body uploads several times faster than a string of many megabytes.
          new Blob([JSON.stringify(args === undefined ? {} : args)]));
      },
      // The same command with one argument's bytes sent raw (the host
      // receives them as base64 text): no base64 nor JSON for a large file.
      invokeOctets: function (nom, args, cle, octets) {
        return appeler({ 'Content-Type': 'application/octet-stream',
                         'X-Vorela-Commande': encodeURIComponent(String(nom)),
                         'X-Vorela-Arguments': encodeURIComponent(JSON.stringify(args === undefined ? {} : args)),
                         'X-Vorela-Octets': encodeURIComponent(String(cle)) }, new Blob([octets]));
      },
      // The same for a long text argument, sent as its UTF-8 without escaping.
      invokeTexte: function (nom, args, cle, texte) {
        return appeler({ 'Content-Type': 'text/plain; charset=utf-8',
                         'X-Vorela-Commande': encodeURIComponent(String(nom)),
                         'X-Vorela-Arguments': encodeURIComponent(JSON.stringify(args === undefined ? {} : args)),
                         'X-Vorela-Texte': encodeURIComponent(String(cle)) }, new Blob([String(texte)]));
      }
    })
  });
})();)JS";
}

std::string allow_script_nonce(std::string page, const std::string& nonce) {
    static constexpr std::string_view sources = "script-src 'self'";
    const auto at = page.find(sources);
    if (at != std::string::npos) page.insert(at + sources.size(), " 'nonce-" + nonce + "'");
    return page;
}

bool window_may_navigate(std::string_view uri) { return window_may_navigate(uri, "vorela://app/"); }

bool window_may_navigate(std::string_view uri, std::string_view origin) {
    if (uri.starts_with(origin)) return true;
    if (uri.starts_with("blob:") && uri.substr(5).starts_with(origin)) return true;
    // Frames made by the page itself (printing) start blank.
    return uri == "about:blank" || uri == "about:srcdoc";
}

std::string inject_before_head_end(std::string page, const std::string& element) {
    const auto at = page.find("</head>");
    page.insert(at == std::string::npos ? 0 : at, element);
    return page;
}

}  // namespace shell
