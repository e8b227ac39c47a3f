// Every game route of the server, from the form field "params" to the answer, through the real
// Router on a throwaway SQLite database. The first byte picks the route, the second how the rest
// is sent:
//   0  the rest is the raw "params" field (the Base64 and JSON envelope itself)
//   1  the rest is JSON, sent in a valid envelope as it stands
//   2  the same, with the signed-in player's "userId" and a valid "sessionToken" added where absent,
//      so the handlers' field checks and their SQL are reached
//   3  as 2, a day later (seasons turn, mails and coupons expire), for the first five years
//   4  no "params" field at all
// Every answer must be one JSON object whose "result"."status" is a whole number equal to the
// status the router reports.
#include "Database.h"
#include "FuzzCheck.h"
#include "Router.h"
#include "SessionTokens.h"
#include "Users.h"
#include "envelope/Base64.h"
#include "envelope/CompactJson.h"
#include "platform/Clock.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace chainly;
using chainly::fuzz::Require;

namespace {

constexpr std::int64_t kStart = 1767225600; // 2026-01-01, a Thursday
constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kYearsOfDays = 5 * 365;
// Well inside a token's 30 days, so the player's token is renewed before it runs out.
constexpr std::int64_t kTokenRenewal = 20 * kDay;

// One server for the whole run: opening a database per input would leave no time to fuzz.
class RouterUnderTest {
public:
    RouterUnderTest()
    {
        char pattern[] = "/tmp/chainly-fuzz-router-XXXXXX";
        const char* dir = mkdtemp(pattern);
        Require(dir != nullptr, "cannot make a temp folder");
        m_dir = dir;
        StorageSettings storage;
        storage.sqlitePath = m_dir + "/fuzz.sqlite3";
        storage.maxConnections = 2;
        m_db = Database::Open(storage);
        Require(m_db != nullptr, "cannot open the throwaway database");
        m_router = std::make_unique<Router>(*m_db, m_sessions, false);
        Router::AddGameRoutes(*m_router);
        for (const auto& route : m_router->Routes())
            m_paths.push_back(route.first);
        SignIn();
    }
    ~RouterUnderTest()
    {
        m_router.reset();
        m_db.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    void Run(const std::uint8_t* data, std::size_t size)
    {
        if (size < 2)
            return;
        const std::string& path = m_paths[data[0] % m_paths.size()];
        const int mode = data[1] % 5;
        const std::string rest(reinterpret_cast<const char*>(data + 2), size - 2);
        // Days pass for a few years of seasons, not for the millennia a long run would reach.
        if (mode == 3 && m_clock.UnixSeconds() < kStart + kYearsOfDays * kDay)
            m_clock.SetUnixSeconds(m_clock.UnixSeconds() + kDay);
        if (m_clock.UnixSeconds() - m_signedInAt > kTokenRenewal)
            SignIn();

        Router::Outcome outcome;
        if (mode == 0) {
            outcome = m_router->Handle(path, &rest);
        } else if (mode == 4) {
            outcome = m_router->Handle(path, nullptr);
        } else {
            auto params = CompactJson::Parse(rest);
            if (!params)
                return;
            if (mode >= 2 && params->is_object()) {
                if (!params->contains("userId"))
                    (*params)["userId"] = m_userId;
                if (!params->contains("sessionToken"))
                    (*params)["sessionToken"] = m_token;
            }
            const std::string field = Base64::Encode(CompactJson::Print(*params));
            outcome = m_router->Handle(path, &field);
        }
        CheckAnswer(path, outcome);

        // A deleted or unlinked player leaves the later inputs nobody to act for.
        if (path == "/User/deleteUser/" || path == "/User/setLogout/")
            SignInIfGone();
    }

private:
    static void CheckAnswer(const std::string& path, const Router::Outcome& outcome)
    {
        auto answer = CompactJson::Parse(outcome.body);
        Require(answer.has_value(), "the answer is not JSON", path + " " + outcome.body);
        Require(answer->is_object(), "the answer is not an object", path + " " + outcome.body);
        auto result = answer->find("result");
        Require(result != answer->end() && result->is_object(), "the answer has no result object", path + " " + outcome.body);
        auto status = result->find("status");
        Require(status != result->end() && status->is_number_integer(), "the status is not a whole number", path + " " + outcome.body);
        Require(status->get<std::int64_t>() == outcome.status, "the status differs from the router's", path + " " + outcome.body);
    }

    void SignIn()
    {
        CompactJson::Value login = CompactJson::Value::object();
        login["loginType"] = "GUEST";
        login["loginId"] = "fuzzdevice1";
        login["platform"] = "GOOGLE";
        login["deviceId"] = "fuzzdevice1";
        login["bundleId"] = "dev";
        login["appVersion"] = "1.0.0";
        login["FCMToken"] = "";
        login["countryCode"] = "US";
        const std::string field = Base64::Encode(CompactJson::Print(login));
        auto outcome = m_router->Handle("/User/login/", &field);
        auto answer = CompactJson::Parse(outcome.body);
        Require(answer && answer->contains("sessionToken") && (*answer)["userData"].contains("userId"), "the fuzz player cannot sign in",
            outcome.body);
        m_userId = (*answer)["userData"]["userId"].get<std::string>();
        m_token = (*answer)["sessionToken"].get<std::string>();
        m_signedInAt = m_clock.UnixSeconds();
    }

    void SignInIfGone()
    {
        bool gone = false;
        {
            auto lease = m_db->Acquire();
            gone = lease && !Users::Find(*lease, std::stoll(m_userId));
        }
        if (gone)
            SignIn();
    }

    ManualClock m_clock { kStart };
    fuzz::SilentLog m_log;
    ScopedSeam<Clock> m_clockSeam { m_clock };
    ScopedSeam<Log> m_logSeam { m_log };
    std::string m_dir;
    const SessionTokens m_sessions { std::string(32, 'k') };
    std::unique_ptr<Database> m_db;
    std::unique_ptr<Router> m_router;
    std::vector<std::string> m_paths;
    std::string m_userId;
    std::string m_token;
    std::int64_t m_signedInAt { 0 };
};

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static RouterUnderTest server;
    server.Run(data, size);
    return 0;
}
