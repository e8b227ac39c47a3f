#pragma once

#include "SqliteConnection.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace chainly {

// SQLite's one writer, shared by every request that writes: the jobs queued while a batch runs
// go into the next one, all in one transaction with one commit, each job keeping or losing its
// own part alone. A commit is the costly part of a small write (the WAL frames, the lock), so many
// requests pay for one. A job's caller hears back only once its batch is committed: nothing
// acknowledged can be lost with the process.
class GroupCommit {
public:
    // Takes the connection and runs it on a thread of its own; at most maxBatch jobs a batch.
    GroupCommit(std::unique_ptr<SqliteConnection> conn, std::size_t maxBatch);
    // Runs what is queued, then stops.
    ~GroupCommit();
    GroupCommit(const GroupCommit&) = delete;
    GroupCommit& operator=(const GroupCommit&) = delete;

    // Returns true to keep what the job wrote; false rolls back the job's part alone. A job may
    // run twice (see RunBatch): it must change nothing outside the database it is given but
    // what it sets afresh each time.
    using Job = std::function<bool(SqlConnection&)>;
    // Blocks until the job's batch has ended. True when the job kept its part and that part is
    // committed; false when the job rolled it back or the batch could not commit (then nothing
    // of any job in it was written).
    bool Run(const Job& job);
    // Jobs waiting for the next batch, for a monitor (and a test that lines a batch up).
    std::size_t Waiting() const;

private:
    // How a batch ended, told to its callers. They are woken while the writer still commits:
    // a sleeping thread takes longer to get going (a hundred microseconds and more here) than
    // the commit takes, so by the time one runs the outcome is nearly always there.
    struct Settlement {
        std::atomic<bool> settled { false };
        std::atomic<int> sleepers { 0 };
        std::mutex mutex;
        std::condition_variable told;
    };
    struct Ticket {
        const Job* job { nullptr };
        bool kept { false }; // set before the batch is settled
        std::shared_ptr<Settlement> batch;
        // Each its own, so waking one caller locks nothing another needs.
        std::mutex mutex;
        std::condition_variable finished;
        bool woken { false };
        // Whom this caller wakes once woken itself: the writer wakes one caller, which wakes
        // the rest, so the writer goes on at once. Waking a thread costs the waker as much as a
        // small write.
        std::vector<std::shared_ptr<Ticket>> next;
    };
    enum class Savepoints { Deferred, EachJob };
    enum class Outcome { Committed, Failed, Spoiled };
    using Batch = std::vector<std::shared_ptr<Ticket>>;
    static void Wake(Ticket& ticket);
    static void Settle(Settlement& settlement);
    static bool AwaitOutcome(const Ticket& ticket);
    void Loop();
    // wakeEarly: called once every job of a batch that is to be committed has run, just before
    // the commit.
    void RunBatch(const Batch& batch, const std::function<void()>& wakeEarly);
    Outcome TryBatch(const Batch& batch, Savepoints savepoints, const std::function<void()>& wakeEarly);
    static bool RunJob(const Job& job, SqlConnection& db);

    std::unique_ptr<SqliteConnection> m_conn;
    std::size_t m_maxBatch { 1 };
    mutable std::mutex m_mutex;
    std::condition_variable m_queued;
    std::vector<std::shared_ptr<Ticket>> m_queue;
    bool m_stopping { false };
    std::thread m_thread;
};

}
