/*
 * Turns raw bytes into a Request. RequestReader::feed gathers the head until a blank line and
 * parses it with parse_head. It then collects Content-Length body bytes, capped at
 * k_max_body_bytes, and flags leftover bytes so the caller knows the input was not read whole.
 * parse_head keeps only the request line and the Content-Length, Host, Origin and Authorization
 * headers.
 */
#include "wifi/http_request.hpp"

#include <algorithm>
#include <limits>

#include "wifi/limits.hpp"
#include "wifi/text.hpp"

namespace wifi {
namespace {

bool is_word_space(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

// Skips leading separators, returns the following run and consumes the line up to its end: "GET
// /x HTTP/1.1" yields "GET", then "/x".
std::string_view next_word(std::string_view& line) {
    std::size_t i = 0;
    while (i < line.size() && is_word_space(line[i])) ++i;
    std::size_t j = i;
    while (j < line.size() && !is_word_space(line[j])) ++j;
    const std::string_view word = line.substr(i, j - i);
    line.remove_prefix(j);
    return word;
}

std::string_view without_trailing_cr(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// Declared length without the cap, saturated; 0 for anything but digits.
std::size_t declared_length(std::string_view value) {
    if (!value.empty() && value.front() == '+') value.remove_prefix(1);
    if (value.empty()) return 0;
    std::size_t n = 0;
    for (char c : value) {
        // Any non-digit, as in "12a" or "-5", makes the whole value 0.
        if (c < '0' || c > '9') return 0;
        const std::size_t digit = static_cast<std::size_t>(c - '0');
        // Checked before multiplying: n*10+digit would pass the maximum, so the length saturates
        // instead of wrapping.
        if (n > (std::numeric_limits<std::size_t>::max() - digit) / 10) return std::numeric_limits<std::size_t>::max();
        n = n * 10 + digit;
    }
    return n;
}

}  // namespace

std::size_t parse_content_length(std::string_view value) {
    return std::min(declared_length(trim(value)), k_max_body_bytes);
}

std::string bearer_token(std::string_view value) {
    if (value.size() <= 6) return {};
    // Only these two spellings of the scheme count; "BEARER x" gives an empty token.
    if (value.substr(0, 7) != "Bearer " && value.substr(0, 7) != "bearer ") return {};
    return std::string(trim(value.substr(7)));
}

std::optional<std::string> query_parameter(std::string_view query, std::string_view name) {
    while (true) {
        const std::size_t amp = query.find('&');
        const std::string_view part = query.substr(0, amp);
        const std::size_t eq = part.find('=');
        // The first pair whose raw name matches wins; a name without '=' yields an empty value.
        if (part.substr(0, eq) == name) return percent_decode(eq == std::string_view::npos ? "" : part.substr(eq + 1));
        if (amp == std::string_view::npos) return std::nullopt;
        query.remove_prefix(amp + 1);
    }
}

std::optional<Request> parse_head(std::string_view head) {
    const std::size_t first_lf = head.find('\n');
    std::string_view line = without_trailing_cr(head.substr(0, first_lf));
    const std::string_view method = next_word(line);
    const std::string_view target = next_word(line);
    if (method.empty() || target.empty()) return std::nullopt;

    Request r;
    r.method = repair_utf8(method);
    const std::size_t question = target.find('?');
    // The path is percent-decoded here, while the query stays encoded so query_parameter can split
    // on '&' and '=' before decoding each value.
    r.path = percent_decode(target.substr(0, question));
    if (question != std::string_view::npos) r.query = repair_utf8(target.substr(question + 1));

    std::string_view rest = first_lf == std::string_view::npos ? std::string_view() : head.substr(first_lf + 1);
    while (!rest.empty()) {
        const std::size_t lf = rest.find('\n');
        const std::string_view header = without_trailing_cr(rest.substr(0, lf));
        rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
        const std::size_t colon = header.find(':');
        // Lines without a colon are skipped; a repeated Content-Length, Host or Origin overwrites
        // the earlier value.
        if (colon == std::string_view::npos) continue;
        const std::string name = to_lower_ascii(trim(header.substr(0, colon)));
        const std::string_view value = trim(header.substr(colon + 1));
        if (name == "content-length") {
            // The uncapped length is kept so the reader can tell that body bytes beyond the cap
            // remain unread.
            r.declared_length = declared_length(value);
            r.content_length = std::min(r.declared_length, k_max_body_bytes);
        } else if (name == "host") {
            r.host = repair_utf8(value);
        } else if (name == "origin") {
            r.origin = repair_utf8(value);
            r.has_origin = true;
        } else if (name == "authorization") {
            // Only a value in the bearer form replaces an earlier one.
            if (value.size() > 6 && (value.substr(0, 7) == "Bearer " || value.substr(0, 7) == "bearer "))
                r.bearer = bearer_token(value);
        }
    }
    return r;
}

RequestReader::Step RequestReader::feed(std::string_view bytes) {
    switch (m_phase) {
        case Phase::Done:
            // Bytes arriving after a complete request are not part of it; they only mark the input
            // as not read whole.
            if (!bytes.empty()) m_unread = true;
            return Step::Complete;
        case Phase::Body: {
            const std::size_t want = m_request.content_length - m_request.body.size();
            m_request.body.append(bytes.substr(0, want));
            if (bytes.size() > want) m_unread = true;
            break;
        }
        case Phase::Head: {
            // Searching from three bytes back finds a blank line split across chunks, such as
            // "\r\n\r" followed by "\n".
            const std::size_t search_from = m_buffer.size() < 3 ? 0 : m_buffer.size() - 3;
            m_buffer.append(bytes);
            const std::size_t blank = m_buffer.find("\r\n\r\n", search_from);
            if (blank == std::string::npos) {
                // The size limit applies only while no blank line has been found; a head larger
                // than that drops the connection.
                if (m_buffer.size() > k_max_head_bytes) return Step::Drop;
                return Step::NeedMore;
            }
            const std::size_t head_size = blank + 4;
            auto parsed = parse_head(std::string_view(m_buffer).substr(0, head_size));
            if (!parsed) return Step::Drop;
            m_request = std::move(*parsed);
            const std::string_view after = std::string_view(m_buffer).substr(head_size);
            m_request.body.assign(after.substr(0, m_request.content_length));
            if (after.size() > m_request.content_length) m_unread = true;
            m_buffer.clear();
            // The head buffer is released, since only the body grows from here.
            m_buffer.shrink_to_fit();
            m_phase = Phase::Body;
            break;
        }
    }
    // Content-Length 0 completes right after the head. A declared length over the cap also marks
    // the input unread, since the rest of the body stays in the socket.
    if (m_request.body.size() >= m_request.content_length) {
        m_phase = Phase::Done;
        if (m_request.declared_length > m_request.content_length) m_unread = true;
        return Step::Complete;
    }
    return Step::NeedMore;
}

RequestReader::Step RequestReader::end_of_input() {
    // Input that ends mid-head is dropped; input that ends mid-body completes the request with the
    // bytes that came.
    if (m_phase == Phase::Head) return Step::Drop;
    m_phase = Phase::Done;
    return Step::Complete;
}

}  // namespace wifi
