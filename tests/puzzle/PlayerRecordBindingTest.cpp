// The game binds the board to GameData and UserDataSync through the board's two interfaces.

#include "data/MoveReports.h"
#include "data/PuzzleRecord.h"

#include "support/LocalPlayerRecord.h"

#include <gtest/gtest.h>

namespace chainly {

namespace {

    // Binds each interface to the concrete object behind it, so a test can write through one and
    // read from the other and prove that both reach the same state. The stores are initialised
    // here, before a test body uses them.
    class PlayerRecordBindingTest : public ::testing::Test, protected test::LocalPlayerRecord {
    protected:
        PlayerRecordBindingTest()
        {
            for (CustomStore* store : { &customPrefs, &numberPrefs, &puzzlePrefs })
                store->Init();
        }
        // The board sees only these.
        PuzzleRecord& record { data };
        MoveReports& reports { sync };
    };

}

TEST_F(PlayerRecordBindingTest, WritesGoThroughToTheStores)
{
    record.SetPuzzleData(nlohmann::json::array({ 1, 2, 3 }));
    EXPECT_EQ(puzzlePrefs.GetString("PuzzleData", ""), "[1,2,3]");
    // 800 is above the highest power and is kept as 718.
    record.SetCurrentBestPower(800);
    EXPECT_EQ(data.CurrentBestPower(), 718);
    record.SetCurrentScore(4096);
    EXPECT_EQ(record.CurrentScore(), 4096.0);
    record.SetNumTypeCount(3, 7);
    EXPECT_EQ(data.GetNumTypeCount(3), 7);
    record.SetIsSaveData(true);
    EXPECT_TRUE(data.isSaveData);
}

TEST_F(PlayerRecordBindingTest, SeasonReportsReachTheNetworkHelperAndKeepOnlyTheLatestEntries)
{
    // No network here: every report answers at once with the client's own failure code.
    int answers = 0;
    for (int i = 0; i < 300; ++i) {
        reports.SetLeaderboardSeasonLateUpdate(4.0 * i, [&](int status) {
            EXPECT_EQ(status, NetworkHelper::RESULT_ERROR_NETWORK);
            ++answers;
        });
    }
    // The callback runs before the call returns, so the count is complete right after the loop.
    EXPECT_EQ(answers, 300);
    EXPECT_LE(network.reports.size(), NetworkHelper::REPORT_LOG_LIMIT);
    // The log drops older entries, and the last report carries 4.0 * 299 = 1196, written without
    // decimals.
    EXPECT_EQ(network.reports.back(), (NetworkHelper::Report { "SetLeaderboardSeasonLateUpdate", "seasonScore", "1196" }));
}

}

namespace chainly {

TEST_F(PlayerRecordBindingTest, EndOfMoveReportCarriesTheRecordsBoardAndTakesItsSaveFlag)
{
    // The report is given no board and reads the one in the record, so the record must be up to
    // date before it is sent.
    record.SetPuzzleData(nlohmann::json::array({ 4, 5, 6 }));
    record.SetIsSaveData(true);
    ASSERT_TRUE(data.isSaveData);
    // As the board sends it: no callback.
    reports.SetUserDataEndBlockLateUpdate(nullptr);
    // The flag goes down within the call, with no callback needed.
    EXPECT_FALSE(data.isSaveData);
    ASSERT_FALSE(network.reports.empty());
    EXPECT_EQ(network.reports.back(), (NetworkHelper::Report { "SetUserDataEndBlockLateUpdate", "puzzleData", "[4,5,6]" }));
}

}
