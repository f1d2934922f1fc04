#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace wifi {

// Threads for connections. Every job starts at once on a thread of its own:
// an idle thread when one is waiting, otherwise a new one, so a slow client
// never holds up another. Threads that finish wait a while for the next job
// instead of ending, which spares a thread creation per connection.
class ConnectionPool {
  public:
    using Job = std::function<void()>;

    ConnectionPool();
    ~ConnectionPool();
    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;

    // False when no thread could be started for the job (it is then dropped).
    bool run(Job job);

    // Waits until every job handed over so far has finished.
    void wait_until_idle();

    std::size_t thread_count() const;

  private:
    struct Shared {
        mutable std::mutex mutex;
        std::condition_variable work;
        std::condition_variable finished;
        std::deque<Job> jobs;
        std::size_t idle = 0;         // threads waiting for a job
        std::size_t threads = 0;      // threads alive
        std::size_t outstanding = 0;  // jobs queued or running
        bool closing = false;
    };
    static void worker(std::shared_ptr<Shared> shared);

    std::shared_ptr<Shared> m_shared;
};

}  // namespace wifi
