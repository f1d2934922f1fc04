#pragma once

// What the tests need of the system beyond the platform layer: raw client
// sockets, temporary folders and environment variables, on POSIX systems and
// on Windows alike.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/folders.hpp"
#include "platform/random.hpp"
#include "util/hex.hpp"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>

#include "platform/windows/text.hpp"
#include "platform/windows/winsock.hpp"
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#endif

namespace test_support {

#ifdef _WIN32
using RawSocket = SOCKET;
inline constexpr RawSocket k_no_raw_socket = INVALID_SOCKET;
inline RawSocket open_tcp_socket() {
    platform::windows::ensure_winsock();
    return ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
}
inline void close_socket(RawSocket s) { ::closesocket(s); }
// Windows takes the time limit as a DWORD of milliseconds.
inline void set_receive_timeout_ms(RawSocket s, int ms) {
    const DWORD limit = static_cast<DWORD>(ms);
    ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&limit), sizeof limit);
}
inline long send_some(RawSocket s, const char* data, std::size_t size) {
    return ::send(s, data, static_cast<int>(size), 0);
}
inline long receive_some(RawSocket s, char* buffer, std::size_t size) {
    return ::recv(s, buffer, static_cast<int>(size), 0);
}
inline void shutdown_send(RawSocket s) { ::shutdown(s, SD_SEND); }
#else
using RawSocket = int;
inline constexpr RawSocket k_no_raw_socket = -1;
inline RawSocket open_tcp_socket() { return ::socket(AF_INET, SOCK_STREAM, 0); }
inline void close_socket(RawSocket s) { ::close(s); }
inline void set_receive_timeout_ms(RawSocket s, int ms) {
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}
inline long send_some(RawSocket s, const char* data, std::size_t size) {
    return static_cast<long>(::send(s, data, size, MSG_NOSIGNAL));
}
inline long receive_some(RawSocket s, char* buffer, std::size_t size) {
    return static_cast<long>(::recv(s, buffer, size, 0));
}
inline void shutdown_send(RawSocket s) { ::shutdown(s, SHUT_WR); }
#endif

// A connection to 127.0.0.1:port from a loopback source address (the second
// peer of a test is 127.0.0.2); k_no_raw_socket on failure.
inline RawSocket connect_from(std::uint16_t port, const char* source = "127.0.0.1", int timeout_s = 30) {
    const RawSocket s = open_tcp_socket();
    if (s == k_no_raw_socket) return s;
    set_receive_timeout_ms(s, timeout_s * 1000);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, source, &from.sin_addr);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
    if (::bind(s, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        ::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close_socket(s);
        return k_no_raw_socket;
    }
    return s;
}

// A new empty folder under `base` (the temporary folder by default), named
// prefix + random digits.
inline std::filesystem::path make_temp_folder(
    const std::string& prefix, const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
    for (;;) {
        const auto path = base / platform::path_from_text(prefix + util::to_hex(platform::secure_random_bytes(6)));
        if (std::filesystem::create_directory(path)) return path;
    }
}

// Environment variables as UTF-8 text (UTF-16 on Windows underneath).
inline std::optional<std::string> get_env(const char* name) {
#ifdef _WIN32
    const std::wstring wide = platform::windows::to_wide(name);
    const wchar_t* value = ::_wgetenv(wide.c_str());
    if (!value) return std::nullopt;
    return platform::windows::to_utf8(value);
#else
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
#endif
}

inline void set_env(const char* name, const std::optional<std::string>& value) {
#ifdef _WIN32
    // _wputenv_s keeps the C runtime's copy and the process's block in step.
    const std::wstring wide = platform::windows::to_wide(name);
    ::_wputenv_s(wide.c_str(), value ? platform::windows::to_wide(*value).c_str() : L"");
#else
    if (value)
        ::setenv(name, value->c_str(), 1);
    else
        ::unsetenv(name);
#endif
}

// The variable that points the local application-data folder elsewhere.
#ifdef _WIN32
inline constexpr const char* k_data_home_variable = "LOCALAPPDATA";
#else
inline constexpr const char* k_data_home_variable = "XDG_DATA_HOME";
#endif

}  // namespace test_support
