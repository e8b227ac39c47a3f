#include "flow/SeasonStrip.h"

#include "engine/HeadlessDriver.h"
#include "engine/Stage.h"
#include "engine/TextView.h"
#include "ui/Localization.h"

#include <gtest/gtest.h>

namespace chainly {

TEST(SeasonStrip, RankOrdinals)
{
    const struct {
        int rank;
        const char* text;
    } cases[] = {
        { 1, "1st" }, { 2, "2nd" }, { 3, "3rd" }, { 4, "4th" }, { 10, "10th" }, { 11, "11th" }, { 12, "12th" }, { 13, "13th" },
        { 21, "21st" }, { 22, "22nd" }, { 23, "23rd" }, { 101, "101st" }, { 111, "111th" }, { 112, "112th" }, { 121, "121st" },
        { 1013, "1013th" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(SeasonStrip::RankOrdinal(c.rank), c.text) << c.rank;
}

class SeasonStripShow : public ::testing::Test {
protected:
    Stage stage;
    HeadlessDriver driver { stage };
    Localization localization;
    SeasonStrip strip { stage.Root(), localization, 0.0f };
};

TEST_F(SeasonStripShow, ShowsTheRowsWithThePlayersOwnMarked)
{
    EXPECT_TRUE(strip.EmptyNote()->IsVisible());
    strip.Show({ { 5, 9'000'000, 11 }, { 7, 1234, 12 } }, 7);
    EXPECT_FALSE(strip.EmptyNote()->IsVisible());
    EXPECT_TRUE(strip.listSeasonData[0]->IsVisible());
    EXPECT_TRUE(strip.listSeasonData[1]->IsVisible());
    EXPECT_FALSE(strip.listSeasonData[2]->IsVisible());
    EXPECT_EQ(strip.listTextSeasonRank[0]->Text(), "11th");
    EXPECT_EQ(strip.listTextSeasonRank[1]->Text(), "12th");
    EXPECT_EQ(strip.listTextSeasonScore[1]->Text(), "1,234");
    EXPECT_FALSE(strip.listSeasonMyData[0]->IsVisible());
    EXPECT_TRUE(strip.listSeasonMyData[1]->IsVisible());

    // A shorter list later hides the rows it no longer fills.
    strip.Show({ { 7, 2000, 3 } }, 7);
    EXPECT_TRUE(strip.listSeasonData[0]->IsVisible());
    EXPECT_FALSE(strip.listSeasonData[1]->IsVisible());
    EXPECT_EQ(strip.listTextSeasonRank[0]->Text(), "3rd");
}

TEST_F(SeasonStripShow, StaysAsItWasWithoutThePlayersScore)
{
    const struct {
        const char* why;
        std::vector<SeasonUserData> list;
    } cases[] = {
        { "no results", {} },
        { "the player is not among them", { { 5, 100, 1 } } },
        { "the player has not scored", { { 5, 100, 1 }, { 7, 0, 2 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        strip.HideRows();
        strip.Show(c.list, 7);
        EXPECT_TRUE(strip.EmptyNote()->IsVisible());
        for (View* row : strip.listSeasonData)
            EXPECT_FALSE(row->IsVisible());
    }
}

}
