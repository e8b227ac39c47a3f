#include "GroupCommit.h"

#include "ThreadName.h"
#include "platform/Log.h"

#include <algorithm>
#include <chrono>
#include <exception>

namespace chainly {

GroupCommit::GroupCommit(std::unique_ptr<SqliteConnection> conn, std::size_t maxBatch)
    : m_conn(std::move(conn))
    , m_maxBatch(std::max<std::size_t>(maxBatch, 1))
{
    m_thread = std::thread([this] {
        NameThisThread("db-writer");
        SqliteConnection::SpinLongerOnLocksOnThisThread();
        Loop();
    });
}

GroupCommit::~GroupCommit()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_queued.notify_all();
    // Woken callers touch only their own tickets, never this object.
    m_thread.join();
}

void GroupCommit::Wake(Ticket& ticket)
{
    {
        std::lock_guard lock(ticket.mutex);
        ticket.woken = true;
    }
    ticket.finished.notify_one();
}

void GroupCommit::Settle(Settlement& settlement)
{
    settlement.settled = true;
    // A caller that gave up waiting for the outcome awake counts itself first, then looks again.
    if (settlement.sleepers > 0) {
        std::lock_guard lock(settlement.mutex);
        settlement.told.notify_all();
    }
}

bool GroupCommit::AwaitOutcome(const Ticket& ticket)
{
    Settlement& settlement = *ticket.batch;
    // Awake already, and the commit nearly done: a short wait costs less than sleeping again.
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
    while (!settlement.settled && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    if (!settlement.settled) {
        std::unique_lock lock(settlement.mutex);
        ++settlement.sleepers;
        settlement.told.wait(lock, [&] { return settlement.settled.load(); });
    }
    return ticket.kept;
}

bool GroupCommit::Run(const Job& job)
{
    auto ticket = std::make_shared<Ticket>();
    ticket->job = &job;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return false;
        m_queue.push_back(ticket);
    }
    m_queued.notify_one();
    {
        std::unique_lock lock(ticket->mutex);
        ticket->finished.wait(lock, [&] { return ticket->woken; });
    }
    for (auto& next : ticket->next)
        Wake(*next);
    return AwaitOutcome(*ticket);
}

std::size_t GroupCommit::Waiting() const
{
    std::lock_guard lock(m_mutex);
    return m_queue.size();
}

void GroupCommit::Loop()
{
    Batch batch;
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
        auto settlement = std::make_shared<Settlement>();
        for (const auto& p : batch)
            p->batch = settlement;
        // The first caller wakes the rest: waking costs the waker several microseconds a
        // thread, which the writer then spends on the next batch instead.
        batch.front()->next.assign(batch.begin() + 1, batch.end());
        const std::shared_ptr<Ticket> root = batch.front();
        bool woken = false;
        RunBatch(batch, [&] {
            Wake(*root);
            woken = true;
        });
        Settle(*settlement);
        if (!woken)
            Wake(*root);
        batch.clear();
        lock.lock();
    }
}

void GroupCommit::RunBatch(const Batch& batch, const std::function<void()>& wakeEarly)
{
    // Nearly every job keeps what it writes, and two savepoint statements a job cost the writer
    // about a tenth of its time: a batch first runs without them. Only a job that wrote and then
    // dropped what it wrote makes the batch run again, each job in a savepoint of its own.
    if (TryBatch(batch, Savepoints::Deferred, wakeEarly) == Outcome::Spoiled)
        TryBatch(batch, Savepoints::EachJob, wakeEarly);
}

GroupCommit::Outcome GroupCommit::TryBatch(const Batch& batch, Savepoints savepoints, const std::function<void()>& wakeEarly)
{
    SqliteConnection& db = *m_conn;
    for (const auto& p : batch)
        p->kept = false;
    if (!db.Begin())
        return Outcome::Failed;
    const bool deferred = savepoints == Savepoints::Deferred;
    db.DeferSavepoints(deferred);
    Outcome outcome = Outcome::Committed;
    for (const auto& p : batch) {
        const std::int64_t before = db.Changes();
        if (!deferred && !db.Begin()) {
            outcome = Outcome::Failed;
            break;
        }
        const bool keep = RunJob(*p->job, db);
        // A full disk or an I/O error makes SQLite roll back the whole transaction by itself:
        // every job before this one lost its part too.
        if (!db.InTransaction()) {
            outcome = Outcome::Failed;
            break;
        }
        if (deferred) {
            if (db.Spoiled() || (!keep && db.Changes() != before)) {
                outcome = Outcome::Spoiled;
                break;
            }
            p->kept = keep;
        } else if (keep) {
            p->kept = db.Commit();
        } else {
            db.Rollback();
        }
    }
    db.DeferSavepoints(false);
    if (outcome == Outcome::Committed) {
        wakeEarly();
        if (db.Commit())
            return outcome;
    }
    // Also lets go of the write lock when SQLite has already ended the transaction.
    db.Rollback();
    for (const auto& p : batch)
        p->kept = false;
    return outcome == Outcome::Spoiled ? outcome : Outcome::Failed;
}

bool GroupCommit::RunJob(const Job& job, SqlConnection& db)
{
    try {
        return job(db);
    } catch (const std::exception& e) {
        Log::Error(std::string("a queued write failed: ") + e.what());
    } catch (...) {
        Log::Error("a queued write failed");
    }
    return false;
}

}
