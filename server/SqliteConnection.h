#pragma once

#include "SqlConnection.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace chainly {

class SqliteConnection final : public SqlConnection {
public:
    // WAL mode, a busy timeout and foreign keys on; none when the file cannot be opened.
    static std::unique_ptr<SqliteConnection> Open(const std::string& path, int busyTimeoutMs = 5000);
    ~SqliteConnection() override;

    SqlResult Run(std::string_view sql, const std::vector<SqlValue>& params = {}) override;
    bool RunScript(std::string_view script) override;
    // Inside a transaction already, Begin opens a savepoint, and Commit and Rollback end that
    // savepoint only: a handler's own transaction nests in the batch the writer runs it in.
    bool Begin() override;
    bool Commit() override;
    void Rollback() override;
    void BeginSnapshot() override;
    void EndSnapshot() override;
    SqlDialect Dialect() const override { return SqlDialect::Sqlite; }
    // False also when SQLite itself rolled the transaction back (a full disk, an I/O error).
    bool InTransaction() const;
    // A busy SQLite mutex is tried for up to 20 µs before the thread sleeps on it; on the writer's
    // thread, once this is called, for up to 50 µs.
    static void SpinLongerOnLocksOnThisThread();

    // For the writer's batches, where nearly every savepoint ends released: while on, a savepoint
    // inside the transaction is only counted, not opened. Rolling one back that wrote nothing
    // still costs nothing; one that did write cannot be undone alone, so the transaction is
    // marked Spoiled, and its owner must roll all of it back.
    void DeferSavepoints(bool on);
    bool Spoiled() const { return m_spoiled; }
    // Rows written by this connection so far: unchanged across a call that wrote nothing.
    std::int64_t Changes() const;
    // Slots of SQLite's own memory for the connection's small allocations (of 1,200 bytes each),
    // kept aside from the allocator. Right after Open only; a failure leaves the default.
    void ReserveSmallAllocations(int slots);

private:
    SqliteConnection(sqlite3* db, std::shared_ptr<std::mutex> writeLock)
        : m_db(db)
        , m_writeLock(std::move(writeLock))
    {
    }
    sqlite3_stmt* Prepared(std::string_view sql);
    // A transaction SQLite ended by itself leaves no savepoints to end and no lock to hold.
    void ForgetLostTransaction();
    // The transaction is over, however it ended: no depth, no counted savepoints, no lock.
    void ForgetTransaction();
    bool Control(const std::string& sql);

    sqlite3* m_db { nullptr };
    // Looked up by the caller's text itself: no copy of a long statement on every call.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view> {}(text); }
    };
    std::unordered_map<std::string, sqlite3_stmt*, TextHash, std::equal_to<>> m_statements;
    // One per database file in this process. Writers queue on it instead of polling SQLite's
    // busy handler, which sleeps in steps of milliseconds; other processes still meet the busy timeout.
    std::shared_ptr<std::mutex> m_writeLock;
    std::unique_lock<std::mutex> m_writing;
    int m_depth { 0 }; // 1 in a transaction, more in its savepoints
    bool m_deferring { false };
    bool m_spoiled { false };
    std::vector<std::int64_t> m_deferredMarks; // Changes() at each counted savepoint
    bool m_snapshot { false };
};

}
