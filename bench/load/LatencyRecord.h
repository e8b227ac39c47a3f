#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace chainly {

// Why a call did not count as answered.
enum class Failure {
    NoConnection, // no answer at all: refused, reset, timed out
    HttpError,    // an answer other than HTTP 200
    BadStatus,    // HTTP 200 whose result status is not 10000
};

// The calls of one thread or of a whole run: latencies of the answered ones only, and the
// failures counted apart, so a server that refuses fast never looks like a fast server.
class LatencyRecord {
public:
    void Answered(double ms) { m_answeredMs.push_back(ms); }
    void Failed(Failure kind);
    void Merge(const LatencyRecord& other);

    std::size_t Answers() const { return m_answeredMs.size(); }
    std::int64_t Failures() const { return m_noConnection + m_httpError + m_badStatus; }
    std::int64_t Attempts() const { return static_cast<std::int64_t>(Answers()) + Failures(); }
    // The latency under which that share of the answered calls came back (0.5, 0.99).
    double Percentile(double share) const;

    // "N answered, R/s, p50 .. ms, p99 .. ms; F failed (..%: no connection A, HTTP error B, status C)"
    std::string Summary(double seconds) const;

private:
    std::vector<double> m_answeredMs;
    std::int64_t m_noConnection { 0 };
    std::int64_t m_httpError { 0 };
    std::int64_t m_badStatus { 0 };
};

}
