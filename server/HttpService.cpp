#include "HttpService.h"

#include "FormField.h"
#include "RequestFraming.h"
#include "platform/Log.h"

#include <httplib.h>

#include <chrono>
#include <optional>
#include <string>

#include <sys/socket.h>

namespace chainly {

namespace {

thread_local std::chrono::steady_clock::time_point t_started;
thread_local int t_status = 0;

// A browser sends a preflight before some fetches, and caches it for Access-Control-Max-Age
// only per path: charged in full, the pair would halve a web player's rate.
constexpr double kPreflightCost = 0.1;

// Monitors probe often from one address; limiting them would report a healthy server as down.
bool IsHealthCheck(const httplib::Request& req) { return (req.method == "GET" || req.method == "HEAD") && req.path == "/health"; }

void Refuse(httplib::Response& res, const RequestFraming::Refusal& refusal)
{
    res.status = refusal.http;
    res.set_content(std::string(refusal.reason) + "\n", "text/plain");
}

}

HttpService::HttpService(Router& router, const ServerSettings& settings)
    : m_router(router)
    , m_settings(settings)
    , m_limiter(settings.rateLimit)
    , m_cors(settings.corsOrigins)
{
    if (settings.Tls())
        m_server = std::make_unique<httplib::SSLServer>(settings.tlsCert.c_str(), settings.tlsKey.c_str());
    else
        m_server = std::make_unique<httplib::Server>();
    if (!m_log.Open(settings.accessLog))
        Log::Error("cannot open the access log " + settings.accessLog);
    Install();
}

HttpService::~HttpService() = default;

void HttpService::Install()
{
    httplib::Server& s = *m_server;
    const int threads = m_settings.threads;
    s.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    s.set_payload_max_length(m_settings.maxBodyBytes);
    // The library listens with a backlog of 5, which drops connections when many phones come at
    // once; keep the socket so Bind() can widen it.
    s.set_socket_options([this](socket_t sock) {
        httplib::default_socket_options(sock);
        m_listenSocket = sock;
    });
    s.set_read_timeout(10, 0);
    s.set_write_timeout(10, 0);
    // cpp-httplib gives each connection a thread for its whole life: a connection must let go of
    // its thread soon, or a few quiet phones hold every thread.
    s.set_keep_alive_timeout(5);
    // One request per connection, answered with "Connection: close". The library reads a request
    // through a 4 KiB read-ahead buffer that it drops once the request is answered, so requests
    // sent behind it (pipelined) would be lost unanswered, and a body refused before it was read
    // would be taken for the next request. Closing after each answer tells the client to send the
    // rest again.
    s.set_keep_alive_max_count(1);
    s.set_tcp_nodelay(true); // an answer is one small write: never hold it back for an ACK

    // A client that waits for "100 Continue" is refused before it sends the body at all.
    s.set_expect_100_continue_handler([this](const httplib::Request& req, httplib::Response& res) {
        if (auto refusal = RequestFraming::Check(req.method, req.headers, m_settings.maxBodyBytes)) {
            t_started = std::chrono::steady_clock::now();
            t_status = 0;
            Refuse(res, *refusal);
            return refusal->http;
        }
        return 100;
    });
    // Runs once the headers are in and before the library reads the body, so a body the server
    // will not take is never buffered nor inflated.
    s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        t_started = std::chrono::steady_clock::now();
        t_status = 0;
        if (auto refusal = RequestFraming::Check(req.method, req.headers, m_settings.maxBodyBytes)) {
            Refuse(res, *refusal);
            return httplib::Server::HandlerResponse::Handled;
        }
        if (IsHealthCheck(req))
            return httplib::Server::HandlerResponse::Unhandled;
        const double now = std::chrono::duration<double>(t_started.time_since_epoch()).count();
        const bool preflight = m_cors.Enabled() && req.method == "OPTIONS";
        if (!m_limiter.Allow(req.remote_addr, now, preflight ? kPreflightCost : 1)) {
            res.status = 429;
            res.set_header("Retry-After", "1");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Runs for every answer, also the library's own 404 and 413 and the 429 above: a page that
    // cannot read an error cannot tell it from a network failure.
    s.set_post_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        if (auto allow = m_cors.AllowOrigin(req.get_header_value("Origin"))) {
            res.set_header("Access-Control-Allow-Origin", *allow);
            res.set_header("Vary", "Origin");
        }
    });
    s.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        AccessLog::Entry e;
        e.remote = req.remote_addr;
        e.method = req.method;
        e.path = req.path;
        e.http = res.status;
        e.status = t_status;
        e.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t_started).count();
        m_log.Write(e);
    });

    const auto handle = [this](const std::string& path) {
        return [this, path](const httplib::Request& req, httplib::Response& res) {
            const std::optional<std::string> params = FormField::Read(req, "params");
            Router::Outcome outcome = m_router.Handle(path, params ? &*params : nullptr);
            t_status = outcome.status;
            res.set_content(outcome.body, "application/json; charset=utf-8");
        };
    };
    // Answered here, never by the router: a preflight carries no parameters and must not reach
    // the database. A stranger's preflight is refused outright rather than left to the browser.
    const auto answerPreflight = [this](const httplib::Request& req, httplib::Response& res) {
        if (!m_cors.AllowOrigin(req.get_header_value("Origin"))) {
            res.status = 403;
            return;
        }
        res.status = 204;
        res.set_header("Access-Control-Allow-Methods", CorsPolicy::kAllowMethods);
        res.set_header("Access-Control-Allow-Headers", CorsPolicy::kAllowHeaders);
        res.set_header("Access-Control-Max-Age", CorsPolicy::kMaxAgeSeconds);
    };
    for (const auto& [path, route] : m_router.Routes()) {
        // The same path without its closing "/", for hand-made requests.
        for (const std::string& p : { path, path.substr(0, path.size() - 1) }) {
            s.Post(p, handle(path));
            if (m_cors.Enabled())
                s.Options(p, answerPreflight);
        }
    }
    // For load balancers and monitors.
    s.Get("/health", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok\n", "text/plain"); });
}

int HttpService::Bind()
{
    if (!m_server->is_valid()) {
        Log::Error("the server could not start (for HTTPS: check the certificate and key files)");
        return -1;
    }
    const int port = m_settings.port == 0 ? m_server->bind_to_any_port(m_settings.host)
                                          : (m_server->bind_to_port(m_settings.host, m_settings.port) ? m_settings.port : -1);
    if (port > 0 && m_listenSocket >= 0)
        ::listen(m_listenSocket, SOMAXCONN);
    return port;
}

bool HttpService::Serve() { return m_server->listen_after_bind(); }

void HttpService::Stop() { m_server->stop(); }

}
