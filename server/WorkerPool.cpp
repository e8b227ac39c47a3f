/*
 * A fixed set of threads drains one bounded queue in first-in, first-out order; the mutex guards
 * the queue and the stop flag, and is released while a task runs.
 */
#include "WorkerPool.h"

#include "ThreadName.h"

namespace chainly {

WorkerPool::WorkerPool(int threads, std::size_t maxQueued)
    : m_maxQueued(maxQueued)
{
    for (int i = 0; i < threads; ++i)
        m_threads.emplace_back([this] {
            NameThisThread("http-worker");
            Run();
        });
}

WorkerPool::~WorkerPool() { Stop(); }

bool WorkerPool::Post(std::function<void()> task)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping || m_queue.size() >= m_maxQueued)
            return false;
        m_queue.push_back(std::move(task));
    }
    m_wake.notify_one();
    return true;
}

void WorkerPool::Stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (auto& t : m_threads) {
        if (t.joinable())
            t.join();
    }
    // A second Stop, such as the destructor's after an explicit one, then finds nothing to join.
    m_threads.clear();
}

void WorkerPool::Run()
{
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            // Empty after the wait means the pool is stopping; while tasks remain, a stopping
            // worker keeps taking them.
            if (m_queue.empty())
                return;
            task = std::move(m_queue.front());
            m_queue.pop_front();
        }
        task();
    }
}

}
