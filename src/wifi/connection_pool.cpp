#include "wifi/connection_pool.hpp"

#include <chrono>
#include <system_error>
#include <thread>

namespace wifi {
namespace {

// An idle thread ends after this long without work, or at once when this
// many threads are already idle.
constexpr auto k_idle_lifetime = std::chrono::seconds(20);
constexpr std::size_t k_max_idle_threads = 64;

}  // namespace

ConnectionPool::ConnectionPool() : m_shared(std::make_shared<Shared>()) {}

ConnectionPool::~ConnectionPool() {
    std::lock_guard lock(m_shared->mutex);
    m_shared->closing = true;
    m_shared->work.notify_all();
}

bool ConnectionPool::run(Job job) {
    std::lock_guard lock(m_shared->mutex);
    m_shared->jobs.push_back(std::move(job));
    ++m_shared->outstanding;
    if (m_shared->idle >= m_shared->jobs.size()) {
        m_shared->work.notify_one();
        return true;
    }
    try {
        // The new thread waits for the lock, then takes a job from the queue.
        std::thread(worker, m_shared).detach();
        ++m_shared->threads;
        return true;
    } catch (const std::system_error&) {
        // No thread for it: nobody could have taken it while the lock was held.
        m_shared->jobs.pop_back();
        --m_shared->outstanding;
        return false;
    }
}

void ConnectionPool::wait_until_idle() {
    std::unique_lock lock(m_shared->mutex);
    m_shared->finished.wait(lock, [&] { return m_shared->outstanding == 0; });
}

std::size_t ConnectionPool::thread_count() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->threads;
}

void ConnectionPool::worker(std::shared_ptr<Shared> shared) {
    std::unique_lock lock(shared->mutex);
    for (;;) {
        ++shared->idle;
        const bool has_job = shared->work.wait_for(lock, k_idle_lifetime, [&] {
            return !shared->jobs.empty() || shared->closing;
        }) && !shared->jobs.empty();
        --shared->idle;
        if (!has_job) break;
        Job job = std::move(shared->jobs.front());
        shared->jobs.pop_front();
        lock.unlock();
        job();
        job = nullptr;  // the connection closes before the thread is counted idle
        lock.lock();
        if (--shared->outstanding == 0) shared->finished.notify_all();
        if (shared->closing || shared->idle >= k_max_idle_threads) break;
    }
    --shared->threads;
}

}  // namespace wifi
