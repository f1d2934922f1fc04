/*
 * Builds the script and markup the shell adds to its pages: a frozen bridge object on window that
 * forwards commands to the host, through the web view's message handler in the window or by POST
 * requests carrying a token in a browser. Small helpers add a nonce to the page's script policy,
 * insert an element before the head's end and decide which addresses the window may open.
 */
#include "shell/shell.hpp"

namespace shell {

// Arguments travel as JSON text: the web view's own object conversion does
// not keep key order. Rejections always carry an Error whose message is the
// host's French text.
std::string window_bridge_script() {
    // The script does nothing without the named message handler or when the bridge already exists;
    // the property is non-configurable and frozen so the page cannot replace it, and postMessage's
    // promise carries the host's reply.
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
    // The token is spliced into a quoted script string, so it must hold no quote or backslash, as
    // a hex token does. A 600 000-character text is sent as slices of 262 144, 262 144 and 75 712
    // characters, a slice ending on a high surrogate being cut one character earlier.
    return R"JS((function () {
  var jeton = ')JS" +
           token + R"JS(';
  // A Blob body uploads several times faster than a string of many
  // megabytes, but making the Blob encodes the whole text at once: a long
  // text is added to it a slice at a time, the page handling its events
  // between slices (never cut between the two halves of a surrogate pair).
  var TRANCHE = 256 * 1024;
  function laisserLaMain() { return new Promise(function (ok) { setTimeout(ok, 0); }); }
  function corpsDe(texte) {
    if (texte.length <= TRANCHE) return Promise.resolve(new Blob([texte]));
    var corps = new Blob([]);
    var debut = 0;
    function suite() {
      var fin = Math.min(debut + TRANCHE, texte.length);
      var dernier = texte.charCodeAt(fin - 1);
      if (fin < texte.length && dernier >= 0xD800 && dernier <= 0xDBFF) fin -= 1;
      corps = new Blob([corps, texte.slice(debut, fin)]);
      debut = fin;
      return debut < texte.length ? laisserLaMain().then(suite) : corps;
    }
    return Promise.resolve().then(suite);
  }
  function appeler(entetes, texte) {
    return corpsDe(texte).then(function (corps) { return envoyer(entetes, corps); });
  }
  function envoyer(entetes, corps) {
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
          JSON.stringify(args === undefined ? {} : args));
      },
      // The same command with one argument's bytes sent raw (the host
      // receives them as base64 text): no base64 nor JSON for a large file.
      invokeOctets: function (nom, args, cle, octets) {
        return envoyer({ 'Content-Type': 'application/octet-stream',
                         'X-Vorela-Commande': encodeURIComponent(String(nom)),
                         'X-Vorela-Arguments': encodeURIComponent(JSON.stringify(args === undefined ? {} : args)),
                         'X-Vorela-Octets': encodeURIComponent(String(cle)) }, new Blob([octets]));
      },
      // The same for a long text argument, sent as its UTF-8 without escaping.
      invokeTexte: function (nom, args, cle, texte) {
        return appeler({ 'Content-Type': 'text/plain; charset=utf-8',
                         'X-Vorela-Commande': encodeURIComponent(String(nom)),
                         'X-Vorela-Arguments': encodeURIComponent(JSON.stringify(args === undefined ? {} : args)),
                         'X-Vorela-Texte': encodeURIComponent(String(cle)) }, String(texte));
      }
    })
  });
})();)JS";
}

std::string allow_script_nonce(std::string page, const std::string& nonce) {
    // Only the first occurrence gets the nonce: "script-src 'self'; …" becomes "script-src 'self'
    // 'nonce-abc'; …"; a page without it comes back unchanged.
    static constexpr std::string_view sources = "script-src 'self'";
    const auto at = page.find(sources);
    if (at != std::string::npos) page.insert(at + sources.size(), " 'nonce-" + nonce + "'");
    return page;
}

bool window_may_navigate(std::string_view uri) { return window_may_navigate(uri, "vorela://app/"); }

bool window_may_navigate(std::string_view uri, std::string_view origin) {
    // A prefix test: any path under the origin passes, and a blob address made by the page carries
    // the origin after "blob:".
    if (uri.starts_with(origin)) return true;
    if (uri.starts_with("blob:") && uri.substr(5).starts_with(origin)) return true;
    // Frames made by the page itself (printing) start blank.
    return uri == "about:blank" || uri == "about:srcdoc";
}

std::string inject_before_head_end(std::string page, const std::string& element) {
    const auto at = page.find("</head>");
    // With no </head>, the element goes at the very start of the page.
    page.insert(at == std::string::npos ? 0 : at, element);
    return page;
}

}  // namespace shell
