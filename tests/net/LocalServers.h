#pragma once

// Servers that tests start inside their own process, on 127.0.0.1 and an ephemeral port.

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace chainly::test {

// What the server saw of one request.
struct SeenRequest {
    std::string method;
    std::string path;
    std::string contentType;
    std::string body;
    std::multimap<std::string, std::string> params; // URL-encoded fields and query
    std::multimap<std::string, std::string> parts; // multipart fields
    std::multimap<std::string, std::string> partTypes;
};

// An httplib server on its own thread; every request is recorded before the handler answers.
class LocalHttpServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    explicit LocalHttpServer(httplib::Server* server = nullptr)
        : m_owned(server ? nullptr : new httplib::Server)
        , m_server(server ? server : m_owned.get())
    {
        // One request per connection, so stopping never waits out a keep-alive.
        m_server->set_keep_alive_max_count(1);
    }
    ~LocalHttpServer() { Stop(); }

    void Route(const std::string& path, Handler handler)
    {
        auto record = [this, handler](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            handler(req, res);
        };
        m_server->Get(path, record);
        m_server->Post(path, record);
    }

    bool Start()
    {
        m_port = m_server->bind_to_any_port("127.0.0.1");
        if (m_port <= 0)
            return false;
        m_thread = std::thread([this] { m_server->listen_after_bind(); });
        // stop() is ignored until the accept loop runs, so wait for it (bounded).
        for (int i = 0; i < 500 && !m_server->is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return m_server->is_running();
    }

    void Stop()
    {
        if (m_thread.joinable()) {
            m_server->stop();
            m_thread.join();
        }
    }

    std::string Url(const std::string& path, const std::string& scheme = "http") const
    {
        return scheme + "://127.0.0.1:" + std::to_string(m_port) + path;
    }

    std::vector<SeenRequest> Seen()
    {
        std::lock_guard lock(m_mutex);
        return m_seen;
    }

private:
    void Record(const httplib::Request& req)
    {
        SeenRequest seen;
        seen.method = req.method;
        seen.path = req.path;
        seen.contentType = req.get_header_value("Content-Type");
        seen.body = req.body;
        for (const auto& [name, value] : req.params)
            seen.params.emplace(name, value);
        for (const auto& [name, file] : req.files) {
            seen.parts.emplace(name, file.content);
            seen.partTypes.emplace(name, file.content_type);
        }
        std::lock_guard lock(m_mutex);
        m_seen.push_back(std::move(seen));
    }

    std::unique_ptr<httplib::Server> m_owned;
    httplib::Server* m_server { nullptr };
    int m_port { 0 };
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<SeenRequest> m_seen;
};

// Accepts connections, reads whatever arrives and never answers. Notices when a client
// hangs up, so a test can tell that a request was really disposed.
class SilentServer {
public:
    SilentServer()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(m_listen, 8) != 0)
            return;
        socklen_t length = sizeof address;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Run(); });
    }
    ~SilentServer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        for (int fd : m_clients)
            ::close(fd);
        if (m_listen >= 0)
            ::close(m_listen);
    }

    int Port() const { return m_port; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    int Accepted() const { return m_accepted; }
    int HungUp() const { return m_hungUp; }

private:
    void Run()
    {
        // Bounded by the destructor's flag; each wait is short.
        while (!m_stop) {
            std::vector<pollfd> fds { { m_listen, POLLIN, 0 } };
            for (int fd : m_clients)
                fds.push_back({ fd, POLLIN, 0 });
            if (::poll(fds.data(), fds.size(), 20) <= 0)
                continue;
            if (fds[0].revents & POLLIN) {
                int client = ::accept(m_listen, nullptr, nullptr);
                if (client >= 0) {
                    m_clients.push_back(client);
                    ++m_accepted;
                }
            }
            for (std::size_t i = 1; i < fds.size(); ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                char buffer[4096];
                ssize_t got = ::recv(fds[i].fd, buffer, sizeof buffer, 0);
                if (got <= 0) {
                    ::close(fds[i].fd);
                    std::erase(m_clients, fds[i].fd);
                    ++m_hungUp;
                }
            }
        }
    }

    int m_listen { -1 };
    int m_port { 0 };
    std::thread m_thread;
    std::vector<int> m_clients;
    std::atomic<bool> m_stop { false };
    std::atomic<int> m_accepted { 0 };
    std::atomic<int> m_hungUp { 0 };
};

// Spins a condition with short sleeps, bounded in time; true when it came about.
template <class Condition, class Step>
bool WaitFor(Condition condition, Step step, int maxMilliseconds = 5000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMilliseconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        step();
    }
    return true;
}

}

namespace chainly::test {

// A loopback port nobody listens on: connections to it are refused.
inline int ClosedPort()
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

}
