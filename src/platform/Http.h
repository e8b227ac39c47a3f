#pragma once

#include "platform/Seam.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace chainly {

enum class HttpMethod { Get, Post };

// How a POST carries its text fields. GET always puts them in the query string.
enum class HttpBody { UrlEncoded, Multipart };

struct HttpField {
    std::string name;
    std::string value;
};

struct HttpRequest {
    HttpMethod method { HttpMethod::Post };
    std::string url;
    std::vector<HttpField> fields;
    HttpBody body { HttpBody::UrlEncoded };
    // Whole exchange limit in seconds; 0 or less means the client's default.
    double timeoutSeconds { 0.0 };
};

struct HttpResponse {
    // True when the server answered with a status line, whatever the status.
    bool completed { false };
    long status { 0 };
    std::string body;
    // Why the exchange failed (connection, TLS, time-out); empty when it completed.
    std::string error;

    bool IsSuccess() const { return completed && status >= 200 && status < 300; }
};

using HttpRequestId = std::uint64_t;

// The HTTP client. Requests run inside the client; their completions are delivered only by
// Pump(), which the frame loop calls once per frame, so handlers always run on the UI thread
// between frames. A request completes exactly once unless it is cancelled first.
class Http : public Seam<Http> {
public:
    using Completion = std::function<void(const HttpResponse&)>;

    // The game server's answers are a few kilobytes. The clients stop reading a longer one and
    // fail the exchange, so a hostile answer costs at most this much memory.
    static constexpr std::size_t MAX_ANSWER_BYTES { 1u << 20 };

    virtual ~Http() = default;
    virtual HttpRequestId Send(HttpRequest request, Completion completion) = 0;
    // Stops and disposes the request; its completion never runs. Unknown ids are ignored.
    virtual void Cancel(HttpRequestId id) = 0;
    // Advances the exchanges without blocking and runs the completions of finished ones.
    virtual void Pump() = 0;
    virtual std::size_t PendingCount() const = 0;
    // Completions run so far: the frame loop compares it around Pump to know an answer arrived.
    std::uint64_t DeliveredCount() const { return m_deliveredCount; }

protected:
    using Ready = std::vector<std::pair<HttpRequestId, HttpResponse>>;
    // Runs the completions of the finished requests in `ready` and empties it. Completions may
    // send or cancel requests, so the batch is detached first, and a request cancelled by an
    // earlier completion of the same batch is skipped.
    void Deliver(Ready& ready, std::map<HttpRequestId, Completion>& completions);

private:
    std::uint64_t m_deliveredCount { 0 };
};

// Test double: keeps every request and completes it when the test says so.
class RecordingHttp final : public Http {
public:
    struct Sent {
        HttpRequestId id { 0 };
        HttpRequest request;
        bool cancelled { false };
        bool answered { false };
        // The value of a field by name, empty when absent.
        std::string Field(const std::string& name) const;
    };

    HttpRequestId Send(HttpRequest request, Completion completion) override;
    void Cancel(HttpRequestId id) override;
    void Pump() override;
    std::size_t PendingCount() const override { return m_pending.size(); }

    // Queue an outcome; it is delivered by the next Pump(), as the real client would.
    void Answer(HttpRequestId id, long status, std::string body);
    void Fail(HttpRequestId id, std::string error = "connection refused");

    const Sent* Last() const { return sent.empty() ? nullptr : &sent.back(); }

    std::vector<Sent> sent;

private:
    Sent* Find(HttpRequestId id);

    HttpRequestId m_nextId { 1 };
    std::map<HttpRequestId, Completion> m_pending;
    Ready m_ready;
};

}
