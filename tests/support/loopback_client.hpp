/*
 * Sends raw bytes over a loopback TCP connection and splits the reply. send_raw connects from the
 * given source address, writes every byte unless a send fails, reads until the server closes or
 * the receive timeout ends it, then hands the text to parse_answer. get_request builds a GET with
 * Connection: close, so the server's close is what ends the read loop.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "portable.hpp"

namespace test_support {

struct HttpAnswer {
    int status = 0;  // 0 when nothing came back
    std::string head;
    std::string body;
    std::string raw;
};

// Splits what was read into status, head and body.
inline void parse_answer(HttpAnswer& answer) {
    // Status, head and body are set only when the reply starts with "HTTP/1.1 " and has a blank
    // line; otherwise status stays 0 and only raw is filled.
    const auto end = answer.raw.find("\r\n\r\n");
    if (answer.raw.rfind("HTTP/1.1 ", 0) == 0 && end != std::string::npos) {
        // The three characters after the nine-character "HTTP/1.1 ", e.g. "HTTP/1.1 404 Not Found"
        // gives 404.
        answer.status = std::stoi(answer.raw.substr(9, 3));
        answer.head = answer.raw.substr(0, end);
        answer.body = answer.raw.substr(end + 4);
    }
}

// Sends raw bytes to 127.0.0.1:port and reads until the server closes.
inline HttpAnswer send_raw(std::uint16_t port, std::string_view bytes, int timeout_s = 30,
                           const char* source = "127.0.0.1") {
    HttpAnswer answer;
    const RawSocket fd = connect_from(port, source, timeout_s);
    if (fd == k_no_raw_socket) return answer;
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const long n = send_some(fd, bytes.data() + sent, bytes.size() - sent);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    char buffer[65536];
    for (;;) {
        const long n = receive_some(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        answer.raw.append(buffer, static_cast<std::size_t>(n));
    }
    close_socket(fd);
    parse_answer(answer);
    return answer;
}

inline std::string get_request(std::string_view path, std::string_view host) {
    return "GET " + std::string(path) + " HTTP/1.1\r\nHost: " + std::string(host) + "\r\nConnection: close\r\n\r\n";
}

}  // namespace test_support
