#include "SqliteConnection.h"

#include "WalWriteBatching.h"
#include "platform/Log.h"

#include <sqlite3.h>

#include <chrono>
#include <map>

namespace chainly {

static std::shared_ptr<std::mutex> WriteLockFor(const std::string& path)
{
    static std::mutex guard;
    static std::map<std::string, std::weak_ptr<std::mutex>> locks;
    std::lock_guard lock(guard);
    auto& slot = locks[path];
    auto shared = slot.lock();
    if (!shared) {
        shared = std::make_shared<std::mutex>();
        slot = shared;
    }
    return shared;
}

static sqlite3_mutex_methods g_plainMutexes;
static thread_local std::chrono::microseconds t_spinLimit { 20 };

static void Pause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Every transaction meets the others on SQLite's one mutex of the shared-memory index, at its
// start and end. A holder keeps it for a few microseconds (a lock call into the kernel), while
// sleeping on it costs a wake-up of tens of microseconds here, and the holder a call into the
// kernel to wake the sleeper. So a thread tries for a while first; the writer, whose wait every
// write of its batch shares, tries longest.
static void EnterSpinning(sqlite3_mutex* m)
{
    if (g_plainMutexes.xMutexTry(m) == SQLITE_OK)
        return;
    const auto until = std::chrono::steady_clock::now() + t_spinLimit;
    do {
        for (int i = 0; i < 32; ++i) {
            Pause();
            if (g_plainMutexes.xMutexTry(m) == SQLITE_OK)
                return;
        }
    } while (std::chrono::steady_clock::now() < until);
    g_plainMutexes.xMutexEnter(m);
}

// SQLite counts every allocation under one lock of the whole process by default: with a
// connection per request thread that lock is taken by all of them on every statement. Settable
// only before SQLite starts, hence before the first connection opens.
static void ConfigureOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) != SQLITE_OK) {
            Log::Info("sqlite: memory statistics stay on and busy mutexes are slept on at once (already started)");
            return;
        }
        // SQLite fills in its own mutexes only as it starts, so it starts once and stops again
        // for the spinning ones to be put around them.
        static sqlite3_mutex_methods spinning {};
        if (sqlite3_initialize() != SQLITE_OK || sqlite3_shutdown() != SQLITE_OK
            || sqlite3_config(SQLITE_CONFIG_GETMUTEX, &g_plainMutexes) != SQLITE_OK || !g_plainMutexes.xMutexTry
            || !g_plainMutexes.xMutexEnter)
            return;
        spinning = g_plainMutexes;
        spinning.xMutexEnter = EnterSpinning;
        if (sqlite3_config(SQLITE_CONFIG_MUTEX, &spinning) != SQLITE_OK)
            Log::Info("sqlite: busy mutexes are slept on at once");
    });
}

void SqliteConnection::SpinLongerOnLocksOnThisThread() { t_spinLimit = std::chrono::microseconds(50); }

std::unique_ptr<SqliteConnection> SqliteConnection::Open(const std::string& path, int busyTimeoutMs)
{
    ConfigureOnce();
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, WalWriteBatching::VfsName()) != SQLITE_OK) {
        Log::Error(std::string("sqlite open failed: ") + (db ? sqlite3_errmsg(db) : "out of memory"));
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, busyTimeoutMs);
    sqlite3_extended_result_codes(db, 1);
    std::unique_ptr<SqliteConnection> conn(new SqliteConnection(db, WriteLockFor(path)));
    // Small pages for a new database (an existing one keeps its own): a game write changes a row
    // or two on a handful of pages, and each commit copies, checksums and writes every page it
    // changed whole. 1 KiB pages made the writer's share of a call 3 to 5 % smaller than 4 KiB.
    if (!conn->RunScript("PRAGMA page_size=1024"))
        return nullptr;
    // WAL lets readers run beside the one writer; NORMAL sync is durable at every checkpoint
    // and loses no committed transaction on a process crash.
    // Checkpoints run on the database's own thread; the large automatic limit only keeps the WAL
    // from growing without end should that thread fall behind.
    if (!conn->RunScript("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON; PRAGMA wal_autocheckpoint=10000;"))
        return nullptr;
    return conn;
}

SqliteConnection::~SqliteConnection()
{
    for (auto& [sql, stmt] : m_statements)
        sqlite3_finalize(stmt);
    sqlite3_close(m_db);
}

sqlite3_stmt* SqliteConnection::Prepared(std::string_view sql)
{
    auto it = m_statements.find(sql);
    if (it != m_statements.end())
        return it->second;
    const std::string key(sql);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(m_db, key.c_str(), static_cast<int>(key.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr)
        != SQLITE_OK) {
        Log::Error(std::string("sqlite prepare failed: ") + sqlite3_errmsg(m_db));
        return nullptr;
    }
    m_statements.emplace(std::move(key), stmt);
    return stmt;
}

SqlResult SqliteConnection::Run(std::string_view sql, const std::vector<SqlValue>& params)
{
    SqlResult result;
    sqlite3_stmt* stmt = Prepared(sql);
    if (!stmt) {
        result.status = SqlStatus::Error;
        return result;
    }
    for (std::size_t i = 0; i < params.size(); ++i) {
        const int at = static_cast<int>(i + 1);
        const SqlValue& v = params[i];
        if (auto p = std::get_if<std::int64_t>(&v))
            sqlite3_bind_int64(stmt, at, *p);
        else if (auto p = std::get_if<double>(&v))
            sqlite3_bind_double(stmt, at, *p);
        // Not copied: params outlive the statement's run, and the bindings are cleared before
        // Run returns.
        else if (auto p = std::get_if<std::string>(&v))
            sqlite3_bind_text(stmt, at, p->data(), static_cast<int>(p->size()), SQLITE_STATIC);
        else
            sqlite3_bind_null(stmt, at);
    }
    // A write outside a transaction takes the write lock for its one statement.
    std::unique_lock<std::mutex> writing;
    if (!m_writing.owns_lock() && !sqlite3_stmt_readonly(stmt))
        writing = std::unique_lock(*m_writeLock);
    const int columns = sqlite3_column_count(stmt);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        SqlRow row;
        row.cells.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                row.cells.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(stmt, c)));
                break;
            case SQLITE_FLOAT:
                row.cells.emplace_back(sqlite3_column_double(stmt, c));
                break;
            case SQLITE_NULL:
                row.cells.emplace_back(std::monostate {});
                break;
            default: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                row.cells.emplace_back(std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, c))));
            }
            }
        }
        result.rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        result.status = (rc & 0xff) == SQLITE_CONSTRAINT ? SqlStatus::Constraint : SqlStatus::Error;
        if (result.status == SqlStatus::Error)
            Log::Error(std::string("sqlite step failed: ") + sqlite3_errmsg(m_db));
        result.rows.clear();
    } else {
        result.changes = sqlite3_changes64(m_db);
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return result;
}

bool SqliteConnection::RunScript(std::string_view script)
{
    std::string text(script);
    char* error = nullptr;
    if (sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        Log::Error(std::string("sqlite script failed: ") + (error ? error : "?"));
        sqlite3_free(error);
        return false;
    }
    return true;
}

bool SqliteConnection::InTransaction() const { return sqlite3_get_autocommit(m_db) == 0; }

std::int64_t SqliteConnection::Changes() const { return sqlite3_total_changes64(m_db); }

void SqliteConnection::ReserveSmallAllocations(int slots)
{
    if (sqlite3_db_config(m_db, SQLITE_DBCONFIG_LOOKASIDE, nullptr, 1200, slots) != SQLITE_OK)
        Log::Info("sqlite: the writer keeps the usual memory for small allocations");
}

void SqliteConnection::DeferSavepoints(bool on)
{
    m_deferring = on;
    m_spoiled = false;
    m_deferredMarks.clear();
}

void SqliteConnection::ForgetLostTransaction()
{
    if (m_depth > 0 && !InTransaction())
        ForgetTransaction();
}

void SqliteConnection::ForgetTransaction()
{
    m_depth = 0;
    m_deferredMarks.clear();
    if (m_writing.owns_lock())
        m_writing.unlock();
}

static std::string SavepointName(int depth) { return "nested" + std::to_string(depth); }

// Through the statement cache: the writer opens and ends a savepoint for every request.
bool SqliteConnection::Control(const std::string& sql) { return Run(sql).Ok(); }

void SqliteConnection::BeginSnapshot()
{
    if (m_depth == 0 && !m_snapshot)
        m_snapshot = Control("BEGIN");
}

void SqliteConnection::EndSnapshot()
{
    if (!m_snapshot)
        return;
    m_snapshot = false;
    // A read transaction ends alike with either; SQLite may have ended it already.
    if (InTransaction())
        Control("COMMIT");
}

bool SqliteConnection::Begin()
{
    EndSnapshot();
    ForgetLostTransaction();
    if (m_depth > 0 && m_deferring) {
        m_deferredMarks.push_back(Changes());
        ++m_depth;
        return true;
    }
    if (m_depth > 0) {
        if (!Control("SAVEPOINT " + SavepointName(m_depth)))
            return false;
        ++m_depth;
        return true;
    }
    m_writing = std::unique_lock(*m_writeLock);
    if (Control("BEGIN IMMEDIATE")) {
        m_depth = 1;
        return true;
    }
    m_writing.unlock();
    return false;
}

bool SqliteConnection::Commit()
{
    ForgetLostTransaction();
    if (m_depth == 0)
        return false;
    if (m_depth > 1 && m_deferring) {
        m_deferredMarks.pop_back();
        --m_depth;
        return true;
    }
    if (m_depth > 1) {
        const std::string name = SavepointName(m_depth - 1);
        const bool ok = Control("RELEASE " + name);
        if (!ok && Control("ROLLBACK TO " + name))
            Control("RELEASE " + name);
        --m_depth;
        ForgetLostTransaction();
        return ok;
    }
    const bool ok = Control("COMMIT");
    if (!ok)
        Control("ROLLBACK");
    ForgetTransaction();
    return ok;
}

void SqliteConnection::Rollback()
{
    ForgetLostTransaction();
    if (m_depth > 1 && m_deferring) {
        if (Changes() != m_deferredMarks.back())
            m_spoiled = true;
        m_deferredMarks.pop_back();
        --m_depth;
        return;
    }
    if (m_depth > 1) {
        const std::string name = SavepointName(m_depth - 1);
        // ROLLBACK TO keeps the savepoint open; RELEASE then ends it with nothing in it.
        if (Control("ROLLBACK TO " + name))
            Control("RELEASE " + name);
        --m_depth;
        ForgetLostTransaction();
        return;
    }
    if (m_depth == 1)
        Control("ROLLBACK");
    ForgetTransaction();
}

}
