#include "HttpService.h"

#include "ThreadName.h"
#include "AccessLog.h"
#include "ConnectionLimits.h"
#include "HttpConnection.h"
#include "HttpDispatcher.h"
#include "WorkerPool.h"
#include "platform/Log.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include <openssl/ssl.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace chainly {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

// Request heads larger than this are refused with 431; the game's are a few hundred bytes.
constexpr std::size_t kHeaderLimit = 8 * 1024;
// Sweeps of idle connections under pressure, at most this often.
constexpr auto kSweepInterval = std::chrono::milliseconds(100);

int IoThreads(int setting)
{
    if (setting > 0)
        return setting;
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return std::clamp(cores / 4, 2, 8);
}

}

// Each network thread runs an io_context of its own and serves the connections handed to it: with
// one context shared by every thread, the threads took turns on its locks and woke each other
// for every handler, which cost more than the requests themselves.
struct NetworkThreads {
    explicit NetworkThreads(int count)
    {
        for (int i = 0; i < count; ++i) {
            // One thread runs each context; workers still post answers to it from theirs.
            contexts.push_back(std::make_unique<asio::io_context>(1));
            keepRunning.emplace_back(asio::make_work_guard(*contexts.back()));
        }
    }

    asio::io_context& First() { return *contexts.front(); }

    // Connections go to the threads in turn.
    asio::io_context& Next() { return *contexts[next++ % contexts.size()]; }

    void Release() { keepRunning.clear(); }

    std::vector<std::unique_ptr<asio::io_context>> contexts;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> keepRunning;
    std::size_t next { 0 };
};

struct HttpService::Impl {
    Impl(Router& router, const ServerSettings& s)
        : settings(s)
        , limits(s.maxConnectionsPerAddress, s.maxConnections)
        , workers(s.threads, static_cast<std::size_t>(s.maxConnections))
        , dispatcher(router, s.maxBodyBytes, s.rateLimit, s.corsOrigins)
        , shared { dispatcher, workers, limits, log, Timeouts(s), kHeaderLimit, {}, {} }
    {
        if (!log.Open(s.accessLog))
            Log::Error("cannot open the access log " + s.accessLog);
        shared.closed = [this](HttpConnection& connection) {
            limits.Release(connection.Address());
            std::lock_guard lock(registryMutex);
            registry.erase(&connection);
        };
    }

    ~Impl()
    {
        // Queued handlers hold connections and keep the network threads' work open: finish them
        // first, then the connections go with the io_context.
        workers.Stop();
        retry.reset();
        acceptor.reset();
        acceptStrand.reset();
        network.reset();
    }

    static HttpConnection::Timeouts Timeouts(const ServerSettings& s)
    {
        HttpConnection::Timeouts t;
        t.request = std::chrono::milliseconds(s.requestTimeoutMs);
        t.idle = std::chrono::milliseconds(s.keepAliveTimeoutMs);
        t.idleUnderPressure = std::min(t.idle, std::chrono::milliseconds(1000));
        return t;
    }

    bool MakeTls()
    {
        tls = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
        boost::system::error_code ec;
        tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 | asio::ssl::context::no_sslv3
                | asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1 | asio::ssl::context::single_dh_use,
            ec);
        if (!ec)
            tls->use_certificate_chain_file(settings.tlsCert, ec);
        if (!ec)
            tls->use_private_key_file(settings.tlsKey, asio::ssl::context::pem, ec);
        return !ec && SSL_CTX_check_private_key(tls->native_handle()) == 1;
    }

    void Accept()
    {
        acceptor->async_accept(asio::make_strand(network->Next()), [this](boost::system::error_code ec, tcp::socket socket) {
            if (!acceptor->is_open() || shared.stopping.load())
                return;
            if (ec) {
                // Out of descriptors, most likely: let closing connections free some first.
                retry->expires_after(std::chrono::milliseconds(50));
                retry->async_wait([this](boost::system::error_code) { Accept(); });
                return;
            }
            Admit(std::move(socket));
            Accept();
        });
    }

    void Admit(tcp::socket socket)
    {
        boost::system::error_code ec;
        const auto peer = socket.remote_endpoint(ec);
        if (ec)
            return;
        std::string address = peer.address().to_string();
        if (limits.Admit(address) != ConnectionLimits::Admission::Admitted) {
            // Closed at once: a connection over the cap costs nothing past this.
            socket.close(ec);
            return;
        }
        if (limits.UnderPressure())
            SweepIdle();
        socket.set_option(tcp::no_delay(true), ec); // an answer is one small write: never hold it back for an ACK
        auto connection = HttpConnection::Make(std::move(socket), tls.get(), shared, std::move(address));
        {
            std::lock_guard lock(registryMutex);
            registry.emplace(connection.get(), connection);
        }
        connection->Start();
    }

    std::vector<std::shared_ptr<HttpConnection>> Connections()
    {
        std::vector<std::shared_ptr<HttpConnection>> all;
        std::lock_guard lock(registryMutex);
        all.reserve(registry.size());
        for (auto& [raw, weak] : registry) {
            if (auto c = weak.lock())
                all.push_back(std::move(c));
        }
        return all;
    }

    // Past the high-water mark idle keep-alive connections make way for ones with a request.
    void SweepIdle()
    {
        const auto now = std::chrono::steady_clock::now();
        if (now - lastSweep < kSweepInterval)
            return;
        lastSweep = now;
        for (auto& c : Connections())
            c->CloseIfIdle();
    }

    void StopOnNetworkThread()
    {
        if (shared.stopping.exchange(true))
            return;
        boost::system::error_code ec;
        acceptor->close(ec);
        retry->cancel();
        for (auto& c : Connections())
            c->CloseForStop();
        // The network threads return once the last connection has ended.
        network->Release();
    }

    const ServerSettings& settings;
    AccessLog log;
    ConnectionLimits limits;
    WorkerPool workers;
    HttpDispatcher dispatcher;
    HttpConnection::Shared shared;
    std::mutex registryMutex;
    std::unordered_map<HttpConnection*, std::weak_ptr<HttpConnection>> registry;
    std::chrono::steady_clock::time_point lastSweep {};
    std::unique_ptr<asio::ssl::context> tls;
    // Declared after everything a connection reaches, so connections still queued in it end first.
    std::optional<NetworkThreads> network { std::in_place, IoThreads(settings.ioThreads) };
    // The acceptor, its retry timer and Stop() take turns on one strand.
    std::optional<asio::strand<asio::io_context::executor_type>> acceptStrand { asio::make_strand(network->First()) };
    std::optional<tcp::acceptor> acceptor { std::in_place, *acceptStrand };
    std::optional<asio::steady_timer> retry { std::in_place, *acceptStrand };
};

HttpService::HttpService(Router& router, const ServerSettings& settings)
    : m_impl(std::make_unique<Impl>(router, settings))
{
}

HttpService::~HttpService() = default;

int HttpService::Bind()
{
    Impl& s = *m_impl;
    if (s.settings.Tls() && !s.MakeTls()) {
        Log::Error("the server could not start (for HTTPS: check the certificate and key files)");
        return -1;
    }
    boost::system::error_code ec;
    tcp::resolver resolver(s.network->First());
    const auto found = resolver.resolve(s.settings.host, std::to_string(s.settings.port), tcp::resolver::passive, ec);
    if (ec || found.empty()) {
        Log::Error("cannot resolve " + s.settings.host + (ec ? ": " + ec.message() : ""));
        return -1;
    }
    const tcp::endpoint endpoint = found.begin()->endpoint();
    s.acceptor->open(endpoint.protocol(), ec);
    if (!ec)
        s.acceptor->set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec)
        s.acceptor->bind(endpoint, ec);
    // A wide backlog: many phones come at once after an outage.
    if (!ec)
        s.acceptor->listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        Log::Error("cannot listen: " + ec.message());
        return -1;
    }
    return s.acceptor->local_endpoint(ec).port();
}

bool HttpService::Serve()
{
    Impl& s = *m_impl;
    if (!s.acceptor->is_open())
        return false;
    s.Accept();
    std::vector<std::thread> threads;
    auto& contexts = s.network->contexts;
    for (std::size_t i = 1; i < contexts.size(); ++i)
        threads.emplace_back([&io = *contexts[i]] {
            NameThisThread("http-io");
            io.run();
        });
    contexts.front()->run();
    for (auto& t : threads)
        t.join();
    s.workers.Stop();
    return true;
}

void HttpService::Stop()
{
    Impl& s = *m_impl;
    asio::post(*s.acceptStrand, [&s] { s.StopOnNetworkThread(); });
}

}
