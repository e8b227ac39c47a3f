/*
 * Keeps the books on one player's writes and judges the server's copy against them. Each attempt
 * is noted first and settled by an acknowledgement, so only one field write and one season gain
 * can be pending at a time. Check() then accepts the acknowledged value or a later attempt.
 */
#include "WriteCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace chainly {

namespace {

// The whole text must parse: "12" is a number, "12a" is not.
bool AsNumber(const std::string& text, double& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size();
}

}

void WriteCheck::Attempted(Fields fields)
{
    for (const auto& [field, value] : fields)
        m_later[field].push_back(value);
    // Replaces a pending write that was never acknowledged; its values stay in m_later as possible
    // outcomes.
    m_pending = std::move(fields);
}

void WriteCheck::Acknowledged()
{
    for (auto& [field, value] : m_pending) {
        // The acknowledged write overrides earlier attempts, so finding one of their values now
        // means a loss.
        m_later[field].clear();
        m_acked[field] = std::move(value);
    }
    m_pending.clear();
}

void WriteCheck::SeasonAttempted(double gain)
{
    m_seasonUnacked += gain;
    m_seasonPending = gain;
}

void WriteCheck::SeasonAcknowledged()
{
    m_seasonUnacked -= m_seasonPending;
    m_seasonAcked += m_seasonPending;
    m_seasonPending = 0;
}

bool WriteCheck::SameValue(const std::string& a, const std::string& b)
{
    double x = 0;
    double y = 0;
    if (AsNumber(a, x) && AsNumber(b, y))
        return x == y;
    return a == b;
}

std::vector<WriteCheck::Lost> WriteCheck::Check(const std::map<std::string, std::string>& kept, double keptSeason) const
{
    std::vector<Lost> lost;
    for (const auto& [field, expected] : m_acked) {
        const auto it = kept.find(field);
        if (it == kept.end()) {
            lost.push_back({ field, "(none)", expected });
            continue;
        }
        bool ok = SameValue(it->second, expected);
        if (const auto later = m_later.find(field); later != m_later.end()) {
            for (const auto& value : later->second)
                ok = ok || SameValue(it->second, value);
        }
        if (!ok)
            lost.push_back({ field, it->second, expected });
    }
    // The sum holds every acknowledged gain and at most the unacknowledged ones besides; more
    // would be a gain counted twice.
    const double slack = 1e-9 * std::max(1.0, m_seasonAcked + m_seasonUnacked);
    // With gains 2, 4 and 6 where only the 4 went unacknowledged, any sum from 8 to 12 passes and
    // 14 does not. The slack absorbs floating-point rounding.
    if (keptSeason < m_seasonAcked - slack || keptSeason > m_seasonAcked + m_seasonUnacked + slack)
        lost.push_back({ "seasonScore", std::to_string(keptSeason), std::to_string(m_seasonAcked) });
    return lost;
}

}
