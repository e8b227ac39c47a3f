#pragma once

#include "CorsPolicy.h"
#include "HttpAnswer.h"
#include "IncomingRequest.h"
#include "RateLimiter.h"
#include "Router.h"

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>

namespace chainly {

// What each request gets, knowing nothing of sockets: the framing refusals and the rate limit
// from the head alone, then the route (a game path, the health check, a CORS preflight, or 404),
// and the CORS headers on every answer, errors too: a page that cannot read an error cannot tell
// it from a network failure.
class HttpDispatcher {
public:
    HttpDispatcher(Router& router, std::size_t maxBody, double rateLimit, const std::vector<std::string>& corsOrigins);

    // From the head, before any byte of the body is read: a refusal, or none to read the body.
    // now: steady seconds, for the rate limit.
    std::optional<HttpAnswer> Screen(const IncomingRequest& head, double now);
    // A game path: its handler waits for the database, so it runs on a worker thread.
    bool NeedsWorker(const IncomingRequest& request) const;
    // The answer to a request that passed Screen, its body read.
    HttpAnswer Answer(const IncomingRequest& request) const;
    // The headers every answer carries.
    void Finish(const IncomingRequest& request, HttpAnswer& answer) const;

    static bool IsHealthCheck(const IncomingRequest& request);

private:
    // The router's path for a request's path, which may lack the closing "/"; null when unknown.
    const std::string* Route(const std::string& path) const;
    HttpAnswer Preflight(const IncomingRequest& request) const;

    Router& m_router;
    std::size_t m_maxBody { 0 };
    RateLimiter m_limiter;
    CorsPolicy m_cors;
    std::unordered_map<std::string, std::string> m_routes; // request path -> router path
};

}
