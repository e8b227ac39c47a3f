#pragma once

#include "platform/Http.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace chainly {

// The in-house form poster: one POST, one time-out, one report. The report is
// (true, body) for a success status, (true, none) for another status or when the watchdog gave
// up, and (false, none) when there was no network or the exchange failed.
class LmWWW {
public:
    using ResultHandler = std::function<void(bool success, std::optional<std::string> response)>;
    using Form = nlohmann::ordered_json;

    // Values up to this many characters go URL-encoded; one longer value makes the body multipart.
    static constexpr std::size_t MAX_URLENCODED_VALUE { 256 };

    void POST(const std::string& url, const Form& form, ResultHandler callback, float timeout);

    // The watchdog of one request: after `timeout` seconds of real time it disposes the
    // request and reports (true, none), unless the exchange has reported first.
    void CheckReturn(float timeout, std::uint64_t request, ResultHandler callback);

    // Runs once per frame after the Http seam's pump: fires the watchdogs that are due.
    // Real time, not game time: a paused or slowed game must not stretch a network time-out.
    void Update();

    // The real time the watchdogs run on, in seconds: the frame clock's real time when the frame
    // loop sets it, else the Clock seam's steady time.
    void SetRealTime(std::function<double()> realTime) { m_realTime = std::move(realTime); }

    // Disposes every request without reporting (a test ends, the app quits).
    void DropAll();
    std::size_t PendingCount() const { return m_pending.size(); }

    // The form's fields as text, in order; a value that is not a JSON string is sent as its JSON text.
    static std::vector<HttpField> FormFields(const Form& form);
    static HttpBody BodyFor(const std::vector<HttpField>& fields);
    // Length as the form rule counts it: UTF-16 code units.
    static std::size_t CharacterCount(const std::string& utf8);

private:
    struct Pending {
        HttpRequestId httpId { 0 };
        double deadline { 0.0 };
        ResultHandler callback;
    };

    void OnExchangeEnded(std::uint64_t request, const std::string& url, const HttpResponse& response);
    std::optional<ResultHandler> Take(std::uint64_t request);
    double Now() const;

    std::uint64_t m_nextRequest { 1 };
    std::map<std::uint64_t, Pending> m_pending;
    std::function<double()> m_realTime;
};

}
