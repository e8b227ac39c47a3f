/*
 * Checks the season strip in two parts: the wording of a rank in each language, and which rows,
 * marks and notes a result list brings up. The fixture builds a strip on a headless stage with the
 * language tables loaded. Show() gets the list and the player's id, and the tests read the outcome
 * back from the strip's views.
 */
#include "flow/SeasonStrip.h"

#include "engine/HeadlessDriver.h"
#include "engine/Stage.h"
#include "engine/TextView.h"
#include "support/ShippedLanguages.h"
#include "ui/Localization.h"

#include <gtest/gtest.h>

namespace chainly {

// English takes its ending from the last digit, except that 11, 12 and 13 take "th", also at the
// end of larger numbers: 21 gives "21st" but 111 gives "111th" and 1013 gives "1013th". Korean has
// one ending for every rank listed.
TEST(SeasonStrip, RankOrdinals)
{
    Localization localization;
    test::LoadShippedLanguages(localization);
    const struct {
        const char* language;
        int rank;
        const char* text;
    } cases[] = {
        { "English", 1, "1st" }, { "English", 2, "2nd" }, { "English", 3, "3rd" }, { "English", 4, "4th" },
        { "English", 10, "10th" }, { "English", 11, "11th" }, { "English", 12, "12th" }, { "English", 13, "13th" },
        { "English", 21, "21st" }, { "English", 22, "22nd" }, { "English", 23, "23rd" }, { "English", 101, "101st" },
        { "English", 111, "111th" }, { "English", 112, "112th" }, { "English", 121, "121st" }, { "English", 1013, "1013th" },
        { "Korean", 1, "1위" }, { "Korean", 2, "2위" }, { "Korean", 3, "3위" }, { "Korean", 12, "12위" }, { "Korean", 1013, "1013위" },
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(localization.SetCurrentLanguage(c.language));
        EXPECT_EQ(SeasonStrip::RankOrdinal(localization, c.rank), c.text) << c.language << " " << c.rank;
    }
}

class SeasonStripShow : public ::testing::Test {
protected:
    // The strip binds its words as it is built, so the tables come first.
    static Localization& Loaded(Localization& localization)
    {
        // Returning the same object lets this run inside the initialiser of strip, before the
        // strip's constructor starts.
        test::LoadShippedLanguages(localization);
        return localization;
    }

    // Must stay above strip, whose initialiser loads the tables into it.
    Localization localization;
    Stage stage;
    HeadlessDriver driver { stage };
    SeasonStrip strip { stage.Root(), Loaded(localization), 0.0f };
};

TEST_F(SeasonStripShow, ShowsTheRowsWithThePlayersOwnMarked)
{
    EXPECT_TRUE(strip.EmptyNote()->IsVisible());
    // Each entry is a user id, a score and a rank. The 7 after the list is the player's id, so the
    // second row gets the mark.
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

    // The rows shown follow a change of language.
    ASSERT_TRUE(localization.SetCurrentLanguage("Korean"));
    // No new Show() comes in between, so the strip itself has to write its rank texts again when
    // the language changes.
    EXPECT_EQ(strip.listTextSeasonRank[0]->Text(), "3위");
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
        // Puts the strip back to its empty state, so rows left by one case cannot affect the next.
        strip.HideRows();
        strip.Show(c.list, 7);
        EXPECT_TRUE(strip.EmptyNote()->IsVisible());
        for (View* row : strip.listSeasonData)
            EXPECT_FALSE(row->IsVisible());
    }
}

}
