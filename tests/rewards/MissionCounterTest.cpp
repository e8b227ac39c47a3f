/*
 * Runs one merge against an in-memory record and checks the mission entries it leaves and that
 * listeners hear of it once. The first three entries grow by the chain length; a long chain also
 * adds one to a later entry, the fourth for 7 and the seventh for 11.
 */
#include "puzzle/MemoryPuzzleRecord.h"
#include "puzzle/MergeScoring.h"
#include "rewards/MissionCounter.h"

#include <gtest/gtest.h>

namespace chainly {

TEST(MissionCounter, MergesAddTheirGainToTheStoredEntries)
{
    const struct {
        nlohmann::json before;
        int chainLength;
        const char* after;
    } cases[] = {
        { nlohmann::json::array({ 1, 2, 3, 0, 0, 0, 0, 0 }), 2, "[3,4,5,0,0,0,0,0]" },
        { nlohmann::json::array({ 0, 0, 0, 0, 0, 0, 0, 0 }), 7, "[7,7,7,1,0,0,0,0]" }, // combo level 2
        { nlohmann::json(), 11, "[11,11,11,0,0,0,1,0]" },                              // nothing stored yet
    };
    for (const auto& c : cases) {
        MemoryPuzzleRecord record;
        record.SetMissionData(c.before);
        MissionCounter missions { record };
        int notices = 0;
        ScopedConnection heard = missions.missionsChanged.Connect([&] { ++notices; });
        missions.CountMerge(c.chainLength, MergeScoring::ComboLevel(c.chainLength));
        // Comparing the dumped text also pins the length of the array and that entries stay whole
        // numbers.
        EXPECT_EQ(record.MissionData().dump(), c.after) << c.chainLength;
        EXPECT_EQ(notices, 1);
    }
}

}
