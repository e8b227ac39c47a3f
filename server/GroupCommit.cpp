#include "GroupCommit.h"

#include "platform/Log.h"

#include <algorithm>
#include <exception>

namespace chainly {

GroupCommit::GroupCommit(std::unique_ptr<SqliteConnection> conn, std::size_t maxBatch)
    : m_conn(std::move(conn))
    , m_maxBatch(std::max<std::size_t>(maxBatch, 1))
{
    m_thread = std::thread([this] { Loop(); });
}

GroupCommit::~GroupCommit()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_queued.notify_all();
    m_thread.join();
    // Callers woken by the last batch still hold the mutex on their way out.
    std::unique_lock lock(m_mutex);
    m_left.wait(lock, [&] { return m_callers == 0; });
}

bool GroupCommit::Run(const Job& job)
{
    Pending pending;
    pending.job = &job;
    std::unique_lock lock(m_mutex);
    if (m_stopping)
        return false;
    ++m_callers;
    m_queue.push_back(&pending);
    m_queued.notify_one();
    pending.finished.wait(lock, [&] { return pending.done; });
    if (--m_callers == 0)
        m_left.notify_all();
    return pending.kept;
}

std::size_t GroupCommit::Waiting() const
{
    std::lock_guard lock(m_mutex);
    return m_queue.size();
}

void GroupCommit::Loop()
{
    std::vector<Pending*> batch;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_queued.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty())
            return;
        // Oldest first, so a long queue cannot starve its head.
        const std::size_t take = std::min(m_queue.size(), m_maxBatch);
        batch.assign(m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(take));
        m_queue.erase(m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(take));
        lock.unlock();
        RunBatch(batch);
        lock.lock();
        for (Pending* p : batch) {
            p->done = true;
            p->finished.notify_one();
        }
    }
}

void GroupCommit::RunBatch(const std::vector<Pending*>& batch)
{
    SqliteConnection& db = *m_conn;
    if (!db.Begin())
        return;
    bool intact = true;
    for (Pending* p : batch) {
        if (!db.Begin()) {
            intact = false;
            break;
        }
        bool keep = false;
        try {
            keep = (*p->job)(db);
        } catch (const std::exception& e) {
            Log::Error(std::string("a queued write failed: ") + e.what());
        } catch (...) {
            Log::Error("a queued write failed");
        }
        // A full disk or an I/O error makes SQLite roll back the whole transaction by itself:
        // every job before this one lost its part too.
        if (!db.InTransaction()) {
            intact = false;
            break;
        }
        if (keep)
            p->kept = db.Commit();
        else
            db.Rollback();
    }
    if (intact && db.Commit())
        return;
    // Also lets go of the write lock when SQLite has already ended the transaction.
    db.Rollback();
    for (Pending* p : batch)
        p->kept = false;
}

}
