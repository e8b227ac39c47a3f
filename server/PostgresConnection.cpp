/*
 * Runs SQL over one libpqxx connection and reports failures as a status, false or null instead of
 * letting database exceptions out. Run() prepares each distinct statement text on first use and
 * executes it by name afterwards. Begin() opens a transaction that Run() and RunScript() join
 * until Commit() or Rollback() ends it; outside one, each call uses its own short-lived
 * nontransaction. Run(), RunScript() and Begin() also update the flag behind Healthy() when they
 * find the connection gone.
 */
#include "PostgresConnection.h"

#include "platform/Log.h"

#include <pqxx/pqxx>

#include <cstdio>

namespace chainly {

// Keeps pqxx types out of the header. work is set exactly while a transaction is open, and the
// other methods choose their path by it.
struct PostgresConnection::Impl {
    std::unique_ptr<pqxx::connection> conn;
    std::unique_ptr<pqxx::work> work;
};

PostgresConnection::PostgresConnection(std::unique_ptr<Impl> impl)
    : m_impl(std::move(impl))
{
}

// Defined here because Impl is incomplete in the header. The transaction refers to the connection,
// so it goes first; one left uncommitted is rolled back.
PostgresConnection::~PostgresConnection()
{
    m_impl->work.reset();
    m_impl->conn.reset();
}

std::unique_ptr<PostgresConnection> PostgresConnection::Open(const std::string& url)
{
    try {
        auto impl = std::make_unique<Impl>();
        impl->conn = std::make_unique<pqxx::connection>(url);
        // Every statement is prepared once, and after five runs PostgreSQL keeps one plan for any
        // values. A rank's count is a range whose size depends on the value bound (none ahead of the
        // leader, a million ahead of the last), and the plan kept for it started parallel workers,
        // which cost 10 to 15 ms before counting a row. Requests run side by side anyway: one
        // process each, and prepared plans stay (planning every run cost the point lookups more).
        pqxx::nontransaction(*impl->conn).exec("SET max_parallel_workers_per_gather = 0");
        // The constructor is private, so std::make_unique could not call it.
        return std::unique_ptr<PostgresConnection>(new PostgresConnection(std::move(impl)));
    } catch (const std::exception& e) {
        // The address may hold a password: log only that it failed and why.
        std::string why = e.what();
        if (auto nl = why.find('\n'); nl != std::string::npos)
            why.resize(nl);
        Log::Error("postgresql connection failed: " + why);
        return nullptr;
    }
}

// A doubled quote inside a literal flips the flag twice, so 'it''s ?' still counts as quoted and
// its "?" is kept.
std::string PostgresConnection::NumberedPlaceholders(std::string_view sql)
{
    std::string out;
    out.reserve(sql.size() + 16);
    bool quoted = false;
    int n = 0;
    for (char c : sql) {
        if (c == '\'')
            quoted = !quoted;
        if (c == '?' && !quoted)
            out += "$" + std::to_string(++n);
        else
            out.push_back(c);
    }
    return out;
}

// Expects a value that is not NULL; Run() handles NULL itself. Seventeen significant digits are
// enough for a double to read back as exactly the same value.
static std::string ParamText(const SqlValue& v)
{
    if (auto p = std::get_if<std::int64_t>(&v))
        return std::to_string(*p);
    if (auto p = std::get_if<double>(&v)) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.17g", *p);
        return buf;
    }
    return std::get<std::string>(v);
}

SqlResult PostgresConnection::Run(std::string_view sql, const std::vector<SqlValue>& params)
{
    SqlResult out;
    try {
        std::string key(sql);
        auto it = m_prepared.find(key);
        if (it == m_prepared.end()) {
            // Entries are only ever added, so the map's size gives an unused name: s0, s1 and so
            // on. A statement enters the map only after prepare() succeeds, so a failed one is
            // prepared again on the next call.
            const std::string name = "s" + std::to_string(m_prepared.size());
            m_impl->conn->prepare(name, NumberedPlaceholders(sql));
            it = m_prepared.emplace(std::move(key), name).first;
        }
        // Text parameters; a null pointer is SQL NULL. Texts never hold NUL (the request reader refuses it).
        std::vector<std::string> texts;
        texts.reserve(params.size());
        std::vector<const char*> values;
        for (const auto& p : params) {
            if (std::holds_alternative<std::monostate>(p)) {
                values.push_back(nullptr);
            } else {
                texts.push_back(ParamText(p));
                values.push_back(nullptr);
            }
        }
        // Pointers are taken only once texts has stopped growing, and t advances past non-NULL
        // values only. For (5, NULL, "x") texts holds "5" and "x", and values becomes "5", null,
        // "x".
        for (std::size_t i = 0, t = 0; i < params.size(); ++i) {
            if (!std::holds_alternative<std::monostate>(params[i]))
                values[i] = texts[t++].c_str();
        }
        pqxx::result result;
        if (m_impl->work) {
            result = m_impl->work->exec_prepared(it->second, pqxx::prepare::make_dynamic_params(values));
        } else {
            pqxx::nontransaction tx(*m_impl->conn);
            result = tx.exec_prepared(it->second, pqxx::prepare::make_dynamic_params(values));
        }
        out.changes = static_cast<std::int64_t>(result.affected_rows());
        for (const auto& row : result) {
            SqlRow r;
            r.cells.reserve(row.size());
            for (const auto& field : row) {
                if (field.is_null())
                    r.cells.emplace_back(std::monostate {});
                else
                    r.cells.emplace_back(std::string(field.c_str(), field.size()));
            }
            out.rows.push_back(std::move(r));
        }
    } catch (const pqxx::integrity_constraint_violation&) {
        // Caught ahead of the general handler, so a duplicate key, for one, reaches the caller as
        // its own status and is not logged. Inside a transaction PostgreSQL refuses further
        // statements after any error until it is rolled back.
        out.status = SqlStatus::Constraint;
    } catch (const pqxx::broken_connection& e) {
        m_healthy = false;
        out.status = SqlStatus::Error;
        Log::Error(std::string("postgresql connection lost: ") + e.what());
    } catch (const std::exception& e) {
        out.status = SqlStatus::Error;
        Log::Error(std::string("postgresql statement failed: ") + e.what());
        if (!m_impl->conn->is_open())
            m_healthy = false;
    }
    // A failure while copying rows must not leave a partial result.
    if (out.status != SqlStatus::Ok)
        out.rows.clear();
    return out;
}

// Takes no parameters and prepares nothing, so the string may hold several statements.
bool PostgresConnection::RunScript(std::string_view script)
{
    try {
        if (m_impl->work) {
            m_impl->work->exec(std::string(script));
        } else {
            pqxx::nontransaction tx(*m_impl->conn);
            tx.exec(std::string(script));
        }
        return true;
    } catch (const std::exception& e) {
        Log::Error(std::string("postgresql script failed: ") + e.what());
        if (!m_impl->conn->is_open())
            m_healthy = false;
        return false;
    }
}

bool PostgresConnection::Begin()
{
    try {
        // libpqxx allows one transaction object per connection at a time, so a second Begin()
        // fails and leaves the first one open.
        m_impl->work = std::make_unique<pqxx::work>(*m_impl->conn);
        return true;
    } catch (const std::exception& e) {
        Log::Error(std::string("postgresql begin failed: ") + e.what());
        m_healthy = m_impl->conn->is_open();
        return false;
    }
}

bool PostgresConnection::Commit()
{
    if (!m_impl->work)
        return false;
    bool ok = true;
    try {
        m_impl->work->commit();
    } catch (const std::exception& e) {
        Log::Error(std::string("postgresql commit failed: ") + e.what());
        ok = false;
    }
    // Dropped on failure too, so a later Rollback() does nothing and Begin() can start afresh.
    m_impl->work.reset();
    return ok;
}

void PostgresConnection::Rollback()
{
    if (!m_impl->work)
        return;
    try {
        // An abort on a dead connection may throw; the transaction object is dropped either way.
        m_impl->work->abort();
    } catch (const std::exception&) {
    }
    m_impl->work.reset();
}

}
