#pragma once

#include "Database.h"
#include "Router.h"
#include "SqliteConnection.h"
#include "net/Base64.h"
#include "net/CompactJson.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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
    auto tables = db.Run("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name");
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

// The server's handlers in-process: a fresh SQLite database per test and a clock the test moves.
class ServerHarness : public ::testing::Test {
protected:
    void SetUp() override
    {
        StorageSettings s;
        s.sqlitePath = m_dir.Path() + "/test.sqlite3";
        s.maxConnections = 4;
        m_db = Database::Open(s);
        ASSERT_TRUE(m_db);
        m_router = std::make_unique<Router>(*m_db);
        Router::AddGameRoutes(*m_router);
    }

    Json Call(const std::string& path, const Json& params)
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
    ManualClock m_clock { 1767225600 }; // 2026-01-01 00:00 UTC, a Thursday
    ScopedSeam<Clock> m_clockSeam { m_clock };
    std::unique_ptr<Database> m_db;
    std::unique_ptr<Router> m_router;
};

}
