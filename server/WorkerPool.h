#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace chainly {

// The threads that run the game's handlers, off the network threads: a handler waits for the
// database, and a network thread that waited would stall every connection it serves. The queue
// is bounded so a burst past what the database carries is refused at once rather than held.
class WorkerPool {
public:
    WorkerPool(int threads, std::size_t maxQueued);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // False when the queue is full or the pool has stopped: the task will never run.
    bool Post(std::function<void()> task);
    // Runs what is queued, then joins every thread. Later posts are refused.
    void Stop();

private:
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_queue;
    std::size_t m_maxQueued { 0 };
    bool m_stopping { false };
    std::vector<std::thread> m_threads;
};

}
