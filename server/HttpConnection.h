#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace chainly {

class AccessLog;
class ConnectionLimits;
class HttpDispatcher;
class WorkerPool;

// One client connection, HTTP or HTTPS, driven by the network threads on a strand of its own:
// it reads requests one after another (pipelined ones wait in its buffer, in order), screens each
// head before reading its body, hands a game request to the worker pool and writes the answer
// back. A connection waiting for bytes holds no thread, only its buffer; its deadlines bound how
// long it may take: a whole request from its first byte, and the idle time between requests.
// Included only by the service's own sources: it brings Asio along.
class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
public:
    struct Timeouts {
        std::chrono::milliseconds request { 10000 }; // a whole request, head and body, from its first byte
        std::chrono::milliseconds idle { 5000 };     // waiting for the next request (and the first)
        std::chrono::milliseconds idleUnderPressure { 1000 };
        std::chrono::milliseconds write { 10000 };   // an answer, the client reading slowly
    };

    // What the connections of one service share; it outlives every connection.
    struct Shared {
        HttpDispatcher& dispatcher;
        WorkerPool& workers;
        ConnectionLimits& limits;
        AccessLog& log;
        Timeouts timeouts;
        std::size_t headerLimit { 8192 };
        std::atomic<bool> stopping { false };
        // Called once as a connection ends, from its destructor: frees its place in the limits.
        std::function<void(HttpConnection&)> closed;
    };

    // tls: null for plain HTTP. Start() begins serving, on the socket's strand.
    static std::shared_ptr<HttpConnection> Make(boost::asio::ip::tcp::socket socket, boost::asio::ssl::context* tls, Shared& shared,
        std::string address);
    virtual ~HttpConnection() = default;

    virtual void Start() = 0;
    // Closes the connection if it is waiting for a request: under pressure, idle ones go first.
    virtual void CloseIfIdle() = 0;
    // Closes the connection unless a handler has its request; then after that answer.
    virtual void CloseForStop() = 0;

    const std::string& Address() const { return m_address; }

protected:
    explicit HttpConnection(std::string address)
        : m_address(std::move(address))
    {
    }

private:
    std::string m_address;
};

}
