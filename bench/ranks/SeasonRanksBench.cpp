// Latency of the calls that rank a player, on a database of many players with a finished season:
// the season reports and the sign-in (which carry the last season's results) and every board read.
// The handlers run in-process through the Router, as the server tests drive them.
//
//   chainly_season_ranks_bench [--players N] [--calls N] [--postgres URL] [--cache DIR] [--keep 1]
//
// SQLite: the built database is cached in DIR (per player count and schema) and copied for each
// run. PostgreSQL: URL names the cluster's "postgres" database; a scratch database is made there
// and dropped at the end, unless --keep 1 leaves it for a look at the plans.
#include "Database.h"
#include "Router.h"
#include "Schema.h"
#include "SeasonFinals.h"
#include "SessionTokens.h"
#include "envelope/Base64.h"
#include "envelope/CompactJson.h"
#include "platform/Clock.h"
#ifdef CHAINLY_HAS_PQXX
#include "PostgresConnection.h"
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

using namespace chainly;

namespace {

constexpr std::int64_t kFirstId = 10000000; // Users::kMinId
constexpr std::int64_t kNow = 1767225600;
constexpr std::int64_t kDay = 86400;

struct Options {
    std::int64_t players { 1000000 };
    int calls { 200 };
    std::string postgresUrl;
    std::string cacheDir { "/tmp/chainly-season-ranks-bench" };
    bool keep { false };
};

bool ParseOptions(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc)
            return false;
        const std::string v = argv[++i];
        if (a == "--players")
            o.players = std::max<std::int64_t>(100, std::atoll(v.c_str()));
        else if (a == "--calls")
            o.calls = std::max(1, std::atoi(v.c_str()));
        else if (a == "--postgres")
            o.postgresUrl = v;
        else if (a == "--cache")
            o.cacheDir = v;
        else if (a == "--keep")
            o.keep = v == "1";
        else
            return false;
    }
    return true;
}

double Seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Every player has a best score, a best block and a score in the finished season 1; a third of
// them have played the running season 2. The values repeat often enough to make ties.
bool Fill(SqlConnection& db, std::int64_t players)
{
    const char* const kRows = "WITH RECURSIVE n(i) AS (SELECT CAST(1 AS BIGINT) UNION ALL SELECT i + 1 FROM n WHERE i < ?) ";
    const std::string statements[] = {
        std::string(kRows)
            + "INSERT INTO users (user_id, unique_id, support_id, user_name, country_code, best_score, best_power, max_power_count, "
              "last_season_id, created_at, last_login_at) SELECT 10000000 + i, 'u' || i, 's' || i, 'GUEST', "
              "CASE i % 5 WHEN 0 THEN 'KR' WHEN 1 THEN 'US' WHEN 2 THEN 'JP' WHEN 3 THEN 'DE' ELSE 'BR' END, "
              "((i * 7919) % 100003) * 10, 5 + (i * 31) % 30, (i * 17) % 50, 2, 0, 0 FROM n",
        std::string(kRows) + "INSERT INTO identities (login_type, login_id, user_id, linked_at) SELECT 'GUEST', 'dev' || i, 10000000 + i, 0 FROM n",
        std::string(kRows)
            + "INSERT INTO season_scores (season_id, user_id, score, updated_at) SELECT 1, 10000000 + i, ((i * 104729) % 500009) + 1, 0 FROM n",
        std::string(kRows)
            + "INSERT INTO season_scores (season_id, user_id, score, updated_at) SELECT 2, 10000000 + i, ((i * 13) % 10007) + 1, 0 FROM n "
              "WHERE i % 3 = 0",
    };
    SqlTransaction tx(db);
    if (!tx.Started())
        return false;
    if (!db.Run("INSERT INTO seasons (season_id, starts_at, ends_at) VALUES (1, ?, ?), (2, ?, ?)",
               { kNow - 30 * kDay, kNow - kDay, kNow - kDay, kNow + 60 * kDay })
             .Ok())
        return false;
    for (const auto& sql : statements) {
        if (!db.Run(sql, { players }).Ok())
            return false;
    }
    return tx.Commit();
}

std::unique_ptr<Database> OpenSqlite(const Options& o, std::string& scratch)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(o.cacheDir, ec);
    const std::string cached = o.cacheDir + "/players-" + std::to_string(o.players) + "-schema-" + std::to_string(Schema::kVersion) + ".sqlite3";
    if (!fs::exists(cached)) {
        const double start = Seconds();
        const std::string building = cached + ".building";
        fs::remove(building, ec);
        StorageSettings s;
        s.sqlitePath = building;
        auto db = Database::Open(s);
        if (!db)
            return nullptr;
        {
            auto lease = db->Acquire();
            if (!lease || !Fill(*lease, o.players) || !lease->Run("ANALYZE").Ok() || !lease->Run("PRAGMA wal_checkpoint(TRUNCATE)").Ok())
                return nullptr;
        }
        db.reset();
        fs::rename(building, cached, ec);
        std::printf("built %lld players in %.1f s\n", static_cast<long long>(o.players), Seconds() - start);
    }
    scratch = o.cacheDir + "/run.sqlite3";
    for (const char* suffix : { "", "-wal", "-shm" })
        fs::remove(scratch + suffix, ec);
    fs::copy_file(cached, scratch, ec);
    if (ec)
        return nullptr;
    StorageSettings s;
    s.sqlitePath = scratch;
    return Database::Open(s);
}

struct Sample {
    std::string name;
    std::vector<double> ms;
};

class Bench {
public:
    Bench(Database& db, const Options& o)
        : m_db(db)
        , m_options(o)
    {
        Router::AddGameRoutes(m_router);
    }

    // A player of the finished season, spread over the whole board.
    std::int64_t Player()
    {
        m_seed = m_seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return kFirstId + 1 + static_cast<std::int64_t>((m_seed >> 33) % static_cast<std::uint64_t>(m_options.players));
    }

    bool Call(const std::string& path, CompactJson::Value params, double& ms)
    {
        if (params.contains("userId"))
            params["sessionToken"] = m_sessions.Issue(std::stoll(params["userId"].get<std::string>()), kNow);
        const std::string b64 = Base64::Encode(CompactJson::Print(params));
        const double start = Seconds();
        auto outcome = m_router.Handle(path, &b64);
        ms = (Seconds() - start) * 1000.0;
        auto answer = CompactJson::Parse(outcome.body);
        if (!answer || !answer->contains("result") || (*answer)["result"]["status"] != 10000) {
            std::fprintf(stderr, "%s failed: %s\n", path.c_str(), outcome.body.c_str());
            return false;
        }
        return true;
    }

    bool Measure(const std::string& name, const std::string& path, const std::function<CompactJson::Value(std::int64_t)>& params)
    {
        Sample sample { name, {} };
        for (int i = 0; i < m_options.calls; ++i) {
            double ms = 0;
            if (!Call(path, params(Player()), ms))
                return false;
            sample.ms.push_back(ms);
        }
        // Each line as soon as it is measured: the slow boards at a million players take a while.
        std::sort(sample.ms.begin(), sample.ms.end());
        const auto at = [&](double q) {
            return sample.ms[std::min(sample.ms.size() - 1, static_cast<std::size_t>(q * static_cast<double>(sample.ms.size())))];
        };
        std::printf("%-44s %9.3f %9.3f %9.3f\n", sample.name.c_str(), at(0.50), at(0.99), sample.ms.back());
        std::fflush(stdout);
        return true;
    }

private:
    Database& m_db;
    const Options& m_options;
    SessionTokens m_sessions { "a bench secret of thirty-two bytes!" };
    Router m_router { m_db, m_sessions, false };
    std::uint64_t m_seed { 12345 };
};

CompactJson::Value Id(std::int64_t id) { return { { "userId", std::to_string(id) } }; }

CompactJson::Value Board(std::int64_t id)
{
    return { { "userId", std::to_string(id) }, { "score", "0" }, { "countryCode", "KR" } };
}

int Run(Database& db, const Options& o)
{
    Bench bench(db, o);
    // A season report while the finished season's ranks are not kept yet: they are counted.
    double counted = 0;
    if (!bench.Call("/User/setLeaderBoardSeason/", { { "userId", std::to_string(bench.Player()) }, { "seasonScore", "64" } }, counted))
        return 1;
    std::printf("season report before the ranks are kept: %.1f ms\n", counted);
    // The turn of the season, as the server's keeper does it: batch after batch, each holding the writer.
    {
        auto lease = db.Acquire();
        const double start = Seconds();
        std::vector<double> held;
        for (SeasonFinals::Progress p = SeasonFinals::Progress::More; p == SeasonFinals::Progress::More;) {
            const double at = Seconds();
            p = lease ? SeasonFinals::KeepSome(*lease, 1) : SeasonFinals::Progress::Failed;
            held.push_back((Seconds() - at) * 1000.0);
            if (p == SeasonFinals::Progress::Failed) {
                std::fprintf(stderr, "the final ranks could not be kept\n");
                return 1;
            }
        }
        std::sort(held.begin(), held.end());
        std::printf("final ranks kept in %zu batches, %.1f s in all; the writer held %.1f / %.1f / %.1f ms a batch (p50 / p99 / max)\n",
            held.size(), Seconds() - start, held[held.size() / 2], held[std::min(held.size() - 1, held.size() * 99 / 100)], held.back());
        // The calls below are timed in the season that follows, not in the minute after its turn,
        // while the log of those batches is still being copied back.
        const double copying = Seconds();
        if (!lease->Run("PRAGMA wal_checkpoint(TRUNCATE)").Ok()) {
            std::fprintf(stderr, "the log could not be copied back\n");
            return 1;
        }
        // The copy of the database and those batches leave hundreds of megabytes for the kernel
        // to write out, which would otherwise go on under the calls timed below.
        ::sync();
        std::printf("their log copied back and the files written out in %.1f s more\n", Seconds() - copying);
    }
    std::printf("%-44s %9s %9s %9s\n", "call", "p50 ms", "p99 ms", "max ms");
    bool ok = bench.Measure("season report", "/User/setLeaderBoardSeason/",
                  [](std::int64_t id) { return CompactJson::Value { { "userId", std::to_string(id) }, { "seasonScore", "64" } }; })
        && bench.Measure("season report (late update)", "/User/setLeaderBoardSeasonLateUpdate/",
            [](std::int64_t id) {
                return CompactJson::Value { { "userId", std::to_string(id) }, { "userAvatarIndex", 0 }, { "countryCode", "KR" },
                    { "bestScoreRecord", "1" }, { "bestPowerRecord", "1" }, { "maxPowerCount", "0" }, { "seasonScore", "64" } };
            })
        && bench.Measure("sign-in", "/User/login/",
            [](std::int64_t id) {
                const std::string device = "dev" + std::to_string(id - kFirstId);
                return CompactJson::Value { { "loginType", "GUEST" }, { "loginId", device }, { "deviceId", device } };
            })
        && bench.Measure("getMyInfo", "/User/getMyInfo/", Id);
    const char* const boards[] = { "/User/getLeaderboard/", "/User/getLeaderboardTop100/", "/User/getLeaderboardLocal/",
        "/User/getLeaderboardLocalTop100/", "/User/getLeaderboardSeason/", "/User/getLeaderboardSeasonTop100/",
        "/User/getLeaderboardBlock/", "/User/getLeaderboardBlockTop100/", "/User/getLeaderboardBlockLocal/",
        "/User/getLeaderboardBlockLocalTop100/", "/User/getLeaderboardHallOfFame/" };
    for (const char* path : boards)
        ok = ok && bench.Measure(path, path, Board);
    return ok ? 0 : 1;
}

}

int main(int argc, char** argv)
{
    Options o;
    if (!ParseOptions(argc, argv, o)) {
        std::fprintf(stderr, "usage: chainly_season_ranks_bench [--players N] [--calls N] [--postgres URL] [--cache DIR] [--keep 1]\n");
        return 2;
    }
    ManualClock clock { kNow };
    ScopedSeam<Clock> clockSeam(clock);
    std::printf("%lld players, %d calls each, %s\n", static_cast<long long>(o.players), o.calls, o.postgresUrl.empty() ? "SQLite" : "PostgreSQL");
    if (o.postgresUrl.empty()) {
        std::string scratch;
        auto db = OpenSqlite(o, scratch);
        if (!db) {
            std::fprintf(stderr, "the database could not be built\n");
            return 1;
        }
        const int rc = Run(*db, o);
        db.reset();
        std::error_code ec;
        for (const char* suffix : { "", "-wal", "-shm" })
            std::filesystem::remove(scratch + suffix, ec);
        return rc;
    }
#ifdef CHAINLY_HAS_PQXX
    auto admin = PostgresConnection::Open(o.postgresUrl);
    const std::string name = "chainly_bench_ranks";
    if (!admin || !admin->RunScript("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)") || !admin->RunScript("CREATE DATABASE " + name))
        return 1;
    int rc = 1;
    {
        StorageSettings s;
        s.backend = StorageBackend::Postgres;
        s.postgresUrl = o.postgresUrl.substr(0, o.postgresUrl.rfind('/') + 1) + name;
        auto db = Database::Open(s);
        const double start = Seconds();
        if (db) {
            auto lease = db->Acquire();
            if (lease && Fill(*lease, o.players) && lease->RunScript("VACUUM ANALYZE")) {
                std::printf("built %lld players in %.1f s\n", static_cast<long long>(o.players), Seconds() - start);
                rc = 0;
            }
        }
        if (db && rc == 0)
            rc = Run(*db, o);
    }
    if (!o.keep)
        admin->RunScript("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
    return rc;
#else
    std::fprintf(stderr, "built without PostgreSQL\n");
    return 1;
#endif
}
