#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace chainly {

// What one simulated player's writes should have left on the server. A write that failed on the
// client (a timeout, a dropped connection) may still have landed, so the server may hold the last
// acknowledged value or any value attempted after it, and nothing else.
class WriteCheck {
public:
    using Fields = std::vector<std::pair<std::string, std::string>>;

    struct Lost {
        std::string field;
        std::string kept;     // what the server holds, or "(none)"
        std::string expected; // the last acknowledged value
    };

    // An upload of these fields is about to go out; Acknowledged() follows if the server took it.
    void Attempted(Fields fields);
    void Acknowledged();
    void SeasonAttempted(double gain);
    void SeasonAcknowledged();

    bool HasAcknowledged() const { return !m_acked.empty() || m_seasonAcked > 0; }

    // The fields the server lost, given its copy of the record (field -> text) and its season sum.
    std::vector<Lost> Check(const std::map<std::string, std::string>& kept, double keptSeason) const;

    // Numbers compare by value ("12" and "12.0" are the same score), everything else as text.
    static bool SameValue(const std::string& a, const std::string& b);

private:
    std::map<std::string, std::string> m_acked;
    std::map<std::string, std::vector<std::string>> m_later; // per field, the values sent since its last acknowledged one
    Fields m_pending;
    double m_seasonAcked { 0 };
    double m_seasonUnacked { 0 }; // gains sent but not acknowledged: each may or may not have landed
    double m_seasonPending { 0 };
};

}
