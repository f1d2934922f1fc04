#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace wifi {

// How many connections are being served, per peer address and in all. A
// connection is served only with a ticket; the ticket gives its place back
// when it is destroyed (with the connection's job).
class ConnectionBudget {
    struct State {
        mutable std::mutex mutex;
        std::map<std::string, std::size_t> per_peer;
        std::size_t total = 0;
        std::size_t per_peer_limit = 0;
        std::size_t total_limit = 0;
    };

  public:
    class Ticket {
      public:
        Ticket(std::shared_ptr<State> state, std::string peer) : m_state(std::move(state)), m_peer(std::move(peer)) {}
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;
        ~Ticket();

      private:
        std::shared_ptr<State> m_state;
        std::string m_peer;
    };

    ConnectionBudget(std::size_t per_peer, std::size_t total);

    // A ticket, or null when the peer or everyone together is at the limit.
    std::unique_ptr<Ticket> admit(const std::string& peer);

    // Changes the limits (tests use small ones); tickets already given stay valid.
    void set_limits(std::size_t per_peer, std::size_t total);
    std::size_t in_use() const;

  private:
    std::shared_ptr<State> m_state;
};

}  // namespace wifi
