#pragma once

#include "Database.h"
#include "Params.h"
#include "RemoteConfig.h"
#include "Reply.h"
#include "SessionTokens.h"
#include "SqlConnection.h"
#include "Users.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace chainly {

// What one handler gets: the request's parameters, a database connection of its own for the
// length of the request, the time, the operator's settings and, for calls that name a player,
// that player's row (checked to exist, not to be banned and, where the path acts for the player,
// to be vouched for by the caller's session token before the handler runs).
struct ApiContext {
    SqlConnection& db;
    const Params& params;
    std::int64_t now { 0 };
    const RemoteConfig& config;
    std::optional<UserRecord> user;
    const SessionTokens& sessions;
    Database& database;
    bool onWriter { false }; // db is the writer's own connection: the whole call runs in a batch

    using WriteStep = std::function<Reply(SqlConnection&)>;
    // The writing part of a call that checks its input first: runs on the connection it is
    // given, which on SQLite is the writer's, in the next batch (never touch db inside it: the
    // writer holds the write lock; nor call Write inside a transaction of db). A step answering
    // Failure leaves nothing of itself behind, and any answer is given only once the step's
    // writes are committed. The writer may run a step more than once: it must leave what it
    // captures as it found it (copy from it, never move out of it).
    Reply Write(const WriteStep& step);
};

using ApiHandler = std::function<Reply(ApiContext&)>;

// Who may call a path.
enum class Caller {
    Anyone,       // sign-in
    Reader,       // "userId" must name an existing, unbanned account: reads of what the boards show anyway
    Player,       // the same, and "sessionToken" must be a valid token of that account
    PlayerOrNone, // the same as Player, but "-1" (no account yet) is let through without a token
};

}
