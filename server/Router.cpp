/*
 * Takes a call from its path and encoded params to a printed answer. Handle finds the route,
 * decodes the params and picks the connection by the route's work: a pooled one under a snapshot,
 * or the one Database::Write passes in. On either, Serve makes the shared checks in order, fills
 * the ApiContext and calls the handler. An unknown path gets the same answer as params that do not
 * decode.
 */
#include "Router.h"

#include "AccountApi.h"
#include "CouponApi.h"
#include "LeaderboardApi.h"
#include "MailApi.h"
#include "SeasonApi.h"
#include "UserDataApi.h"
#include "envelope/Base64.h"
#include "platform/Clock.h"
#include "platform/Log.h"

#include <exception>

namespace chainly {

void Router::Add(const std::string& path, Caller caller, ApiHandler handler)
{
    Add(path, caller, std::move(handler), caller == Caller::Reader ? Work::Reads : Work::Writes);
}

void Router::Add(const std::string& path, Caller caller, ApiHandler handler, Work work)
{
    // Adding a path a second time replaces its earlier route.
    m_routes[path] = { caller, work, std::move(handler) };
}

void Router::AddGameRoutes(Router& router)
{
    AccountApi::Register(router);
    UserDataApi::Register(router);
    SeasonApi::Register(router);
    CouponApi::Register(router);
    LeaderboardApi::Register(router);
    MailApi::Register(router);
}

static Router::Outcome Answer(const Reply& reply)
{
    return { reply.status, reply.Body() };
}

bool Router::SessionAccepted(const Params& params, std::int64_t userId, std::int64_t now) const
{
    if (!params.Has("sessionToken"))
        return m_allowTokenless;
    auto token = params.Text("sessionToken", SessionTokens::kMaxTokenLength);
    // A token that Params will not hand over as text is refused just like one that fails Verify.
    return token && m_sessions.Verify(*token, userId, now) == SessionTokens::Check::Valid;
}

Router::Outcome Router::Handle(const std::string& path, const std::string* paramsBase64)
{
    auto route = m_routes.find(path);
    if (route == m_routes.end() || !paramsBase64)
        return Answer(Reply::WrongData());

    // A form sent without percent-encoding turns Base64's "+" into a space; nothing else does.
    std::string text = *paramsBase64;
    for (char& c : text) {
        if (c == ' ')
            c = '+';
    }
    auto json = Base64::Decode(text);
    if (!json)
        return Answer(Reply::WrongData());
    auto object = CompactJson::ParseObject(*json);
    if (!object)
        return Answer(Reply::WrongData());

    const Params params(*object);
    const Route& served = route->second;
    // ChecksFirst calls take this branch as well, and their handlers see onWriter as false.
    if (served.work != Work::Writes) {
        auto lease = m_db.Acquire();
        if (!lease)
            return Answer(Reply::Failure());
        // Declared after the lease so that it is destroyed first, while the connection is still
        // held.
        const SqlSnapshot snapshot(*lease);
        return Answer(Serve(path, served, params, *lease));
    }
    Reply reply = Reply::Failure();
    // A call answered with a failure leaves nothing of itself behind.
    const bool committed = m_db.Write([&](SqlConnection& db) {
        reply = Serve(path, served, params, db);
        // Serve turns an exception into this same failure status, so a handler that throws is not
        // committed either. A reply with any other status, refusals included, returns true.
        return reply.status != Reply::Failure().status;
    });
    // The answer is printed off the writer's thread, once the batch is committed.
    return committed ? Answer(reply) : Answer(Reply::Failure());
}

Reply Router::Serve(const std::string& path, const Route& route, const Params& params, SqlConnection& db)
{
    try {
        auto config = m_config.Get(db);
        if (!config)
            return Reply::Failure();
        // Checked before the caller, so maintenance also stops the routes open to anyone, and no
        // account is looked up during it.
        if (config->GetInt("MAINTENANCE") == 1)
            return Reply::Status(ResultCode::RESULT_ERROR_MAINTENANCE);

        const bool onWriter = route.work == Work::Writes && m_db.HasWriter();
        ApiContext context { db, params, Clock::Get().UnixSeconds(), *config, std::nullopt, m_sessions, m_db, onWriter };
        const Caller caller = route.caller;
        if (caller != Caller::Anyone) {
            auto userIdText = params.Text("userId", 16);
            const bool noAccount = userIdText && *userIdText == "-1";
            // A PlayerOrNone call with userId "-1" goes to its handler with context.user empty, so
            // that handler must test it. For the other callers that need an account, "-1" falls to
            // the Id check below, whose lowest id is 1, and ends as WrongData.
            if (!(caller == Caller::PlayerOrNone && noAccount)) {
                auto userId = params.Id("userId", 1, Users::kMaxId);
                if (!userId)
                    return Reply::WrongData();
                context.user = Users::Find(db, *userId);
                if (!context.user)
                    return Reply::WrongData();
                // Before the ban: without the player's token nothing about the account is told.
                if (caller != Caller::Reader && !SessionAccepted(params, *userId, context.now))
                    return Reply::Status(ResultCode::RESULT_ERROR_SESSION);
                // Reader calls skip the session check above but still stop here, so a banned
                // account cannot read the boards under its own id.
                if (context.user->banned)
                    return Reply::Status(ResultCode::RESULT_ERROR_BANUSER);
            }
        }
        return route.handler(context);
    } catch (const std::exception& e) {
        Log::Error(std::string("handler failed on ") + path + ": " + e.what());
    } catch (...) {
        // Catches what is thrown without deriving from std::exception, so that it too ends in the
        // failure reply below.
        Log::Error("handler failed on " + path);
    }
    return Reply::Failure();
}

}
