#include "HttpConnection.h"

#include "AccessLog.h"
#include "ConnectionLimits.h"
#include "HttpDispatcher.h"
#include "WorkerPool.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <optional>
#include <string_view>
#include <type_traits>

namespace chainly {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

constexpr std::size_t kReadChunk = 4096;
// After a refusal the client may still be sending the body it meant to: read and drop some of it,
// so that closing with bytes unread does not reset the connection before the answer is read.
constexpr std::size_t kMaxDrainBytes = 1024 * 1024;
constexpr auto kDrainTime = std::chrono::seconds(2);

double SteadySeconds() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

bool HasToken(const std::string& list, std::string_view token)
{
    for (std::size_t at = 0; at <= list.size();) {
        auto end = list.find(',', at);
        if (end == std::string::npos)
            end = list.size();
        std::string_view item = std::string_view(list).substr(at, end - at);
        while (!item.empty() && (item.front() == ' ' || item.front() == '\t'))
            item.remove_prefix(1);
        while (!item.empty() && (item.back() == ' ' || item.back() == '\t'))
            item.remove_suffix(1);
        if (HttpHeaders::SameName(item, token))
            return true;
        at = end + 1;
    }
    return false;
}

// HTTP/1.1 keeps a connection unless told to close; HTTP/1.0 only when asked to keep it.
bool WantsKeepAlive(const IncomingRequest& request)
{
    bool close = false;
    bool keep = false;
    for (const std::string& value : request.headers.All("Connection")) {
        close = close || HasToken(value, "close");
        keep = keep || HasToken(value, "keep-alive");
    }
    return !close && (request.version == 11 || keep);
}

template <class Stream>
Stream MakeStream(tcp::socket socket, asio::ssl::context* tls)
{
    if constexpr (std::is_same_v<Stream, TlsStream>)
        return Stream(std::move(socket), *tls);
    else
        return Stream(std::move(socket));
}

template <class Stream>
class Connection final : public HttpConnection {
public:
    Connection(tcp::socket socket, asio::ssl::context* tls, Shared& shared, std::string address)
        : HttpConnection(std::move(address))
        , m_stream(MakeStream<Stream>(std::move(socket), tls))
        , m_shared(shared)
    {
    }

    ~Connection() override
    {
        if (m_shared.closed)
            m_shared.closed(*this);
    }

    void Start() override
    {
        asio::dispatch(m_stream.get_executor(), [self = Self()] { self->Begin(); });
    }

    void CloseIfIdle() override
    {
        asio::post(m_stream.get_executor(), [self = Self()] {
            if (self->m_state == State::Idle)
                self->Close();
            // An answer on its way: the connection would be idle a moment later, once the sweep
            // has relieved the pressure, and then wait out the whole keep-alive time.
            else if (self->m_state == State::Writing && self->m_buffer.size() == 0)
                self->m_closeAfterAnswer = true;
        });
    }

    void CloseForStop() override
    {
        asio::post(m_stream.get_executor(), [self = Self()] {
            self->m_closeAfterAnswer = true;
            if (self->m_state == State::Idle || self->m_state == State::Reading)
                self->Close();
        });
    }

private:
    enum class State {
        Idle,     // waiting for the first byte of a request
        Reading,  // a request under way, within its deadline
        Handling, // a worker has the request
        Writing,
        Closing,
    };

    std::shared_ptr<Connection> Self() { return std::static_pointer_cast<Connection>(shared_from_this()); }
    beast::tcp_stream& Lowest() { return beast::get_lowest_layer(m_stream); }
    std::string_view Buffered() const
    {
        const auto data = m_buffer.data();
        return { static_cast<const char*>(data.data()), data.size() };
    }

    void Begin()
    {
        if constexpr (std::is_same_v<Stream, TlsStream>) {
            m_state = State::Reading;
            Lowest().expires_after(m_shared.timeouts.request);
            m_stream.async_handshake(asio::ssl::stream_base::server, [self = Self()](beast::error_code ec) {
                if (ec)
                    return self->Close();
                self->WaitForRequest();
            });
        } else {
            WaitForRequest();
        }
    }

    // Between requests: the next one may already be in the buffer, sent behind the last.
    void WaitForRequest()
    {
        if (m_closeAfterAnswer || m_shared.stopping.load())
            return Close();
        m_parser.reset();
        m_request = IncomingRequest();
        m_scanned = 0;
        // Line breaks between requests are allowed and mean nothing.
        std::size_t breaks = 0;
        const std::string_view buffered = Buffered();
        while (breaks < buffered.size() && (buffered[breaks] == '\r' || buffered[breaks] == '\n'))
            ++breaks;
        m_buffer.consume(breaks);
        if (m_buffer.size() > 0)
            return BeginRequest();

        m_state = State::Idle;
        Lowest().expires_after(m_shared.limits.UnderPressure() ? m_shared.timeouts.idleUnderPressure : m_shared.timeouts.idle);
        m_stream.async_read_some(m_buffer.prepare(kReadChunk), [self = Self()](beast::error_code ec, std::size_t n) {
            self->m_buffer.commit(n);
            if (ec || self->m_state != State::Idle)
                return self->Close();
            self->WaitForRequest();
        });
    }

    void BeginRequest()
    {
        m_state = State::Reading;
        m_headDone = Clock::now();
        Lowest().expires_at(m_headDone + m_shared.timeouts.request);
        ReadHead();
    }

    void ReadHead()
    {
        const std::string_view buffered = Buffered();
        const auto end = buffered.find("\r\n\r\n", m_scanned >= 3 ? m_scanned - 3 : 0);
        if (end != std::string_view::npos) {
            if (end + 4 > m_shared.headerLimit)
                return Refuse(431, "request header fields too large\n");
            return OnHead(end + 4);
        }
        m_scanned = buffered.size();
        if (buffered.size() >= m_shared.headerLimit)
            return Refuse(431, "request header fields too large\n");
        m_stream.async_read_some(m_buffer.prepare(kReadChunk), [self = Self()](beast::error_code ec, std::size_t n) {
            self->m_buffer.commit(n);
            // Past the deadline, or the client went away: nothing to answer.
            if (ec || self->m_state != State::Reading)
                return self->Close();
            self->ReadHead();
        });
    }

    void OnHead(std::size_t headLength)
    {
        m_headDone = Clock::now();
        const std::string_view head = Buffered().substr(0, headLength);
        auto parsed = IncomingRequest::ParseHead(head);
        if (!parsed)
            return Refuse(400, "malformed request\n");
        m_request = std::move(*parsed);
        m_request.remote = Address();
        m_keepAlive = WantsKeepAlive(m_request);
        if (auto early = m_shared.dispatcher.Screen(m_request, SteadySeconds())) {
            // A body left unread would be taken for the next request.
            if (!m_request.headers.Get("Content-Length").empty() && m_request.headers.Get("Content-Length") != "0")
                early->close = true;
            m_buffer.consume(headLength);
            return Respond(std::move(*early));
        }

        // The head passed the checks above, which are stricter about the framing than the parser;
        // the parser still checks the grammar, and then reads the body to its length.
        m_parser.emplace();
        m_parser->header_limit(static_cast<std::uint32_t>(m_shared.headerLimit));
        m_parser->body_limit(boost::none);
        beast::error_code ec;
        const std::size_t used = m_parser->put(asio::buffer(head.data(), head.size()), ec);
        if (ec || used != headLength || !m_parser->is_header_done())
            return Refuse(400, "malformed request\n");
        m_buffer.consume(headLength);

        // A client that waits for "100 Continue" sends the body only now that the head passed.
        if (!m_parser->is_done() && m_request.version == 11 && m_buffer.size() == 0
            && HttpHeaders::SameName(m_request.headers.Get("Expect"), "100-continue")) {
            m_state = State::Writing;
            static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
            asio::async_write(m_stream, asio::buffer(kContinue.data(), kContinue.size()), [self = Self()](beast::error_code ec, std::size_t) {
                if (ec)
                    return self->Close();
                self->m_state = State::Reading;
                self->ReadBody();
            });
            return;
        }
        ReadBody();
    }

    void ReadBody()
    {
        if (m_parser->is_done())
            return OnRequest();
        http::async_read(m_stream, m_buffer, *m_parser, [self = Self()](beast::error_code ec, std::size_t) {
            if (ec || self->m_state != State::Reading)
                return self->Close();
            self->OnRequest();
        });
    }

    void OnRequest()
    {
        m_request.body = std::move(m_parser->get().body());
        m_parser.reset();
        if (!m_shared.dispatcher.NeedsWorker(m_request))
            return Respond(m_shared.dispatcher.Answer(m_request));

        m_state = State::Handling;
        // The work guard keeps the network threads running until the answer is written, also
        // while the service stops.
        auto task = [self = Self(), work = asio::make_work_guard(m_stream.get_executor())]() mutable {
            HttpAnswer answer = self->m_shared.dispatcher.Answer(self->m_request);
            if constexpr (std::is_same_v<Stream, PlainStream>) {
                self->SendFromWorker(std::move(answer), std::move(work));
            } else {
                // TLS keeps its state on the network thread.
                asio::post(self->m_stream.get_executor(), [self, answer = std::move(answer), work = std::move(work)]() mutable {
                    self->Respond(std::move(answer));
                });
            }
        };
        if (!m_shared.workers.Post(std::move(task))) {
            HttpAnswer busy = HttpAnswer::Text(503, "the server is busy\n");
            busy.headers.emplace_back("Retry-After", "1");
            Respond(std::move(busy));
        }
    }

    void Refuse(int status, const char* reason)
    {
        HttpAnswer a = HttpAnswer::Text(status, reason);
        a.close = true;
        Respond(std::move(a));
    }

    // The answer as it goes out. Reads the request and settings only: a worker builds it too.
    http::response<http::string_body> BuildResponse(HttpAnswer& answer, bool keepAlive) const
    {
        http::response<http::string_body> response;
        response.version(11);
        response.result(static_cast<unsigned>(answer.http));
        if (!answer.contentType.empty())
            response.set(http::field::content_type, answer.contentType);
        for (auto& [name, value] : answer.headers)
            response.insert(name, value);
        response.keep_alive(keepAlive);
        if (keepAlive && m_request.version == 10)
            response.set(http::field::connection, "keep-alive");
        const bool bodiless = answer.http == 204 || answer.http == 304 || answer.http / 100 == 1;
        if (!bodiless)
            response.content_length(answer.body.size());
        // HEAD: the length of the answer a GET would get, without its body.
        if (m_request.method != "HEAD" && !bodiless)
            response.body() = std::move(answer.body);
        return response;
    }

    bool KeepsAlive(const HttpAnswer& answer) const
    {
        return m_keepAlive && !answer.close && !m_closeAfterAnswer && !m_shared.stopping.load();
    }

    void Respond(HttpAnswer answer)
    {
        m_shared.dispatcher.Finish(m_request, answer);
        m_keepAlive = KeepsAlive(answer);
        m_answered = answer.http;
        m_gameStatus = answer.gameStatus;
        m_response = BuildResponse(answer, m_keepAlive);
        m_state = State::Writing;
        Lowest().expires_after(m_shared.timeouts.write);
        http::async_write(m_stream, m_response, [self = Self()](beast::error_code ec, std::size_t) { self->OnWritten(ec); });
    }

    // On the worker that made the answer: a game answer is small and the socket's buffer nearly
    // always takes it whole at once, so the player has it without waiting for a network thread to
    // wake. The network thread then only logs it and reads on; it writes whatever did not fit.
    // Nothing else touches the connection while a worker has its request.
    template <class WorkGuard>
    void SendFromWorker(HttpAnswer answer, WorkGuard work)
    {
        m_shared.dispatcher.Finish(m_request, answer);
        const bool keepAlive = KeepsAlive(answer);
        const int http = answer.http;
        const int gameStatus = answer.gameStatus;
        auto response = BuildResponse(answer, keepAlive);
        std::string bytes;
        http::serializer<false, http::string_body> serializer(response);
        beast::error_code ec;
        do {
            serializer.next(ec, [&](beast::error_code&, const auto& buffers) {
                for (const auto& b : beast::buffers_range_ref(buffers))
                    bytes.append(static_cast<const char*>(b.data()), b.size());
                serializer.consume(beast::buffer_bytes(buffers));
            });
        } while (!ec && !serializer.is_done());

        std::size_t sent = 0;
        if (!ec) {
            const ssize_t n = ::send(Lowest().socket().native_handle(), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n >= 0)
                sent = static_cast<std::size_t>(n);
            else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                ec = beast::error_code(errno, boost::system::system_category());
        }
        bytes.erase(0, sent);
        asio::post(m_stream.get_executor(), [self = Self(), rest = std::move(bytes), keepAlive, http, gameStatus, ec, work = std::move(work)]() mutable {
            self->m_keepAlive = keepAlive;
            self->m_answered = http;
            self->m_gameStatus = gameStatus;
            self->m_state = State::Writing;
            if (ec || rest.empty())
                return self->OnWritten(ec);
            self->m_unsent = std::move(rest);
            self->Lowest().expires_after(self->m_shared.timeouts.write);
            asio::async_write(self->m_stream, asio::buffer(self->m_unsent), [self](beast::error_code ec, std::size_t) {
                self->m_unsent.clear();
                self->OnWritten(ec);
            });
        });
    }

    void OnWritten(beast::error_code ec)
    {
        AccessLog::Entry e;
        e.remote = Address();
        e.method = m_request.method;
        e.path = m_request.path;
        e.http = m_answered;
        e.status = m_gameStatus;
        e.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - m_headDone).count();
        m_shared.log.Write(e);
        if (ec)
            return Close();
        if (!m_keepAlive || m_closeAfterAnswer)
            return Drain();
        WaitForRequest();
    }

    // Ends the connection after an answer: the client reads to the end of the stream, and what it
    // still sends is read and dropped for a moment, so the answer is not lost to a reset.
    void Drain()
    {
        m_state = State::Closing;
        beast::error_code ec;
        Lowest().socket().shutdown(tcp::socket::shutdown_send, ec);
        if (ec)
            return Close();
        Lowest().expires_after(kDrainTime);
        m_buffer.consume(m_buffer.size());
        DrainSome();
    }

    void DrainSome()
    {
        Lowest().async_read_some(m_buffer.prepare(kReadChunk), [self = Self()](beast::error_code ec, std::size_t n) {
            self->m_drained += n;
            self->m_buffer.consume(self->m_buffer.size());
            if (ec || self->m_drained > kMaxDrainBytes)
                return self->Close();
            self->DrainSome();
        });
    }

    void Close()
    {
        m_state = State::Closing;
        beast::error_code ec;
        Lowest().socket().shutdown(tcp::socket::shutdown_both, ec);
        Lowest().close();
    }

    Stream m_stream;
    Shared& m_shared;
    beast::flat_buffer m_buffer;   // bytes read ahead: the rest of a request, or pipelined ones
    std::size_t m_scanned { 0 };   // of the buffer, searched for the end of the head
    std::size_t m_drained { 0 };
    State m_state { State::Idle };
    // Also read by a worker building the answer.
    std::atomic<bool> m_closeAfterAnswer { false };
    bool m_keepAlive { true };
    std::optional<http::request_parser<http::string_body>> m_parser;
    IncomingRequest m_request;
    Clock::time_point m_headDone { Clock::now() };
    http::response<http::string_body> m_response;
    std::string m_unsent; // of an answer a worker began to send
    int m_answered { 0 };
    int m_gameStatus { 0 };
};

}

std::shared_ptr<HttpConnection> HttpConnection::Make(tcp::socket socket, asio::ssl::context* tls, Shared& shared, std::string address)
{
    if (tls)
        return std::make_shared<Connection<TlsStream>>(std::move(socket), tls, shared, std::move(address));
    return std::make_shared<Connection<PlainStream>>(std::move(socket), nullptr, shared, std::move(address));
}

}
