#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace wifi {

// A request as the routes see it.
struct Request {
    std::string method;               // first word of the request line, as sent
    std::string path;                 // second word up to the first "?", percent-decoded
    std::string query;                // after the first "?", raw
    std::string bearer;               // from "authorization: Bearer …", empty otherwise
    std::size_t content_length = 0;   // declared, capped at k_max_body_bytes
    std::size_t declared_length = 0;  // as announced, before the cap
    std::string body;                 // at most content_length bytes
    std::string host;                 // "host" header, the last one
    std::string origin;               // "origin" header, the last one; empty when absent
    bool has_origin = false;
    std::string peer;  // the sender's address, filled in by the engine
};

// Parses a complete head (everything through the first CR LF CR LF). Nullopt
// when the request line lacks a method or a target.
std::optional<Request> parse_head(std::string_view head);

// A declared length: a non-negative decimal integer (leading "+" allowed),
// anything else 0, capped at k_max_body_bytes.
std::size_t parse_content_length(std::string_view value);

// The token of a "Bearer " or "bearer " authorization value, empty otherwise.
std::string bearer_token(std::string_view value);

// The percent-decoded value of the first query part named exactly `name`.
std::optional<std::string> query_parameter(std::string_view query, std::string_view name);

// Turns the bytes of one connection, as they arrive, into a request. Reading
// the socket stays outside, so this can be driven by tests and a fuzzer.
class RequestReader {
  public:
    enum class Step {
        NeedMore,  // feed more bytes
        Complete,  // take() the request
        Drop,      // close the connection without an answer
    };

    Step feed(std::string_view bytes);
    // The peer closed, or a read failed or timed out.
    Step end_of_input();

    Request take() { return std::move(m_request); }
    // True once the head is complete and body bytes are awaited.
    bool reading_body() const { return m_phase == Phase::Body; }
    // The body length expected, once the head is read.
    std::size_t body_length() const { return m_request.content_length; }
    // True when the peer sent, or announced, bytes beyond those used.
    bool has_unread_input() const { return m_unread; }

  private:
    enum class Phase { Head, Body, Done } m_phase = Phase::Head;
    std::string m_buffer;
    Request m_request;
    bool m_unread = false;
};

}  // namespace wifi
