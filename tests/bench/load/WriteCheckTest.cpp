/*
 * Replays made-up uploads through a WriteCheck and compares the fields it reports as lost with the
 * ones each table row expects. LostFields is the path both tests take: it announces every upload
 * or gain, confirms the acknowledged ones, then asks for a verdict on the record the server is
 * said to have kept. One test varies the field values, the other the season sum, and each leaves
 * the other's input empty.
 */
#include "WriteCheck.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace chainly {

namespace {

    // One upload as the tool sends it: its fields, and whether the server acknowledged it.
    struct Write {
        WriteCheck::Fields fields;
        bool acked;
    };
    // A season gain is an amount added to a sum, so it is tracked apart from the fields, where a
    // later value replaces the earlier one.
    struct Gain {
        double gain;
        bool acked;
    };

    std::vector<std::string> LostFields(const std::vector<Write>& writes, const std::vector<Gain>& gains,
        const std::map<std::string, std::string>& kept, double keptSeason)
    {
        WriteCheck check;
        // Acknowledged takes no argument, so it can only refer to the attempt announced just
        // before it. The two calls must stay paired in this order for each upload.
        for (const auto& w : writes) {
            check.Attempted(w.fields);
            if (w.acked)
                check.Acknowledged();
        }
        for (const auto& g : gains) {
            check.SeasonAttempted(g.gain);
            if (g.acked)
                check.SeasonAcknowledged();
        }
        std::vector<std::string> lost;
        for (const auto& l : check.Check(kept, keptSeason))
            lost.push_back(l.field);
        return lost;
    }

}

TEST(WriteCheck, KeptValueIsTheLastAcknowledgedOrALaterAttemptTable)
{
    struct Case {
        const char* what;
        std::vector<Write> writes;
        std::map<std::string, std::string> kept;
        std::vector<std::string> lost;
    };
    // A field may hold its last acknowledged value or one attempted after it. With 1 acknowledged,
    // then 2 and 3 timed out, 3 passes; with 1 failed and then 2 acknowledged, 1 is lost. Without
    // any acknowledgement, even a value that was not sent passes.
    const Case cases[] = {
        { "last acknowledged kept", { { { { "dragCount", "1" } }, true }, { { { "dragCount", "2" } }, true } }, { { "dragCount", "2" } }, {} },
        { "an older value is a lost write", { { { { "dragCount", "1" } }, true }, { { { "dragCount", "2" } }, true } },
            { { "dragCount", "1" } }, { "dragCount" } },
        { "a timed-out later write may have landed",
            { { { { "dragCount", "1" } }, true }, { { { "dragCount", "2" } }, false }, { { { "dragCount", "3" } }, false } },
            { { "dragCount", "3" } }, {} },
        { "a value never sent is lost", { { { { "dragCount", "1" } }, true } }, { { "dragCount", "7" } }, { "dragCount" } },
        { "a failed write before the acknowledged one no longer counts",
            { { { { "dragCount", "1" } }, false }, { { { "dragCount", "2" } }, true } }, { { "dragCount", "1" } }, { "dragCount" } },
        { "a field missing from the record is lost", { { { { "puzzleData", "[1,2]" } }, true } }, {}, { "puzzleData" } },
        { "boards compare as text", { { { { "puzzleData", "[1,2]" } }, true } }, { { "puzzleData", "[2,1]" } }, { "puzzleData" } },
        { "numbers compare by value", { { { { "bestScoreRecord", "12" } }, true } }, { { "bestScoreRecord", "12.0" } }, {} },
        { "nothing acknowledged, nothing to lose", { { { { "dragCount", "1" } }, false } }, { { "dragCount", "0" } }, {} },
        // Another upload acknowledging one field leaves the pending values of the others as they are.
        { "fields are followed one by one",
            { { { { "dragCount", "1" }, { "bestScoreRecord", "10" } }, true }, { { { "dragCount", "2" }, { "bestScoreRecord", "20" } }, false },
                { { { "bestScoreRecord", "20" } }, true } },
            { { "dragCount", "2" }, { "bestScoreRecord", "20" } }, {} },
        { "each lost field is named",
            { { { { "dragCount", "5" }, { "currentScore", "50" }, { "nextStartPower", "3" } }, true } },
            { { "dragCount", "4" }, { "currentScore", "50" }, { "nextStartPower", "2" } }, { "dragCount", "nextStartPower" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(LostFields(c.writes, {}, c.kept, 0), c.lost) << c.what;
}

TEST(WriteCheck, SeasonSumHoldsEveryAcknowledgedGainTable)
{
    struct Case {
        const char* what;
        std::vector<Gain> gains;
        double kept;
        bool lost;
    };
    // Acknowledged gains set the floor and failed ones are optional. With 2 and 6 acknowledged and
    // 4 failed, both 8 and 12 pass; with 2 and 4 acknowledged, 2 is too little and 10 too much.
    const Case cases[] = {
        { "all acknowledged, all kept", { { 2, true }, { 4, true } }, 6, false },
        { "an acknowledged gain missing", { { 2, true }, { 4, true } }, 2, true },
        { "a failed gain that landed", { { 2, true }, { 4, false }, { 6, true } }, 12, false },
        { "a failed gain that did not land", { { 2, true }, { 4, false }, { 6, true } }, 8, false },
        { "a gain counted twice", { { 2, true }, { 4, true } }, 10, true },
        { "nothing sent, nothing kept", {}, 0, false },
    };
    // No fields were written here, so a non-empty list can only come from the season sum.
    for (const auto& c : cases)
        EXPECT_EQ(!LostFields({}, c.gains, {}, c.kept).empty(), c.lost) << c.what;
}

}
