#pragma once

#include "AccessLog.h"
#include "CorsPolicy.h"
#include "RateLimiter.h"
#include "Router.h"
#include "ServerSettings.h"

#include <atomic>
#include <functional>
#include <memory>

namespace httplib {
class Server;
}

namespace chainly {

// The HTTP(S) face of the router: one POST route per game path, the body limit and the framing it
// refuses (RequestFraming), the access log, the rate limit and the CORS headers for the browser game.
class HttpService {
public:
    HttpService(Router& router, const ServerSettings& settings);
    ~HttpService();

    // Binds; the port actually bound (useful with port 0), or -1 on failure.
    int Bind();
    // Serves until Stop(); false when serving could not start.
    bool Serve();
    // Safe from any thread; in-flight requests finish first.
    void Stop();

private:
    void Install();

    Router& m_router;
    const ServerSettings& m_settings;
    std::unique_ptr<httplib::Server> m_server;
    AccessLog m_log;
    RateLimiter m_limiter;
    CorsPolicy m_cors;
    int m_listenSocket { -1 };
};

}
