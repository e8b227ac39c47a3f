#pragma once

#include "Params.h"
#include "RemoteConfig.h"
#include "Reply.h"
#include "SqlConnection.h"
#include "Users.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace chainly {

// What one handler gets: the request's parameters, a database connection of its own for the
// length of the request, the time, the operator's settings and, for calls that name a player,
// that player's row (checked to exist and not to be banned before the handler runs).
struct ApiContext {
    SqlConnection& db;
    const Params& params;
    std::int64_t now { 0 };
    const RemoteConfig& config;
    std::optional<UserRecord> user;
};

using ApiHandler = std::function<Reply(ApiContext&)>;

// Who may call a path.
enum class Caller {
    Anyone,       // sign-in
    Player,       // "userId" must name an existing, unbanned account
    PlayerOrNone, // the same, but "-1" (no account yet) is let through
};

}
