#include "Database.h"

#include "ThreadName.h"
#include "Schema.h"
#include "SqliteConnection.h"
#ifdef CHAINLY_HAS_PQXX
#include "PostgresConnection.h"
#endif

#include "platform/Log.h"

#include <chrono>

namespace chainly {

// Enough to carry every request thread's write in one commit; a longer batch only holds the
// writer's lock longer.
constexpr std::size_t kMaxBatch = 128;
// The writer runs statement after statement all day: SQLite's slots for its small allocations,
// five times the usual, keep most of them off the allocator (a few per cent of the writer's time).
constexpr int kWriterSmallAllocations = 500;

Database::Database(Factory factory, int maxConnections)
    : m_factory(std::move(factory))
    , m_max(maxConnections < 1 ? 1 : maxConnections)
{
}

std::unique_ptr<Database> Database::Open(const StorageSettings& settings)
{
    Factory factory;
    if (settings.backend == StorageBackend::Sqlite) {
        factory = [path = settings.sqlitePath, timeout = settings.busyTimeoutMs]() -> std::unique_ptr<SqlConnection> {
            return SqliteConnection::Open(path, timeout);
        };
    } else {
#ifdef CHAINLY_HAS_PQXX
        factory = [url = settings.postgresUrl]() -> std::unique_ptr<SqlConnection> { return PostgresConnection::Open(url); };
#else
        Log::Error("this chainly-server was built without PostgreSQL support");
        return nullptr;
#endif
    }
    auto db = std::make_unique<Database>(std::move(factory), settings.maxConnections);
    {
        auto lease = db->Acquire();
        if (!lease || !Schema::Migrate(*lease))
            return nullptr;
    }
    if (settings.backend == StorageBackend::Sqlite) {
        auto writer = SqliteConnection::Open(settings.sqlitePath, settings.busyTimeoutMs);
        if (!writer)
            return nullptr;
        writer->ReserveSmallAllocations(kWriterSmallAllocations);
        db->m_writer = std::make_unique<GroupCommit>(std::move(writer), kMaxBatch);
        // The writer keeps its own automatic checkpoint as well: the log starts again from its
        // beginning only at a writer's checkpoint, and with readers always busy the thread's
        // checkpoints alone let it grow by tens of megabytes a second.
        if (auto conn = SqliteConnection::Open(settings.sqlitePath, settings.busyTimeoutMs))
            db->StartCheckpoints(std::move(conn));
    }
    return db;
}

Database::~Database()
{
    // Queued writes finish before the connections they may still read through go.
    m_writer.reset();
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_stop.notify_all();
    if (m_checkpointer.joinable())
        m_checkpointer.join();
}

void Database::StartCheckpoints(std::unique_ptr<SqlConnection> conn)
{
    m_checkpointer = std::thread([this, conn = std::move(conn)] {
        NameThisThread("db-checkpoint");
        std::unique_lock lock(m_mutex);
        // Often, so the checkpoint the writer runs at its limit finds nearly everything copied:
        // the copying is then done here, beside the writes, not inside one of them.
        while (!m_stop.wait_for(lock, std::chrono::milliseconds(100), [&] { return m_stopping; })) {
            lock.unlock();
            // PASSIVE never waits for readers or writers; what it cannot copy now waits for the next.
            conn->RunScript("PRAGMA wal_checkpoint(PASSIVE)");
            lock.lock();
        }
    });
}

bool Database::Write(const WriteJob& job)
{
    if (m_writer)
        return m_writer->Run(job);
    auto lease = Acquire();
    return lease && job(*lease);
}

Database::Lease Database::Acquire()
{
    std::unique_lock lock(m_mutex);
    m_returned.wait(lock, [&] { return !m_idle.empty() || m_open < m_max; });
    if (!m_idle.empty()) {
        auto conn = std::move(m_idle.back());
        m_idle.pop_back();
        return Lease(*this, std::move(conn));
    }
    ++m_open;
    lock.unlock();
    auto conn = m_factory();
    if (!conn) {
        lock.lock();
        --m_open;
        m_returned.notify_one();
    }
    return Lease(*this, std::move(conn));
}

void Database::Return(std::unique_ptr<SqlConnection> conn)
{
    std::lock_guard lock(m_mutex);
    if (conn->Healthy())
        m_idle.push_back(std::move(conn));
    else
        --m_open;
    m_returned.notify_one();
}

}
