#pragma once

#include "SqlValue.h"

#include <string>
#include <string_view>
#include <vector>

namespace chainly {

enum class SqlDialect { Sqlite, Postgres };

// The storage interface every handler talks to: one connection, statements written once in the
// shared SQL dialect with "?" placeholders, always prepared and bound, never spliced.
class SqlConnection {
public:
    virtual ~SqlConnection() = default;

    virtual SqlResult Run(std::string_view sql, const std::vector<SqlValue>& params = {}) = 0;
    // Runs schema text made of several statements without parameters (migrations only).
    virtual bool RunScript(std::string_view script) = 0;

    // A write transaction. SQLite takes the write lock at once so two writers queue on the busy
    // timeout instead of failing when one of them upgrades a read lock.
    virtual bool Begin() = 0;
    virtual bool Commit() = 0;
    virtual void Rollback() = 0;

    // A read transaction for a request's checks and reads: every statement sees the same
    // database, and SQLite checks its page cache once for them all instead of once a statement.
    // Begin ends it first. Nothing to do on a backend where it would only cost round trips.
    virtual void BeginSnapshot() {}
    virtual void EndSnapshot() {}

    virtual SqlDialect Dialect() const = 0;
    // False once the connection is broken; the pool then drops it.
    virtual bool Healthy() const { return true; }
};

// A request's read snapshot, ended on every way out.
class SqlSnapshot {
public:
    explicit SqlSnapshot(SqlConnection& db)
        : m_db(db)
    {
        m_db.BeginSnapshot();
    }
    ~SqlSnapshot() { m_db.EndSnapshot(); }
    SqlSnapshot(const SqlSnapshot&) = delete;
    SqlSnapshot& operator=(const SqlSnapshot&) = delete;

private:
    SqlConnection& m_db;
};

// Rolls back unless committed: every early return of a handler leaves the database untouched.
class SqlTransaction {
public:
    explicit SqlTransaction(SqlConnection& db)
        : m_db(db)
        , m_open(db.Begin())
    {
    }
    ~SqlTransaction()
    {
        if (m_open)
            m_db.Rollback();
    }
    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;

    bool Started() const { return m_open; }
    bool Commit()
    {
        if (!m_open)
            return false;
        m_open = false;
        return m_db.Commit();
    }

private:
    SqlConnection& m_db;
    bool m_open { false };
};

}
