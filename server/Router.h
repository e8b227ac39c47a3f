#pragma once

#include "ApiContext.h"
#include "Database.h"

#include <map>
#include <string>
#include <string_view>

namespace chainly {

// Maps the game's paths to handlers and runs the steps every call shares: envelope decoding,
// maintenance, the caller check, one pooled connection, and a failure answer for anything that
// throws. Knows nothing of HTTP, so tests drive it in-process.
class Router {
public:
    struct Outcome {
        int status { 0 };
        std::string body;
    };

    explicit Router(Database& db)
        : m_db(db)
    {
    }

    void Add(const std::string& path, Caller caller, ApiHandler handler);
    bool Knows(const std::string& path) const { return m_routes.count(path) != 0; }
    const std::map<std::string, std::pair<Caller, ApiHandler>>& Routes() const { return m_routes; }

    // paramsBase64 is the form field "params" as received; none when the field was missing.
    Outcome Handle(const std::string& path, const std::string* paramsBase64);

    // Every path the game calls, wired to its handler.
    static void AddGameRoutes(Router& router);

private:
    Database& m_db;
    std::map<std::string, std::pair<Caller, ApiHandler>> m_routes;
};

}
