#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace test_support {

struct HttpAnswer {
    int status = 0;  // 0 when nothing came back
    std::string head;
    std::string body;
    std::string raw;
};

// Splits what was read into status, head and body.
inline void parse_answer(HttpAnswer& answer) {
    const auto end = answer.raw.find("\r\n\r\n");
    if (answer.raw.rfind("HTTP/1.1 ", 0) == 0 && end != std::string::npos) {
        answer.status = std::stoi(answer.raw.substr(9, 3));
        answer.head = answer.raw.substr(0, end);
        answer.body = answer.raw.substr(end + 4);
    }
}

// A connection to 127.0.0.1:port from a loopback source address (the
// second peer of a test is 127.0.0.2); -1 on failure.
inline int connect_from(std::uint16_t port, const char* source = "127.0.0.1", int timeout_s = 30) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    timeval tv{timeout_s, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, source, &from.sin_addr);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Sends raw bytes to 127.0.0.1:port and reads until the server closes.
inline HttpAnswer send_raw(std::uint16_t port, std::string_view bytes, int timeout_s = 30,
                           const char* source = "127.0.0.1") {
    HttpAnswer answer;
    const int fd = connect_from(port, source, timeout_s);
    if (fd < 0) return answer;
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        answer.raw.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    parse_answer(answer);
    return answer;
}

inline std::string get_request(std::string_view path, std::string_view host) {
    return "GET " + std::string(path) + " HTTP/1.1\r\nHost: " + std::string(host) + "\r\nConnection: close\r\n\r\n";
}

}  // namespace test_support
