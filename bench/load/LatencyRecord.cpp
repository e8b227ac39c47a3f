#include "LatencyRecord.h"

#include <algorithm>
#include <cstdio>

namespace chainly {

void LatencyRecord::Failed(Failure kind)
{
    switch (kind) {
    case Failure::NoConnection:
        ++m_noConnection;
        break;
    case Failure::HttpError:
        ++m_httpError;
        break;
    case Failure::BadStatus:
        ++m_badStatus;
        break;
    }
}

void LatencyRecord::Merge(const LatencyRecord& other)
{
    m_answeredMs.insert(m_answeredMs.end(), other.m_answeredMs.begin(), other.m_answeredMs.end());
    m_noConnection += other.m_noConnection;
    m_httpError += other.m_httpError;
    m_badStatus += other.m_badStatus;
}

double LatencyRecord::Percentile(double share) const
{
    if (m_answeredMs.empty())
        return 0;
    std::vector<double> sorted = m_answeredMs;
    const auto at = std::min(sorted.size() - 1, static_cast<std::size_t>(share * static_cast<double>(sorted.size())));
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(at), sorted.end());
    return sorted[at];
}

std::string LatencyRecord::Summary(double seconds) const
{
    const double attempts = static_cast<double>(std::max<std::int64_t>(Attempts(), 1));
    char line[320];
    std::snprintf(line, sizeof line,
        "%zu answered, %.0f answered/s, p50 %.2f ms, p99 %.2f ms; %lld failed (%.2f%% of calls, %.0f/s: no connection %lld, HTTP error %lld, "
        "status not 10000 %lld)",
        Answers(), static_cast<double>(Answers()) / seconds, Percentile(0.5), Percentile(0.99), static_cast<long long>(Failures()),
        100.0 * static_cast<double>(Failures()) / attempts, static_cast<double>(Failures()) / seconds, static_cast<long long>(m_noConnection),
        static_cast<long long>(m_httpError), static_cast<long long>(m_badStatus));
    return line;
}

}
