// An HTTP load client for the server figures, in the manner of wrk with
// "Connection: close" but with its connections spread over several loopback
// source addresses, as a studio's phones each come from their own address
// (wrk cannot choose the source address: all its connections come from
// 127.0.0.1 and meet the server's per-address cap).
//
// Each of two threads drives its share of the connections with epoll: a
// connection sends one GET, reads the answer until the server closes, counts
// it by its status, and is opened again at once.
#include "load_client.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

struct Slot {
    int fd = -1;
    std::string source;
    std::size_t sent = 0;
    std::string head;  // the first bytes of the answer, enough for its status
};

struct Counts {
    long ok = 0;
    long other = 0;
    long failed = 0;
};

int open_from(const std::string& source, std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const int one = 1;
    // The local port is chosen at connect time, per destination, so that
    // binding the source address does not use up the ephemeral ports.
    ::setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &one, sizeof one);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, source.c_str(), &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        (::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0 && errno != EINPROGRESS)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void drive(std::vector<Slot>& slots, std::uint16_t port, const std::string& request, Clock::time_point end,
           Counts& counts) {
    const int ep = ::epoll_create1(EPOLL_CLOEXEC);
    const auto start = [&](std::size_t i) {
        Slot& s = slots[i];
        s.sent = 0;
        s.head.clear();
        s.fd = open_from(s.source, port);
        if (s.fd < 0) {
            ++counts.failed;
            return;
        }
        epoll_event ev{};
        ev.events = EPOLLOUT | EPOLLIN | EPOLLRDHUP;
        ev.data.u64 = i;
        ::epoll_ctl(ep, EPOLL_CTL_ADD, s.fd, &ev);
    };
    const auto finish = [&](std::size_t i, bool answered) {
        Slot& s = slots[i];
        ::epoll_ctl(ep, EPOLL_CTL_DEL, s.fd, nullptr);
        ::close(s.fd);
        s.fd = -1;
        if (!answered)
            ++counts.failed;
        else if (s.head.compare(0, 12, "HTTP/1.1 200") == 0 || s.head.compare(0, 12, "HTTP/1.0 200") == 0)
            ++counts.ok;
        else
            ++counts.other;
    };
    for (std::size_t i = 0; i < slots.size(); ++i) start(i);

    std::vector<epoll_event> events(slots.size());
    char buffer[16384];
    while (Clock::now() < end) {
        const int n = ::epoll_wait(ep, events.data(), static_cast<int>(events.size()), 50);
        for (int k = 0; k < n; ++k) {
            const std::size_t i = events[k].data.u64;
            Slot& s = slots[i];
            if (s.fd < 0) continue;
            if ((events[k].events & EPOLLOUT) && s.sent < request.size()) {
                const ssize_t w = ::send(s.fd, request.data() + s.sent, request.size() - s.sent, MSG_NOSIGNAL);
                if (w < 0 && errno != EAGAIN) {
                    finish(i, false);
                    start(i);
                    continue;
                }
                if (w > 0) s.sent += static_cast<std::size_t>(w);
                if (s.sent == request.size()) {
                    epoll_event ev{};
                    ev.events = EPOLLIN | EPOLLRDHUP;
                    ev.data.u64 = i;
                    ::epoll_ctl(ep, EPOLL_CTL_MOD, s.fd, &ev);
                }
            }
            if (events[k].events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) {
                for (;;) {
                    const ssize_t r = ::recv(s.fd, buffer, sizeof buffer, 0);
                    if (r > 0) {
                        if (s.head.size() < 16) s.head.append(buffer, std::min<std::size_t>(r, 16));
                        continue;
                    }
                    if (r < 0 && errno == EAGAIN) break;
                    finish(i, !s.head.empty());  // closed by the server: the answer is whole
                    start(i);
                    break;
                }
            }
        }
    }
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].fd >= 0) ::close(slots[i].fd);
    ::close(ep);
}

}  // namespace

LoadFigures run_load(std::uint16_t port, const std::string& path, double seconds, int connections, int addresses) {
    const std::string request =
        "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\nConnection: close\r\n\r\n";
    constexpr int k_threads = 2;
    std::vector<std::vector<Slot>> shares(k_threads);
    for (int c = 0; c < connections; ++c) {
        Slot slot;
        slot.source = "127.0.0." + std::to_string(2 + c % addresses);
        shares[static_cast<std::size_t>(c % k_threads)].push_back(std::move(slot));
    }
    std::vector<Counts> counts(k_threads);
    const auto begin = Clock::now();
    const auto end = begin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::vector<std::thread> threads;
    for (int t = 0; t < k_threads; ++t)
        threads.emplace_back(drive, std::ref(shares[t]), port, std::cref(request), end, std::ref(counts[t]));
    for (auto& t : threads) t.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
    LoadFigures figures;
    for (const Counts& c : counts) {
        figures.ok += c.ok;
        figures.other += c.other;
        figures.failed += c.failed;
    }
    figures.per_second = static_cast<double>(figures.ok) / elapsed;
    return figures;
}

}  // namespace bench
