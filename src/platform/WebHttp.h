#pragma once

#include "platform/Http.h"

#include <map>
#include <memory>

struct emscripten_fetch_t;

namespace chainly {

// The browser's HTTP client: every request is a fetch (XMLHttpRequest) made by the page, so the
// browser does TLS, proxies and cross-origin rules. Answers arrive between frames and wait for
// Pump, as with every client. A request refused by the browser (no server, CORS, offline) fails
// with status 0 and a reason.
class WebHttp final : public Http {
public:
    struct Settings {
        double defaultTimeoutSeconds { 60.0 };
        // A larger answer is a failed exchange, as on the desktop.
        std::size_t maxBodyBytes { Http::MAX_ANSWER_BYTES };
    };

    WebHttp();
    explicit WebHttp(Settings settings);
    // Aborts what is still running; no completion runs after this.
    ~WebHttp() override;
    WebHttp(const WebHttp&) = delete;
    WebHttp& operator=(const WebHttp&) = delete;

    HttpRequestId Send(HttpRequest request, Completion completion) override;
    void Cancel(HttpRequestId id) override;
    void Pump() override;
    std::size_t PendingCount() const override { return m_completions.size(); }

private:
    struct Exchange {
        WebHttp* owner { nullptr };
        std::size_t maxBodyBytes { 0 };
        HttpRequestId id { 0 };
        emscripten_fetch_t* fetch { nullptr };
        std::string body; // kept until the fetch is done with it
        std::string contentType;
    };
    static void OnDone(emscripten_fetch_t* fetch);
    void Finish(HttpRequestId id, HttpResponse response);

    Settings m_settings;
    HttpRequestId m_nextId { 1 };
    std::map<HttpRequestId, Completion> m_completions;
    std::map<HttpRequestId, std::unique_ptr<Exchange>> m_running;
    Ready m_ready;
};

}
