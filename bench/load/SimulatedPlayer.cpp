/*
 * Plays one client against the server over HTTP and records both how long calls take and which
 * writes must survive. Play() and Browse() sign in first, since the later calls need the user id
 * and session token, then loop until their deadline. Every request goes through Call(), which
 * sorts the outcome into the latency records. Play() also announces each write to m_writes before
 * sending it and confirms it after a good answer, and Verify() later compares that account with
 * what a fresh sign-in reads back.
 */
#include "SimulatedPlayer.h"

#include "envelope/Base64.h"

#include <httplib.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>

namespace chainly {

namespace {

using Json = CompactJson::Value;

// The prefix also covers the Season, Local and Top100 paths.
bool IsBoardRead(const std::string& path) { return path.rfind("/User/getLeaderboard", 0) == 0; }

void Connect(httplib::Client& client)
{
    client.set_keep_alive(true);
    // Sends small requests at once instead of letting TCP hold them back to merge them, which
    // would show up in the measured times.
    client.set_tcp_nodelay(true);
    client.set_read_timeout(30, 0);
}

std::string Int(long long v) { return std::to_string(v); }

// A board that changes with every move: 40 cell powers.
std::string Board(int move)
{
    // Cells run from 1 to 20 and shift by one each move: move 1 starts 2,3,4 and move 2 starts
    // 3,4,5. The pattern comes round again after 20 moves.
    std::string board = "[";
    for (int cell = 0; cell < 40; ++cell)
        board += (cell ? "," : "") + Int(1 + (move + cell) % 20);
    return board + "]";
}

}

// Posts the parameters as Base64-encoded JSON and returns the parsed body, or nullopt after
// counting the failure by kind. Only a 200 response whose result.status is 10000 counts as
// answered, and only then is the elapsed time recorded. Leaderboard reads are counted twice, in
// m_calls and in m_boardReads.
std::optional<Json> SimulatedPlayer::Call(httplib::Client& client, const std::string& path, const Json& params)
{
    const auto start = Clock::now();
    Json sent = params;
    // The sign-in has no userId, so it goes out without a token.
    if (!m_sessionToken.empty() && sent.contains("userId"))
        sent["sessionToken"] = m_sessionToken;
    auto res = client.Post(path.c_str(), httplib::Params { { "params", Base64::Encode(CompactJson::Print(sent)) } });
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    LatencyRecord& boards = m_boardReads;
    auto fail = [&](Failure kind, const std::string& why) -> std::optional<Json> {
        m_calls.Failed(kind);
        if (IsBoardRead(path))
            boards.Failed(kind);
        // Each player prints only its first three failures, but all of them are counted.
        if (++m_reportedFailures <= 3)
            std::fprintf(stderr, "%s: %s\n", path.c_str(), why.c_str());
        return std::nullopt;
    };
    if (!res)
        return fail(Failure::NoConnection, httplib::to_string(res.error()));
    if (res->status != 200)
        return fail(Failure::HttpError, "HTTP " + std::to_string(res->status));
    auto body = CompactJson::ParseObject(res->body);
    if (!body || !body->contains("result") || (*body)["result"].value("status", 0) != 10000)
        return fail(Failure::BadStatus, res->body.substr(0, 120));
    m_calls.Answered(ms);
    if (IsBoardRead(path))
        boards.Answered(ms);
    return body;
}

bool SimulatedPlayer::SignIn(httplib::Client& client)
{
    auto login = Call(client, "/User/login/",
        { { "loginType", "GUEST" }, { "loginId", m_device }, { "platform", "GOOGLE" }, { "deviceId", m_device }, { "bundleId", "load" },
            { "appVersion", "1.0.0" }, { "FCMToken", "" }, { "countryCode", "KR" } });
    if (!login)
        return false;
    m_userId = (*login)["userData"]["userId"].get<std::string>();
    m_sessionToken = login->value("sessionToken", "");
    return true;
}

// Reads the season, global and local boards in turn, around the reader and the top 100.
void SimulatedPlayer::Browse(const std::string& host, int port, Clock::time_point until)
{
    static const char* const kBoards[] = { "/User/getLeaderboardSeason/", "/User/getLeaderboard/", "/User/getLeaderboardLocal/",
        "/User/getLeaderboardSeasonTop100/", "/User/getLeaderboardTop100/", "/User/getLeaderboardLocalTop100/" };
    httplib::Client client(host, port);
    Connect(client);
    if (!SignIn(client))
        return;
    // The remainder walks the six boards in order, so i = 7 reads the global board again.
    for (std::size_t i = 0; Clock::now() < until && i < 10000000; ++i)
        Call(client, kBoards[i % std::size(kBoards)], { { "userId", m_userId }, { "score", "1000" }, { "countryCode", "KR" } });
}

void SimulatedPlayer::Play(const std::string& host, int port, Clock::time_point until)
{
    httplib::Client client(host, port);
    Connect(client);
    if (!SignIn(client))
        return;
    long long score = 0;
    for (int move = 1; Clock::now() < until && move < 1000000; ++move) {
        // The running sum is move * (move + 1): 2, 6, 12 for the first three moves. currentScore,
        // which is that sum less the move, is then 1, 4, 9.
        const long long gain = 2LL * move;
        score += gain;
        // Best records only rise on the server, so these rise too; the rest change every move.
        const std::string best = Int(score);
        const std::string bestPower = Int(std::min(718, 12 + move));
        WriteCheck::Fields move_fields = { { "dragCount", Int(move) }, { "totalDragCount", Int(1000 + 3LL * move) },
            { "bestPowerRecord", bestPower }, { "bestScoreRecord", best }, { "currentScore", Int(score - move) },
            { "currentBestPower", Int(1 + move % 700) }, { "nextStartPower", Int(move % 9) }, { "puzzleData", Board(move) } };
        Json upload = { { "userId", m_userId } };
        for (const auto& [field, value] : move_fields)
            upload[field] = value;
        // Must come before the call, because a request that times out here may still be stored.
        // The fields are moved away, so the upload has to be built first.
        m_writes.Attempted(std::move(move_fields));
        if (Call(client, "/User/setUserDataEndBlockLateUpdate/", upload))
            m_writes.Acknowledged();

        const std::string avatar = Int(move % 2);
        m_writes.Attempted({ { "userAvatarIndex", avatar }, { "bestScoreRecord", best }, { "bestPowerRecord", bestPower } });
        // The season score is sent as a gain to be added up, not as a value that replaces the
        // last, so it is tracked apart from the fields.
        m_writes.SeasonAttempted(static_cast<double>(gain));
        if (Call(client, "/User/setLeaderBoardSeasonLateUpdate/",
                { { "userId", m_userId }, { "userAvatarIndex", move % 2 }, { "userName", "GUEST" }, { "countryCode", "KR" },
                    { "bestScoreRecord", best }, { "bestPowerRecord", bestPower }, { "maxPowerCount", "0" }, { "seasonScore", Int(gain) } })) {
            m_writes.Acknowledged();
            m_writes.SeasonAcknowledged();
        }
        // Move 5 reads the global board, move 10 the season board, and so on in turn.
        if (move % 5 == 0) {
            const char* board = move % 10 == 0 ? "/User/getLeaderboardSeason/" : "/User/getLeaderboard/";
            Call(client, board, { { "userId", m_userId }, { "score", best }, { "countryCode", "KR" } });
        }
    }
}

std::vector<WriteCheck::Lost> SimulatedPlayer::Verify(const std::string& host, int port)
{
    if (m_userId.empty() || !m_writes.HasAcknowledged())
        return {};
    httplib::Client client(host, port);
    // A separate player does the reading, so these calls stay out of this player's latency records
    // and failure count.
    SimulatedPlayer reader(m_device);
    auto login = reader.Call(client, "/User/login/", { { "loginType", "GUEST" }, { "loginId", m_device }, { "deviceId", m_device } });
    if (!login)
        return { { "(read-back)", "no answer to the sign-in", "" } };
    // The answer to the reader's own sign-in supplies the token, which Call() adds to the season
    // read because that names a userId.
    reader.m_userId = m_userId;
    reader.m_sessionToken = login->value("sessionToken", "");
    auto season = reader.Call(client, "/User/getLeaderboardSeason/", { { "userId", m_userId }, { "score", "0" }, { "countryCode", "KR" } });
    if (!season)
        return { { "(read-back)", "no answer from the season board", "" } };
    // The server sends every field of the record as text.
    std::map<std::string, std::string> kept;
    // Values that are not text are skipped, so an acknowledged field among them is reported as
    // "(none)".
    for (const auto& [field, value] : (*login)["userData"].items()) {
        if (value.is_string())
            kept[field] = value.get<std::string>();
    }
    const double keptSeason = std::strtod((*season)["leaderboard"]["myScore"].get<std::string>().c_str(), nullptr);
    return m_writes.Check(kept, keptSeason);
}

}
