#pragma once

#include "Database.h"
#include "Router.h"
#include "RandomToken.h"
#include "SessionTokens.h"
#include "SqliteConnection.h"
#ifdef CHAINLY_HAS_PQXX
#include "PostgresConnection.h"
#endif
#include "envelope/Base64.h"
#include "envelope/CompactJson.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>
#include <memory>
#include <string>

namespace chainly::testing {

using Json = CompactJson::Value;

// A scratch folder removed at the end of the test.
class TempDir {
public:
    TempDir()
    {
        char pattern[] = "/tmp/chainly-server-test-XXXXXX";
        m_path = mkdtemp(pattern);
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// Every table's rows as one text: equal before and after means the request changed nothing.
inline std::string Snapshot(SqlConnection& db)
{
    std::string out;
    auto tables = db.Dialect() == SqlDialect::Sqlite
        ? db.Run("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name")
        : db.Run("SELECT table_name FROM information_schema.tables WHERE table_schema = 'public' ORDER BY table_name");
    for (const auto& t : tables.rows) {
        out += "#" + t.Text(0) + "\n";
        // Table names come from the schema itself, not from a request.
        auto rows = db.Run("SELECT * FROM " + t.Text(0));
        std::vector<std::string> lines;
        for (const auto& r : rows.rows) {
            std::string line;
            for (std::size_t i = 0; i < r.cells.size(); ++i)
                line += (r.IsNull(i) ? std::string("NULL") : r.Text(i)) + "|";
            lines.push_back(line);
        }
        std::sort(lines.begin(), lines.end());
        for (const auto& line : lines)
            out += line + "\n";
    }
    return out;
}

inline Json Parse(const std::string& body)
{
    auto v = CompactJson::Parse(body);
    EXPECT_TRUE(v) << body;
    return v ? *v : Json();
}

inline int StatusOf(const Json& answer)
{
    if (!answer.is_object() || !answer.contains("result") || !answer["result"].contains("status"))
        return -1;
    return answer["result"]["status"].get<int>();
}

// A scratch PostgreSQL database on the test cluster that test.sh starts (CHAINLY_TEST_POSTGRES_URL,
// ending in "/postgres"); dropped again at the end.
class ScratchPostgres {
public:
    // The address of a fresh database, or empty when no cluster is running.
    std::string Create()
    {
#ifdef CHAINLY_HAS_PQXX
        const char* url = std::getenv("CHAINLY_TEST_POSTGRES_URL");
        if (!url || !*url)
            return {};
        m_admin = url;
        auto admin = PostgresConnection::Open(m_admin);
        m_name = "chainly_t_" + RandomToken::Hex(6);
        if (!admin || !admin->RunScript("CREATE DATABASE " + m_name))
            return {};
        return m_admin.substr(0, m_admin.rfind('/') + 1) + m_name;
#else
        return {};
#endif
    }
    ~ScratchPostgres()
    {
#ifdef CHAINLY_HAS_PQXX
        if (m_name.empty())
            return;
        if (auto admin = PostgresConnection::Open(m_admin))
            admin->RunScript("DROP DATABASE IF EXISTS " + m_name + " WITH (FORCE)");
#endif
    }

private:
    std::string m_admin;
    std::string m_name;
};

// The server's handlers in-process, on each storage backend: a fresh database per test and a
// clock the test moves.
class ServerHarness : public ::testing::TestWithParam<StorageBackend> {
protected:
    void SetUp() override
    {
        StorageSettings s;
        s.backend = GetParam();
        s.maxConnections = 4;
        if (s.backend == StorageBackend::Sqlite) {
            s.sqlitePath = m_dir.Path() + "/test.sqlite3";
        } else {
            s.postgresUrl = m_postgres.Create();
            if (s.postgresUrl.empty())
                GTEST_SKIP() << "no PostgreSQL test cluster (test.sh starts one when PostgreSQL is installed)";
        }
        m_db = Database::Open(s);
        ASSERT_TRUE(m_db);
        // Settings read for every call: a test that changes them sees the change at once.
        m_router = std::make_unique<Router>(*m_db, m_sessions, false, 0);
        Router::AddGameRoutes(*m_router);
    }
    void TearDown() override
    {
        m_router.reset();
        m_db.reset();
    }

    // As the game calls: a call naming a player signed in here carries that player's token last,
    // and a sign-in's token is kept for the calls after it.
    Json Call(const std::string& path, const Json& params)
    {
        Json sent = params;
        if (sent.is_object() && sent.contains("userId") && sent["userId"].is_string() && !sent.contains("sessionToken")) {
            auto token = m_tokens.find(sent["userId"].get<std::string>());
            if (token != m_tokens.end())
                sent["sessionToken"] = token->second;
        }
        Json answer = CallWithoutToken(path, sent);
        if (path == "/User/login/" && StatusOf(answer) == 10000 && answer.contains("sessionToken") && answer["userData"].contains("userId"))
            m_tokens[answer["userData"]["userId"].get<std::string>()] = answer["sessionToken"].get<std::string>();
        return answer;
    }
    // Exactly the fields given.
    Json CallWithoutToken(const std::string& path, const Json& params)
    {
        const std::string b64 = Base64::Encode(CompactJson::Print(params));
        return Parse(m_router->Handle(path, &b64).body);
    }
    int CallStatus(const std::string& path, const Json& params) { return StatusOf(Call(path, params)); }

    // A guest sign-in; the account id as text.
    std::string Login(const std::string& deviceId, const std::string& country = "KR")
    {
        Json answer = Call("/User/login/",
            { { "loginType", "GUEST" }, { "loginId", deviceId }, { "platform", "GOOGLE" }, { "deviceId", deviceId },
                { "bundleId", "test" }, { "appVersion", "1.0.0" }, { "FCMToken", "" }, { "countryCode", country } });
        EXPECT_EQ(StatusOf(answer), 10000) << answer.dump();
        return answer["userData"]["userId"].get<std::string>();
    }

    std::string DbSnapshot()
    {
        auto lease = m_db->Acquire();
        return Snapshot(*lease);
    }
    Database::Lease Db() { return m_db->Acquire(); }

    TempDir m_dir;
    ScratchPostgres m_postgres;
    ManualClock m_clock { 1767225600 }; // 2026-01-01 00:00 UTC, a Thursday
    ScopedSeam<Clock> m_clockSeam { m_clock };
    std::unique_ptr<Database> m_db;
    SessionTokens m_sessions { "a test secret of thirty-two bytes" };
    std::map<std::string, std::string> m_tokens; // user id -> the token of its last sign-in
    std::unique_ptr<Router> m_router;
};

inline std::string BackendName(const ::testing::TestParamInfo<StorageBackend>& info)
{
    return info.param == StorageBackend::Sqlite ? "Sqlite" : "Postgres";
}

}

// Runs every TEST_P of a harness suite on SQLite and on PostgreSQL.
#define CHAINLY_SERVER_BACKENDS(Suite)                                                                                          \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite,                                                                                  \
        ::testing::Values(::chainly::StorageBackend::Sqlite, ::chainly::StorageBackend::Postgres), ::chainly::testing::BackendName)
