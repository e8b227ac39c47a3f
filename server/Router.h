#pragma once

#include "ApiContext.h"
#include "ConfigCache.h"
#include "Database.h"

#include <map>
#include <string>
#include <string_view>

namespace chainly {

// Maps the game's paths to handlers and runs the steps every call shares: envelope decoding,
// maintenance, the caller check (the account, its ban, its session token), the database (a pooled
// connection for the board reads, the writer for every call that may write) and a failure answer
// for anything that throws. Knows nothing of HTTP, so tests drive it in-process.
class Router {
public:
    // Where a call's database work runs.
    enum class Work {
        Reads,       // a pooled connection
        Writes,      // all of it on the writer (SQLite: inside the writer's batch)
        ChecksFirst, // a pooled connection for the checks; the writes through ApiContext::Write
    };
    struct Route {
        Caller caller { Caller::Anyone };
        Work work { Work::Writes };
        ApiHandler handler;
    };

    struct Outcome {
        int status { 0 };
        std::string body;
    };

    // How long an operator's change of the remote settings may take to reach the answers.
    static constexpr double kConfigRefreshSeconds = 1;

    // allowTokenless lets a call that carries no token at all through, for clients older than the
    // tokens; a token that is there must still be valid.
    Router(Database& db, const SessionTokens& sessions, bool allowTokenless, double configRefreshSeconds = kConfigRefreshSeconds)
        : m_db(db)
        , m_sessions(sessions)
        , m_allowTokenless(allowTokenless)
        , m_config(configRefreshSeconds)
    {
    }

    // Reader calls read; every other call is taken to write, the whole of it on the writer,
    // unless it says it checks first.
    void Add(const std::string& path, Caller caller, ApiHandler handler);
    void Add(const std::string& path, Caller caller, ApiHandler handler, Work work);
    bool Knows(const std::string& path) const { return m_routes.count(path) != 0; }
    const std::map<std::string, Route>& Routes() const { return m_routes; }

    // paramsBase64 is the form field "params" as received; none when the field was missing.
    Outcome Handle(const std::string& path, const std::string* paramsBase64);

    // Every path the game calls, wired to its handler.
    static void AddGameRoutes(Router& router);

private:
    bool SessionAccepted(const Params& params, std::int64_t userId, std::int64_t now) const;
    // The shared steps and the handler, on the connection the call was given.
    Reply Serve(const std::string& path, const Route& route, const Params& params, SqlConnection& db);

    Database& m_db;
    const SessionTokens& m_sessions;
    bool m_allowTokenless { false };
    std::map<std::string, Route> m_routes;
    ConfigCache m_config;
};

}
