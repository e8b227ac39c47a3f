#pragma once

#include "LatencyRecord.h"
#include "WriteCheck.h"
#include "envelope/CompactJson.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace httplib {
class Client;
}

namespace chainly {

// One simulated player on its own connection. Play() signs in, then loops: an end-of-move upload,
// a season score, and every fifth move a leaderboard read. Browse() only reads the boards, as a
// player looking at them while others play. Every value a move uploads differs from the last, so
// the end check can tell which write the server kept.
class SimulatedPlayer {
public:
    using Clock = std::chrono::steady_clock;

    explicit SimulatedPlayer(std::string device)
        : m_device(std::move(device))
    {
    }

    void Play(const std::string& host, int port, Clock::time_point until);
    void Browse(const std::string& host, int port, Clock::time_point until);

    // Signs in again and reads back every field the player uploaded and its season sum.
    // Empty when nothing was lost; the read-back failing counts as a loss.
    std::vector<WriteCheck::Lost> Verify(const std::string& host, int port);

    const std::string& Device() const { return m_device; }
    const std::string& UserId() const { return m_userId; }
    // At least one of its writes was acknowledged.
    bool Played() const { return m_writes.HasAcknowledged(); }
    const LatencyRecord& Calls() const { return m_calls; }
    const LatencyRecord& BoardReads() const { return m_boardReads; }

private:
    std::optional<CompactJson::Value> Call(httplib::Client& client, const std::string& path, const CompactJson::Value& params);
    bool SignIn(httplib::Client& client);

    std::string m_device;
    std::string m_userId;
    std::string m_sessionToken; // from the sign-in, carried by every call naming the player
    LatencyRecord m_calls;
    LatencyRecord m_boardReads; // the leaderboard reads among the calls
    WriteCheck m_writes;
    int m_reportedFailures { 0 };
};

}
