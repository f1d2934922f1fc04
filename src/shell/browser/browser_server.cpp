/*
 * Serves the packaged interface and a command bridge over HTTP on the loopback address, one
 * request per connection. serve() polls the listener, admits each accepted socket through the
 * connection budget and hands it to a detached thread running handle_connection. That thread reads
 * the head under a deadline, parses it with parse_head, checks the Host header and the cookie,
 * then either runs a bridge command from a POST or sends a packaged file. take_launch_secret
 * trades the one-time launch secret for the session cookie that has_cookie checks afterwards;
 * m_launch_used is shared by all connection threads. Every reply is built by response(), which
 * always adds Connection: close.
 */
#include "shell/browser/browser_server.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "app/packaged_files.hpp"
#include "platform/random.hpp"
#include "shell/shell.hpp"
#include "util/constant_time.hpp"

namespace shell {
namespace {

// One parsed request head; the body itself is not kept here, only the length the client announced.
struct Request {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
    // Stays 0 when no Content-Length header is sent, so a request without one ends up with an
    // empty body once the body is resized to this length.
    std::size_t content_length = 0;

    // Linear scan that returns the first header with this name, so with duplicates the first one
    // wins; names must be passed in lower case, since parse_head lowers them.
    std::optional<std::string_view> header(std::string_view name) const {
        for (const auto& [k, v] : headers)
            if (k == name) return v;
        return std::nullopt;
    }
};

// Lowers one byte at a time; the cast to unsigned char keeps bytes above 127 from reaching tolower
// as negative values.
std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Strips only spaces and tabs at both ends; the result still points into the caller's buffer.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Expects the head up to and including the last header's CRLF, without the blank line. Returns
// nullopt for a bad request line, a header line without a colon, or a Content-Length that is not a
// plain decimal number.
std::optional<Request> parse_head(std::string_view head) {
    Request r;
    std::size_t line_end = head.find("\r\n");
    const std::string_view line = head.substr(0, line_end);
    // The method ends at the first space and the version starts after the last, so "GET /a b
    // HTTP/1.1" keeps "/a b" as its target; with a single space, sp1 equals sp2 and the line is
    // refused.
    const auto sp1 = line.find(' ');
    const auto sp2 = line.rfind(' ');
    if (sp1 == std::string_view::npos || sp2 == sp1) return std::nullopt;
    r.method = std::string(line.substr(0, sp1));
    r.target = std::string(line.substr(sp1 + 1, sp2 - sp1 - 1));
    // rfind with position 0 tests for a prefix, so the version must start with HTTP/1.; an empty
    // target, as in "GET  HTTP/1.1", is refused too.
    if (line.substr(sp2 + 1).rfind("HTTP/1.", 0) != 0 || r.target.empty()) return std::nullopt;

    // Each turn reads the line after the previous CRLF; the loop ends when no CRLF is left or the
    // last one closes the head.
    while (line_end != std::string_view::npos && line_end + 2 < head.size()) {
        const std::size_t start = line_end + 2;
        line_end = head.find("\r\n", start);
        const std::string_view h =
            head.substr(start, line_end == std::string_view::npos ? head.npos : line_end - start);
        // An empty line ends the headers.
        if (h.empty()) break;
        const auto colon = h.find(':');
        if (colon == std::string_view::npos) return std::nullopt;
        // Names are trimmed and lowered, values only trimmed: "Host : x" is stored as ("host",
        // "x").
        r.headers.emplace_back(lower(trim(h.substr(0, colon))), std::string(trim(h.substr(colon + 1))));
    }
    if (const auto cl = r.header("content-length")) {
        std::size_t n = 0;
        // The value must be digits only and be consumed whole: "12abc", "-1", "+5", an empty value
        // or a number too large for size_t all make the request invalid.
        const auto [p, ec] = std::from_chars(cl->data(), cl->data() + cl->size(), n);
        if (ec != std::errc() || p != cl->data() + cl->size()) return std::nullopt;
        r.content_length = n;
    }
    return r;
}

// Turns each %XY with two hex digits into that byte, so "a%20b" becomes "a b"; a % not followed by
// two hex digits is copied as it is, and '+' is never turned into a space.
std::string percent_decode(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            // stoi in base 16 on the two digits gives a value from 0 to 255, stored as one char.
            out.push_back(static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

// Any code not listed here gets the 500 status line.
std::string status_line(int status) {
    switch (status) {
        case 200:
            return "HTTP/1.1 200 OK\r\n";
        case 303:
            return "HTTP/1.1 303 See Other\r\n";
        case 400:
            return "HTTP/1.1 400 Bad Request\r\n";
        case 403:
            return "HTTP/1.1 403 Forbidden\r\n";
        case 404:
            return "HTTP/1.1 404 Not Found\r\n";
        case 405:
            return "HTTP/1.1 405 Method Not Allowed\r\n";
        case 408:
            return "HTTP/1.1 408 Request Timeout\r\n";
        case 413:
            return "HTTP/1.1 413 Payload Too Large\r\n";
        case 431:
            return "HTTP/1.1 431 Request Header Fields Too Large\r\n";
        case 503:
            return "HTTP/1.1 503 Service Unavailable\r\n";
        default:
            return "HTTP/1.1 500 Internal Server Error\r\n";
    }
}

// Builds a whole reply: the status line, the caller's extra headers, then type, length, cache
// policy, nosniff and Connection: close. For HEAD, Content-Length still gives the body's size, but
// the body is left out.
std::string response(int status, std::string_view content_type, std::string_view body, bool head_only = false,
                     std::string_view extra_headers = {}, std::string_view cache = "no-store") {
    std::string out = status_line(status);
    // Each extra header must end with its own CRLF, as the Set-Cookie and Location pair does, or
    // it would run into Content-Type.
    out += extra_headers;
    out += "Content-Type: ";
    out += content_type;
    out += "\r\nContent-Length: " + std::to_string(body.size());
    out += "\r\nCache-Control: ";
    out += cache;
    out += "\r\nX-Content-Type-Options: nosniff\r\nConnection: close\r\n\r\n";
    if (!head_only) out += body;
    return out;
}

// The replace error handler swaps invalid UTF-8 for U+FFFD instead of throwing, so a command's
// error text cannot stop the reply from being built.
std::string json_response(int status, const nlohmann::json& body) {
    return response(status, "application/json; charset=utf-8",
                    body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// What the page answers to a browser that was not opened by the program.
constexpr std::string_view k_start_the_program_page =
    "<!doctype html><html lang=\"fr\"><head><meta charset=\"utf-8\"><title>VORELA Kadenzo</title></head><body>"
    "<h1>VORELA Kadenzo</h1><p>Cette page s'ouvre depuis le programme : démarrez VORELA Kadenzo, il l'ouvre "
    "lui-même dans votre navigateur. Vous pouvez aussi ouvrir l'adresse complète qu'il affiche sur sa première "
    "ligne (« Interface : … »).</p></body></html>";

// The value of one parameter of a query ("a=1&b=2"), raw.
std::optional<std::string_view> query_value(std::string_view query, std::string_view name) {
    // Walks the &-separated pairs and returns the value of the first pair whose name matches
    // exactly, without percent-decoding. A pair without '=' is skipped: in "a&b=2", name "b" gives
    // "2".
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const auto eq = pair.find('=');
        if (eq != std::string_view::npos && pair.substr(0, eq) == name) return pair.substr(eq + 1);
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return std::nullopt;
}

}  // namespace

// Draws two random values once per server: the launch secret placed in the address and the cookie
// value that secret is traded for.
BrowserServer::BrowserServer(app::SharedState& state, const commands::CommandTable& table, std::string token)
    : m_state(state),
      m_table(table),
      m_token(std::move(token)),
      m_launch_secret(platform::secure_token_hex()),
      m_cookie_value(platform::secure_token_hex()) {}

// m_port is 0 until listen() succeeds, so the address is only useful after that.
std::string BrowserServer::launch_address() const {
    return "http://127.0.0.1:" + std::to_string(m_port) + "/?" + k_launch_parameter + "=" + m_launch_secret;
}

// Checks every ;-separated pair instead of stopping at the first match and compares values in
// constant time; if several cookies share the name, one matching value is enough.
bool BrowserServer::has_cookie(std::string_view header) const {
    const std::string name = cookie_name();
    bool found = false;
    while (!header.empty()) {
        const auto semicolon = header.find(';');
        const std::string_view pair = trim(header.substr(0, semicolon));
        const auto eq = pair.find('=');
        if (eq != std::string_view::npos && pair.substr(0, eq) == name &&
            util::constant_time_equal(pair.substr(eq + 1), m_cookie_value))
            found = true;
        if (semicolon == std::string_view::npos) break;
        header.remove_prefix(semicolon + 1);
    }
    return found;
}

// Succeeds only for the right secret on its first use; compare_exchange lets exactly one request
// win when several threads carry the secret at once, and any later request is refused even with
// the right value.
bool BrowserServer::take_launch_secret(std::string_view query) {
    const auto secret = query_value(query, k_launch_parameter);
    if (!secret || !util::constant_time_equal(*secret, m_launch_secret)) return false;
    // Once only: an address seen in a process list or a history is worth nothing afterwards.
    bool unused = false;
    return m_launch_used.compare_exchange_strong(unused, true);
}

// Binds the loopback address only. m_port is read back from the socket rather than copied from the
// argument; the Host check, the cookie name and the launch address all use it.
util::Status BrowserServer::listen(std::uint16_t port) {
    auto listener = platform::listen_tcp("127.0.0.1", port);
    if (!listener) return util::Status::failure(listener.error());
    m_listener = std::move(*listener);
    m_port = platform::local_port(m_listener);
    return util::success();
}

// Runs until stop() sets m_stopping. The poll timeout means an idle server sees the stop within
// about k_browser_accept_poll_ms.
void BrowserServer::serve() {
    int error_pause_ms = k_browser_accept_error_pause_ms;
    while (!m_stopping) {
        // A timeout or an error of the wait just goes round again, rechecking m_stopping.
        if (platform::wait_readable(m_listener, k_browser_accept_poll_ms) != platform::Wait::Ready) continue;
        auto connection = platform::accept_connection(m_listener);
        if (!connection) {
            // Out of descriptors: the listener stays readable, so retrying at once would spin.
            std::this_thread::sleep_for(std::chrono::milliseconds(error_pause_ms));
            // The pause doubles after each failure in a row (50, 100, 200 … up to 1000 ms) and
            // goes back to 50 after the next accepted connection.
            error_pause_ms = std::min(error_pause_ms * 2, k_browser_accept_error_pause_max_ms);
            continue;
        }
        error_pause_ms = k_browser_accept_error_pause_ms;
        // The socket goes into a shared_ptr so the lambda stays copyable for std::thread while
        // still owning it; the ticket is captured as well, so it lives as long as the thread's
        // lambda.
        auto holder = std::make_shared<platform::Socket>(std::move(*connection));
        std::shared_ptr<wifi::ConnectionBudget::Ticket> ticket;
        try {
            ticket = m_budget.admit(platform::peer_address(*holder));
            // A refused admission takes the same path as a failed thread start, so both end in the
            // 503 below.
            if (!ticket) throw std::runtime_error("budget");
            std::thread([this, holder, ticket] { handle_connection(std::move(*holder)); }).detach();
        } catch (const std::exception&) {
            // No thread to be had: say so at once and keep serving the next ones.
            platform::send_all(
                *holder,
                json_response(503, {{"ok", false}, {"erreur", "Hôte occupé : réessayez dans quelques secondes."}}), 0);
            platform::discard_available_input(*holder);
            platform::shutdown_write(*holder);
        }
    }
    m_listener.close();
}

void BrowserServer::handle_connection(platform::Socket connection) {
    using Clock = std::chrono::steady_clock;
    // The deadline covers the whole head, not each read, so a client sending one byte at a time
    // still runs out after m_head_deadline_ms.
    const auto head_deadline = Clock::now() + std::chrono::milliseconds(m_head_deadline_ms.load());
    std::string data;
    char buffer[64 * 1024];
    std::size_t head_end = std::string::npos;
    while (head_end == std::string::npos) {
        // Rounded up, so a few microseconds left still count as 1 ms and not 0.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(head_deadline - Clock::now()).count();
        // Each read waits no longer than the smaller of the time left and the I/O timeout; once no
        // time is left, n is set to -1 without a read.
        const long n =
            left > 0 ? platform::receive_some(connection, buffer, sizeof buffer,
                                              static_cast<int>(std::min<long long>(left, k_browser_io_timeout_ms)))
                     : -1;
        if (n < 0 && Clock::now() >= head_deadline) {
            // A head trickled byte by byte must not hold a thread for long.
            platform::send_all(connection, response(408, "text/plain; charset=utf-8", "Requête trop lente"), 0);
            platform::shutdown_write(connection);
            return;
        }
        // The connection closed or a read failed before the deadline: leave without a reply.
        if (n <= 0) return;
        data.append(buffer, static_cast<std::size_t>(n));
        // The search starts again from the beginning of data, so a CRLFCRLF split across two reads
        // is still found.
        head_end = data.find("\r\n\r\n");
        // The limit is checked only while the end of the head is still missing.
        if (head_end == std::string::npos && data.size() > k_browser_max_head) {
            platform::send_all(connection, response(431, "text/plain; charset=utf-8", ""), k_browser_io_timeout_ms);
            return;
        }
    }
    // Every later reply is sent with the I/O timeout bounding the send and then closes the write
    // side.
    const auto send = [&](const std::string& bytes) {
        platform::send_all(connection, bytes, k_browser_io_timeout_ms);
        platform::shutdown_write(connection);
    };

    // head_end + 2 keeps the last header's CRLF and drops the blank line, which is the form
    // parse_head expects.
    const auto request = parse_head(std::string_view(data).substr(0, head_end + 2));
    if (!request) return send(response(400, "text/plain; charset=utf-8", "Requête invalide"));

    // A page from another site that reaches this port through a name of its
    // own (DNS rebinding) carries a foreign Host: it gets nothing.
    const std::string port_text = std::to_string(m_port);
    const auto host = request->header("host");
    if (!host || (*host != "127.0.0.1:" + port_text && *host != "localhost:" + port_text))
        return send(response(403, "text/plain; charset=utf-8", "Accès refusé"));

    const std::string_view target = request->target;
    // The path stops at the first ? or #, and the query runs from ? up to # or to the end:
    // "/?lancement=ab#x" gives path "/" and query "lancement=ab".
    std::string path(target.substr(0, target.find_first_of("?#")));
    const std::string_view query =
        target.find('?') == std::string_view::npos
            ? std::string_view()
            : target.substr(target.find('?') + 1, target.find('#') == std::string_view::npos
                                                      ? std::string_view::npos
                                                      : target.find('#') - target.find('?') - 1);
    // If a client sends several Cookie headers, one carrying the right cookie is enough.
    bool signed_in = false;
    for (const auto& [name, value] : request->headers)
        if (name == "cookie" && has_cookie(value)) signed_in = true;

    // The bridge needs both the cookie and the token header, compared in constant time, and the
    // size limit is checked before any body byte is read.
    if (request->method == "POST" && path == "/__hote/invoke") {
        const auto token = request->header("x-vorela-jeton");
        if (!signed_in || !token || !util::constant_time_equal(*token, m_token))
            return send(response(403, "text/plain; charset=utf-8", "Accès refusé"));
        if (request->content_length > k_browser_max_body)
            return send(json_response(413, {{"ok", false}, {"erreur", "Arguments trop volumineux"}}));

        // Bytes that came in with the head start the body; reading goes on until content_length,
        // and a closed or failed read drops the connection without a reply.
        std::string body = data.substr(head_end + 4);
        body.reserve(request->content_length);
        while (body.size() < request->content_length) {
            const std::size_t want = std::min(sizeof buffer, request->content_length - body.size());
            const long n = platform::receive_some(connection, buffer, want, k_browser_io_timeout_ms);
            if (n <= 0) return;
            body.append(buffer, static_cast<std::size_t>(n));
        }
        // Cuts off any bytes that came in with the head beyond Content-Length.
        body.resize(request->content_length);

        // The command name and header arguments arrive percent-encoded; a missing name header
        // becomes an empty name.
        const std::string name = percent_decode(request->header("x-vorela-commande").value_or(""));
        // A file's bytes or a long text may come raw in the body, the other
        // arguments then in a header.
        using Bytes = commands::CommandTable::Bytes;
        const auto bytes_arg = request->header("x-vorela-octets");
        const auto text_arg = request->header("x-vorela-texte");
        // With x-vorela-octets or x-vorela-texte present, the body is one raw argument and the
        // other arguments come from x-vorela-arguments, "{}" by default; octets wins when both are
        // sent. Otherwise the body itself holds the arguments.
        const commands::Outcome outcome =
            bytes_arg || text_arg
                ? m_table.invoke_with_bytes(name, percent_decode(request->header("x-vorela-arguments").value_or("{}")),
                                            percent_decode(bytes_arg ? *bytes_arg : *text_arg), body,
                                            bytes_arg ? Bytes::AsBase64 : Bytes::AsText, m_state)
                : m_table.invoke(name, body, m_state);
        // A failing command still answers 200: the outcome is carried in ok, with resultat (null
        // when there is no value) or erreur.
        nlohmann::json answer = {{"ok", outcome.ok}};
        if (outcome.ok)
            answer["resultat"] = outcome.value ? nlohmann::json(*outcome.value) : nlohmann::json(nullptr);
        else
            answer["erreur"] = outcome.error;
        return send(json_response(200, answer));
    }

    // Any other method, including a POST to another path, gets 405.
    if (request->method != "GET" && request->method != "HEAD")
        return send(response(405, "text/plain; charset=utf-8", "Méthode non autorisée"));

    // Paths the package does not know get 404 whatever the cookie; only the index page is gated
    // below.
    auto file = app::read_packaged(path);
    if (!file) return send(response(404, "text/plain; charset=utf-8", "Introuvable"));
    // The test uses the path the package returned, so any request path that resolves to the index
    // is gated.
    if (file->path == "/index.html") {
        // The secret is tried before the cookie, so the launch address works without one; the 303
        // to / then loads the page with the new cookie. A wrong or already used secret falls
        // through to the cookie check.
        if (take_launch_secret(query)) {
            // The secret leaves the address bar at once; the cookie opens the page from now on.
            const std::string cookie = "Set-Cookie: " + cookie_name() + "=" + m_cookie_value +
                                       "; Path=/; HttpOnly; SameSite=Strict\r\nLocation: /\r\n";
            return send(response(303, "text/plain; charset=utf-8", "", false, cookie));
        }
        if (!signed_in)
            return send(response(403, "text/html; charset=utf-8", k_start_the_program_page, request->method == "HEAD"));
        // The page's policy admits no inline script but this one, by a nonce
        // drawn for this answer.
        const std::string nonce = platform::secure_token_hex().substr(0, 32);
        // The bridge token goes only into this served copy of the page, and each answer gets a
        // fresh nonce.
        file->bytes =
            inject_before_head_end(allow_script_nonce(std::move(file->bytes), nonce),
                                   "<script nonce=\"" + nonce + "\">" + browser_bridge_script(m_token) + "</script>");
    }
    // The build names every file under /assets/ after its content: the
    // browser may keep them, so that a start fetches the page alone.
    const bool named_by_content = file->path.starts_with("/assets/");
    // Files under /assets/ may be cached for a year (31536000 s); everything else, including the
    // index, is sent as no-store.
    send(response(200, app::content_type_for(file->path), file->bytes, request->method == "HEAD", {},
                  named_by_content ? "public, max-age=31536000, immutable" : "no-store"));
}

}  // namespace shell
