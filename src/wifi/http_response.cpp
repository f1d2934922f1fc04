/*
 * Builds the bytes of every HTTP answer: a fixed head with status line, content type, exact body
 * length, no-store caching and Connection: close, then the body. JSON bodies all go through one
 * compact serialiser, error answers share one JSON shape, and a served file's content type comes
 * from its lower-cased extension.
 */
#include "wifi/http_response.hpp"

#include <utility>

#include "wifi/text.hpp"

namespace wifi {

// Any code not listed here gets "Internal Server Error", whether it is 500 or 201.
std::string_view reason_phrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 409:
            return "Conflict";
        case 408:
            return "Request Timeout";
        case 429:
            return "Too Many Requests";
        case 503:
            return "Service Unavailable";
        default:
            return "Internal Server Error";
    }
}

// The head always says Connection: close, so the body length written here is the only framing the
// client gets. Retry-After appears only for a positive delay: 5 gives "Retry-After: 5", while 0 or
// less writes nothing.
std::string response_head(int status, std::string_view content_type, std::size_t body_length, int retry_after_s) {
    std::string head;
    head.reserve(160);
    head += "HTTP/1.1 ";
    head += std::to_string(status);
    head += ' ';
    head += reason_phrase(status);
    head += "\r\nContent-Type: ";
    head += content_type;
    head += "\r\nContent-Length: ";
    head += std::to_string(body_length);
    head += "\r\nCache-Control: no-store\r\nConnection: close\r\n";
    if (retry_after_s > 0) head += "Retry-After: " + std::to_string(retry_after_s) + "\r\n";
    head += "\r\n";
    return head;
}

std::string response_bytes(const Response& response) {
    return response_head(response.status, response.content_type, response.body.size(), response.retry_after_s) +
           response.body;
}

std::string dump_json(const nlohmann::json& value) {
    // An indent of -1 means no whitespace at all; with error_handler_t::replace, invalid UTF-8 in
    // strings becomes U+FFFD instead of throwing.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Response json_response(int status, const nlohmann::json& value) { return {status, k_json_type, dump_json(value)}; }

Response text_response(int status, std::string body) { return {status, k_text_type, std::move(body)}; }

Response error_response(int status, std::string_view message) {
    return json_response(status, {{"ok", false}, {"erreur", message}});
}

std::string_view file_content_type(std::string_view path) {
    // Only the last path segment counts, so a dot in a folder name is ignored: "a.d/readme" has no
    // extension and is served as octet-stream.
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return "application/octet-stream";
    // The text from the last dot is compared in lower case: "app.min.JS" gives ".js", while
    // "site.tar.gz" gives ".gz", which is not listed.
    const std::string ext = to_lower_ascii(name.substr(dot));
    if (ext == ".html") return "text/html; charset=utf-8";
    if (ext == ".js" || ext == ".mjs") return "application/javascript; charset=utf-8";
    if (ext == ".css") return "text/css; charset=utf-8";
    if (ext == ".svg") return "image/svg+xml";
    if (ext == ".png") return "image/png";
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    if (ext == ".json") return "application/json; charset=utf-8";
    if (ext == ".woff2") return "font/woff2";
    if (ext == ".ico") return "image/x-icon";
    return "application/octet-stream";
}

}  // namespace wifi
