#include "HttpDispatcher.h"

#include "FormBody.h"
#include "RequestFraming.h"

namespace chainly {

namespace {

// A browser sends a preflight before some fetches, and caches it for Access-Control-Max-Age
// only per path: charged in full, the pair would halve a web player's rate.
constexpr double kPreflightCost = 0.1;

HttpAnswer Refusal(const RequestFraming::Refusal& refusal)
{
    HttpAnswer a = HttpAnswer::Text(refusal.http, std::string(refusal.reason) + "\n");
    // The body, if any, stays unread: what follows it on the connection cannot be framed.
    a.close = true;
    return a;
}

}

HttpDispatcher::HttpDispatcher(Router& router, std::size_t maxBody, double rateLimit, const std::vector<std::string>& corsOrigins)
    : m_router(router)
    , m_maxBody(maxBody)
    , m_limiter(rateLimit)
    , m_cors(corsOrigins)
{
    for (const auto& [path, route] : m_router.Routes()) {
        m_routes[path] = path;
        // The same path without its closing "/", for hand-made requests.
        if (path.size() > 1 && path.back() == '/')
            m_routes[path.substr(0, path.size() - 1)] = path;
    }
}

// Monitors probe often from one address; limiting them would report a healthy server as down.
bool HttpDispatcher::IsHealthCheck(const IncomingRequest& request)
{
    return (request.method == "GET" || request.method == "HEAD") && request.path == "/health";
}

const std::string* HttpDispatcher::Route(const std::string& path) const
{
    const auto it = m_routes.find(path);
    return it == m_routes.end() ? nullptr : &it->second;
}

std::optional<HttpAnswer> HttpDispatcher::Screen(const IncomingRequest& head, double now)
{
    if (auto refusal = RequestFraming::Check(head.method, head.headers, m_maxBody))
        return Refusal(*refusal);
    if (IsHealthCheck(head))
        return std::nullopt;
    const bool preflight = m_cors.Enabled() && head.method == "OPTIONS";
    if (!m_limiter.Allow(head.remote, now, preflight ? kPreflightCost : 1)) {
        HttpAnswer a = HttpAnswer::Text(429, "too many requests\n");
        a.headers.emplace_back("Retry-After", "1");
        return a;
    }
    return std::nullopt;
}

bool HttpDispatcher::NeedsWorker(const IncomingRequest& request) const { return request.method == "POST" && Route(request.path); }

HttpAnswer HttpDispatcher::Preflight(const IncomingRequest& request) const
{
    // Answered here, never by the router: a preflight carries no parameters and must not reach
    // the database. A stranger's preflight is refused outright rather than left to the browser.
    HttpAnswer a;
    if (!m_cors.AllowOrigin(request.headers.Get("Origin"))) {
        a.http = 403;
        return a;
    }
    a.http = 204;
    a.headers.emplace_back("Access-Control-Allow-Methods", CorsPolicy::kAllowMethods);
    a.headers.emplace_back("Access-Control-Allow-Headers", CorsPolicy::kAllowHeaders);
    a.headers.emplace_back("Access-Control-Max-Age", CorsPolicy::kMaxAgeSeconds);
    return a;
}

HttpAnswer HttpDispatcher::Answer(const IncomingRequest& request) const
{
    // For load balancers and monitors.
    if (IsHealthCheck(request))
        return HttpAnswer::Text(200, "ok\n");
    const std::string* route = Route(request.path);
    if (route && request.method == "OPTIONS" && m_cors.Enabled())
        return Preflight(request);
    if (!route || request.method != "POST")
        return HttpAnswer::Text(404, "not found\n");

    const FormBody::Field params = FormBody::Find(request.headers.Get("Content-Type"), request.body, "params");
    if (params.malformed)
        return HttpAnswer::Text(400, "malformed multipart body\n");
    Router::Outcome outcome = m_router.Handle(*route, params.value ? &*params.value : nullptr);
    HttpAnswer a;
    a.contentType = "application/json; charset=utf-8";
    a.body = std::move(outcome.body);
    a.gameStatus = outcome.status;
    return a;
}

void HttpDispatcher::Finish(const IncomingRequest& request, HttpAnswer& answer) const
{
    if (auto allow = m_cors.AllowOrigin(request.headers.Get("Origin"))) {
        answer.headers.emplace_back("Access-Control-Allow-Origin", *allow);
        answer.headers.emplace_back("Vary", "Origin");
    }
}

}
