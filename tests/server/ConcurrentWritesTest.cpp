// Requests racing to write one player's record, as two devices of one account or a retried
// upload do: every stored field comes from one and the same upload, the best records are the
// highest sent, and every acknowledged season gain is counted once.
#include "ServerTestSupport.h"

#include <atomic>
#include <thread>

namespace chainly::testing {
namespace {

// Uploads are built by number in Move, sent from several threads at once, and then recognised in
// the stored record by that number.
class ConcurrentWritesTest : public ServerHarness {
protected:
    // Every field a function of the upload's number, so a mix of two uploads shows.
    static std::map<std::string, std::string> Move(int k)
    {
        // Forty cells of 1 to 20, shifted by k: k = 1 starts 2, 3, 4 and k = 2 starts 3, 4, 5, so
        // the boards of neighbouring uploads differ in every cell.
        std::string board = "[";
        for (int cell = 0; cell < 40; ++cell)
            board += (cell ? "," : "") + std::to_string(1 + (k + cell) % 20);
        // bestPowerRecord wraps at 500 while bestScoreRecord keeps growing, so the two maxima come
        // from different uploads: with k up to 715 the top score is 7150 from k = 715, but the top
        // power is 427 from k = 415.
        return { { "dragCount", std::to_string(k) }, { "totalDragCount", std::to_string(1000 + 3 * k) },
            { "currentScore", std::to_string(7 * k) }, { "currentBestPower", std::to_string(1 + k % 700) },
            { "nextStartPower", std::to_string(k % 9) }, { "puzzleData", board + "]" }, { "bestScoreRecord", std::to_string(10 * k) },
            { "bestPowerRecord", std::to_string(12 + k % 500) } };
    }
};

TEST_P(ConcurrentWritesTest, RacingUploadsToOnePlayerKeepOneUploadWhole)
{
    const std::string id = Login("racer");
    constexpr int kThreads = 8;
    constexpr int kMovesEach = 15;
    std::atomic<int> refused { 0 };
    std::atomic<long long> gains { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int j = 1; j <= kMovesEach; ++j) {
                // j stays below 100, so no two threads share a k.
                const int k = t * 100 + j;
                Json upload = { { "userId", id } };
                for (const auto& [field, value] : Move(k))
                    upload[field] = value;
                if (CallStatus("/User/setUserDataEndBlockLateUpdate/", upload) != 10000)
                    ++refused;
                // The best figures here never exceed those of Move(k), as 12 is below every 12 + k
                // % 500 sent, so this request cannot raise the maxima expected below.
                const Json season = { { "userId", id }, { "userAvatarIndex", k % 2 }, { "userName", "GUEST" }, { "countryCode", "KR" },
                    { "bestScoreRecord", std::to_string(10 * k) }, { "bestPowerRecord", "12" }, { "maxPowerCount", "0" },
                    { "seasonScore", std::to_string(k) } };
                if (CallStatus("/User/setLeaderBoardSeasonLateUpdate/", season) == 10000)
                    gains += k;
                else
                    ++refused;
            }
        });
    }
    // The threads hold references to locals, and the checks below need the final totals.
    for (auto& t : threads)
        t.join();
    ASSERT_EQ(refused, 0);

    Json login = Call("/User/login/", { { "loginType", "GUEST" }, { "loginId", "racer" }, { "deviceId", "racer" } });
    const Json& kept = login["userData"];
    // dragCount is k itself, so it names the upload that all other fields, apart from the best
    // records, must match.
    const int k = std::stoi(kept["dragCount"].get<std::string>());
    std::map<std::string, int> best;
    for (int t = 0; t < kThreads; ++t) {
        for (int j = 1; j <= kMovesEach; ++j) {
            // A missing entry starts at 0, below every value sent, so max needs no first-time
            // case.
            for (const char* field : { "bestScoreRecord", "bestPowerRecord" })
                best[field] = std::max(best[field], std::stoi(Move(t * 100 + j).at(field)));
        }
    }
    for (const auto& [field, value] : Move(k)) {
        if (best.count(field))
            EXPECT_EQ(kept[field], std::to_string(best[field])) << field << ": best records keep the highest sent";
        else
            EXPECT_EQ(kept[field], value) << field << " is not from the upload that set dragCount " << k;
    }
    Json board = Call("/User/getLeaderboardSeason/", { { "userId", id }, { "score", "0" }, { "countryCode", "KR" } });
    // With nothing refused, gains is 42960, the sum of all 120 values of k.
    EXPECT_DOUBLE_EQ(std::stod(board["leaderboard"]["myScore"].get<std::string>()), static_cast<double>(gains.load()));
}

CHAINLY_SERVER_BACKENDS(ConcurrentWritesTest);

}
}
