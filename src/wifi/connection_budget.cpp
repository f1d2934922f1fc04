/*
 * Counts open connections per peer and in all, in a mutex-guarded State shared by the budget and
 * each ticket, so a ticket stays valid after the budget is gone. admit checks both limits and
 * raises both counts; the ticket's destructor lowers them.
 */
#include "wifi/connection_budget.hpp"

namespace wifi {

ConnectionBudget::ConnectionBudget(std::size_t per_peer, std::size_t total) : m_state(std::make_shared<State>()) {
    m_state->per_peer_limit = per_peer;
    m_state->total_limit = total;
}

ConnectionBudget::Ticket::~Ticket() {
    std::lock_guard lock(m_state->mutex);
    --m_state->total;
    const auto it = m_state->per_peer.find(m_peer);
    // Erasing at zero keeps only peers with live tickets in the map.
    if (it != m_state->per_peer.end() && --it->second == 0) m_state->per_peer.erase(it);
}

std::unique_ptr<ConnectionBudget::Ticket> ConnectionBudget::admit(const std::string& peer) {
    std::lock_guard lock(m_state->mutex);
    if (m_state->total >= m_state->total_limit) return nullptr;
    auto& count = m_state->per_peer[peer];
    if (count >= m_state->per_peer_limit) {
        // operator[] has just inserted a zero count, which happens with a per-peer limit of 0;
        // erasing it means a refusal leaves no entry.
        if (count == 0) m_state->per_peer.erase(peer);
        return nullptr;
    }
    ++count;
    ++m_state->total;
    return std::make_unique<Ticket>(m_state, peer);
}

void ConnectionBudget::set_limits(std::size_t per_peer, std::size_t total) {
    std::lock_guard lock(m_state->mutex);
    m_state->per_peer_limit = per_peer;
    m_state->total_limit = total;
}

std::size_t ConnectionBudget::in_use() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->total;
}

}  // namespace wifi
