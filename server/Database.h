#pragma once

#include "GroupCommit.h"
#include "SqlConnection.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace chainly {

enum class StorageBackend { Sqlite, Postgres };

struct StorageSettings {
    StorageBackend backend { StorageBackend::Sqlite };
    std::string sqlitePath;    // the database file (in the data folder)
    std::string postgresUrl;   // libpq connection string or URI
    int busyTimeoutMs { 5000 };
    int maxConnections { 16 };
};

// A pool of connections to one database, and the way writes reach it. Each request thread borrows
// a connection for the length of a read; SQLite connections are not shared between threads,
// PostgreSQL ones not between requests. On SQLite every write goes through one writer that
// commits many requests together (GroupCommit), so reads on the pool never queue behind writes;
// PostgreSQL writers run side by side, each request in a transaction of its own.
class Database {
public:
    using Factory = std::function<std::unique_ptr<SqlConnection>()>;

    class Lease {
    public:
        Lease(Database& owner, std::unique_ptr<SqlConnection> conn)
            : m_owner(&owner)
            , m_conn(std::move(conn))
        {
        }
        Lease(Lease&&) = default;
        ~Lease()
        {
            if (m_owner && m_conn)
                m_owner->Return(std::move(m_conn));
        }
        explicit operator bool() const { return m_conn != nullptr; }
        SqlConnection& operator*() const { return *m_conn; }
        SqlConnection* operator->() const { return m_conn.get(); }

    private:
        Database* m_owner { nullptr };
        std::unique_ptr<SqlConnection> m_conn;
    };

    // Opens the backend, creates or migrates the schema; none (with a logged reason) on failure.
    static std::unique_ptr<Database> Open(const StorageSettings& settings);
    Database(Factory factory, int maxConnections);
    ~Database();

    // Blocks while every connection is lent out; an empty lease when a new one cannot be opened.
    Lease Acquire();

    using WriteJob = GroupCommit::Job;
    // Runs a request that writes and returns once what it wrote is committed: true when the job
    // kept its part (returned true) and it is in the database. On SQLite the job runs on the
    // writer's connection in a savepoint, so a job returning false leaves nothing behind; on
    // PostgreSQL it runs on a pooled connection and its own transactions decide.
    bool Write(const WriteJob& job);
    // True on SQLite: writes are better handed to Write than run on a pooled connection.
    bool HasWriter() const { return m_writer != nullptr; }

private:
    void Return(std::unique_ptr<SqlConnection> conn);

    Factory m_factory;
    int m_max { 1 };
    int m_open { 0 };
    std::mutex m_mutex;
    std::condition_variable m_returned;
    std::vector<std::unique_ptr<SqlConnection>> m_idle;

    std::unique_ptr<GroupCommit> m_writer;

    // SQLite: WAL checkpoints run here, off the request path, once a second.
    void StartCheckpoints(std::unique_ptr<SqlConnection> conn);
    std::thread m_checkpointer;
    bool m_stopping { false };
    std::condition_variable m_stop;
};

}
