#pragma once

#include "platform/Http.h"

#include <map>
#include <memory>
#include <string>

namespace chainly {

struct CurlHttpSettings {
    // A PEM file of extra trusted certificates (a self-signed development server), added to the
    // system's trust store, never replacing it. Empty for none.
    std::string extraCaFile;
    // Applied to requests that set no time-out of their own, so every request ends some day.
    double defaultTimeoutSeconds { 60.0 };
    double connectTimeoutSeconds { 10.0 };
    // Reading stops at this many bytes and the request fails instead of filling memory.
    std::size_t maxBodyBytes { Http::MAX_ANSWER_BYTES };
};

// The desktop client on libcurl's multi interface. Nothing here blocks: Pump() lets curl move
// whatever bytes are ready and hands finished requests to their completions. Certificates and
// host names are always verified; only http and https are spoken; redirects are not followed.
class CurlHttp final : public Http {
public:
    explicit CurlHttp(CurlHttpSettings settings = {});
    ~CurlHttp() override;
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    HttpRequestId Send(HttpRequest request, Completion completion) override;
    void Cancel(HttpRequestId id) override;
    void Pump() override;
    std::size_t PendingCount() const override { return m_completions.size(); }

    // Sleeps until a socket is ready or the wait ends, then pumps. For tools and tests that
    // have no frame loop; the game never calls it.
    void PumpWaiting(int maxMilliseconds);

    // False when the extra CA file was set but could not be read.
    bool ExtraCaLoaded() const { return m_extraCaLoaded; }

private:
    struct Transfer;
    static std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* transfer);

    void Finish(HttpRequestId id, HttpResponse response);
    void Discard(HttpRequestId id);

    CurlHttpSettings m_settings;
    std::string m_extraCaPem;
    bool m_extraCaLoaded { true };
    void* m_multi { nullptr };
    HttpRequestId m_nextId { 1 };
    std::map<HttpRequestId, std::unique_ptr<Transfer>> m_transfers;
    std::map<HttpRequestId, Completion> m_completions;
    Ready m_ready;
};

}
