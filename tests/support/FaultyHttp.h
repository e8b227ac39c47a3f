#pragma once

// An HTTP client that breaks the exchanges of the client it wraps, as a bad network or a broken
// server would. The fault set when a request is sent is the one it gets.

#include "platform/Http.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace chainly::test {

enum class HttpFault {
    None,
    // The connection fails before the request leaves: the server never sees it.
    Refuse,
    // The server gets the request and acts on it; its answer is lost with the connection.
    LoseAnswer,
    // The answer is held back until Release: the client's time-out decides.
    Hold,
    // The connection closes halfway through an answer that declared no length: a short body.
    CutShort,
    // Bytes of the answer are changed on the way.
    Corrupt,
    // A proxy in front of the server answers with its own error page.
    GatewayError,
};

class FaultyHttp final : public Http {
public:
    explicit FaultyHttp(Http& inner)
        : m_inner(inner)
    {
    }
    ~FaultyHttp() override
    {
        for (const auto& [id, innerId] : m_innerIds)
            m_inner.Cancel(innerId);
    }
    FaultyHttp(const FaultyHttp&) = delete;
    FaultyHttp& operator=(const FaultyHttp&) = delete;

    HttpFault fault { HttpFault::None };
    int sent { 0 };

    HttpRequestId Send(HttpRequest request, Completion completion) override
    {
        const HttpRequestId id = m_nextId++;
        const HttpFault applied = fault;
        ++sent;
        m_completions.emplace(id, std::move(completion));
        if (applied == HttpFault::Refuse) {
            HttpResponse refused;
            refused.error = "connection refused";
            m_ready.emplace_back(id, std::move(refused));
            return id;
        }
        m_innerIds[id] = m_inner.Send(std::move(request), [this, id, applied](const HttpResponse& response) {
            m_innerIds.erase(id);
            Arrive(id, applied, response);
        });
        return id;
    }
    void Cancel(HttpRequestId id) override
    {
        m_completions.erase(id);
        if (auto it = m_innerIds.find(id); it != m_innerIds.end()) {
            m_inner.Cancel(it->second);
            m_innerIds.erase(it);
        }
    }
    void Pump() override
    {
        m_inner.Pump();
        Deliver(m_ready, m_completions);
    }
    std::size_t PendingCount() const override { return m_completions.size(); }

    // Answers held back so far; Release hands them on at the next Pump.
    std::size_t HeldCount() const { return m_held.size(); }
    void Release()
    {
        for (auto& held : m_held)
            m_ready.push_back(std::move(held));
        m_held.clear();
    }

private:
    void Arrive(HttpRequestId id, HttpFault applied, HttpResponse response)
    {
        switch (applied) {
        case HttpFault::LoseAnswer:
            response = HttpResponse {};
            response.error = "connection reset by peer";
            break;
        case HttpFault::Hold:
            m_held.emplace_back(id, std::move(response));
            return;
        case HttpFault::CutShort:
            response.body.resize(response.body.size() / 2);
            break;
        case HttpFault::Corrupt:
            for (std::size_t i = 3; i < response.body.size(); i += 7)
                response.body[i] = static_cast<char>(response.body[i] ^ 0x5A);
            break;
        case HttpFault::GatewayError:
            response.status = 502;
            response.body = "<html><body>502 Bad Gateway</body></html>";
            break;
        case HttpFault::None:
        case HttpFault::Refuse:
            break;
        }
        m_ready.emplace_back(id, std::move(response));
    }

    Http& m_inner;
    HttpRequestId m_nextId { 1 };
    std::map<HttpRequestId, HttpRequestId> m_innerIds;
    std::map<HttpRequestId, Completion> m_completions;
    Ready m_ready;
    Ready m_held;
};

}
