#pragma once

#include "SqlConnection.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace chainly {

// The second backend, for several server processes sharing one database. Statements are the
// same text as for SQLite; "?" placeholders become "$1", "$2", ... when first prepared.
class PostgresConnection final : public SqlConnection {
public:
    static std::unique_ptr<PostgresConnection> Open(const std::string& url);
    ~PostgresConnection() override;

    SqlResult Run(std::string_view sql, const std::vector<SqlValue>& params = {}) override;
    bool RunScript(std::string_view script) override;
    bool Begin() override;
    bool Commit() override;
    void Rollback() override;
    SqlDialect Dialect() const override { return SqlDialect::Postgres; }
    bool Healthy() const override { return m_healthy; }

    // "a = ? AND b = '?'" becomes "a = $1 AND b = '?'".
    static std::string NumberedPlaceholders(std::string_view sql);

private:
    struct Impl; // the libpqxx connection and the open transaction, if any
    explicit PostgresConnection(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> m_impl;
    std::unordered_map<std::string, std::string> m_prepared; // statement text -> name
    bool m_healthy { true };
};

}
