#pragma once

#include "Router.h"
#include "ServerSettings.h"

#include <memory>

namespace chainly {

// The HTTP(S) face of the router. A few network threads serve every connection without blocking
// (HttpConnection); the game's requests run on a pool of worker threads (--threads), since their
// handlers wait for the database. Each request is screened from its head alone (RequestFraming,
// the rate limit) before its body is read; connections are capped per client address and in all,
// and bounded in time: a whole request from its first byte, and the idle time between requests.
class HttpService {
public:
    HttpService(Router& router, const ServerSettings& settings);
    ~HttpService();
    HttpService(const HttpService&) = delete;
    HttpService& operator=(const HttpService&) = delete;

    // Binds; the port actually bound (useful with port 0), or -1 on failure.
    int Bind();
    // Serves until Stop(); false when serving could not start.
    bool Serve();
    // Safe from any thread: no new connections, idle ones close, in-flight requests finish first.
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}
