// The leaderboard popups on a headless stage: the boards each tab asks for, the rows as they scroll,
// the season's line, the player's own row, and what an empty or failed board shows.

#include "online/ListBlockRank.h"
#include "online/ListRank.h"
#include "online/PopupLeaderboard.h"
#include "online/PopupLeaderboardBlock.h"

#include "ads/ConfigManager.h"
#include "engine/HeadlessDriver.h"
#include "engine/ListView.h"
#include "engine/Stage.h"
#include "engine/TextView.h"
#include "envelope/Base64.h"
#include "platform/Device.h"
#include "platform/Http.h"
#include "platform/Reachability.h"
#include "puzzle/BlockPalette.h"
#include "support/LocalPlayerRecord.h"
#include "support/ShippedLanguages.h"
#include "ui/Localization.h"
#include "ui/PopupController.h"
#include "ui/UiLayers.h"

#include <gtest/gtest.h>

namespace chainly {

namespace {

    // Prefix for full view paths, used where a short name such as TextStatus has to be tied to a
    // particular list.
    constexpr const char* BOARD = "Popups/PopupLeaderboard/Panel/";
    constexpr const char* BLOCK_BOARD = "Popups/PopupLeaderboardBlock/Panel/";

    // A board entry as the server writes it: every value a text.
    std::string Entry(int userId, int rank, const std::string& name, const std::string& country, const std::string& value = "100")
    {
        // The one value fills both bestScore and bestPower, so the same helper feeds the score
        // boards and the block boards. Names and countries are inserted unescaped and must not
        // contain quotes or backslashes.
        return R"({"userId":")" + std::to_string(userId) + R"(","rank":")" + std::to_string(rank) + R"(","userAvatarIndex":"3","userName":")"
            + name + R"(","countryCode":")" + country + R"(","bestScore":")" + value + R"(","bestPower":")" + value
            + R"(","maxPowerCount":"1234"})";
    }
    std::string Answer(const std::string& board) { return R"({"result":{"status":10000},"leaderboard":)" + board + "}"; }
    // Builds the board object with the rank as text. The extra part follows the closing bracket of
    // the list directly, so it has to begin with its own comma, as the season strings do.
    std::string Board(const std::vector<std::string>& entries, const std::string& extra = "", int myRank = 7)
    {
        std::string list;
        for (const std::string& e : entries)
            list += (list.empty() ? "" : ",") + e;
        return R"({"myRank":")" + std::to_string(myRank) + R"(","listRank":[)" + list + "]" + extra + "}";
    }

    // Opens the real popups on a headless stage over an HTTP client that records requests and
    // answers when told to. A test opens a popup or taps a toggle, reads the path with Waiting,
    // and feeds a board with Reply, which also lets the indicator fade so that the next tap gets
    // through. The record set up in the constructor supplies the score, number and country that
    // the requests and the own row are expected to carry.
    class PopupLeaderboardTest : public ::testing::Test, protected test::LocalPlayerRecord {
    protected:
        PopupLeaderboardTest()
        {
            LoadReturningPlayer();
            login.SetUserId("12");
            data.SetUserName("Me");
            // Comes back as "98765" in the score requests and as "98,765" in the own row of the
            // season's Top100.
            data.SetBestScoreRecord(98765);
            // Sent as the power of the block board and shown as "2K" in its own row, 2 to the 11th
            // being 2048.
            data.SetBestPowerRecord(11);
            device.countryCode = "KR";
            network.ServerUrl = "https://game.example";
            test::LoadShippedLanguages(localization);
            // The factories below copy this context, because the local variable is gone by the
            // time a popup is built.
            const LeaderboardContext context { data, login, network, sync, config, localization, popups };
            popups.Attach(popups.popupLeaderboard, PopupLeaderboard::NAME, [context] { return std::make_unique<PopupLeaderboard>(context); });
            popups.Attach(popups.popupLeaderboardBlock, PopupLeaderboardBlock::NAME,
                [context] { return std::make_unique<PopupLeaderboardBlock>(context); });
        }
        // Drops waiting requests before the members are destroyed, so no handler is left pointing
        // at a popup that has gone.
        ~PopupLeaderboardTest() override { www.DropAll(); }

        PopupLeaderboard* Popup() const { return dynamic_cast<PopupLeaderboard*>(popups.popupLeaderboard->Child()); }
        PopupLeaderboardBlock* BlockPopup() const { return dynamic_cast<PopupLeaderboardBlock*>(popups.popupLeaderboardBlock->Child()); }
        // Lets the opening finish but answers nothing, so the first season request is still
        // waiting when this returns.
        void Open()
        {
            popups.ShowPopupLeaderboard(nullptr);
            driver.Seconds(0.5);
        }
        // The path of the request still waiting (the last one sent), without the server's address.
        std::string Waiting() const
        {
            const auto* last = http.Last();
            // An answered request counts as nothing waiting, so a test can also prove that an
            // answer set off no further fetch.
            return last && !last->answered ? last->request.url.substr(network.ServerUrl.size()) : "<nothing waiting>";
        }
        void Reply(long status, const std::string& body)
        {
            // An assertion in a helper leaves the helper alone; it prevents the null request from
            // being read but does not stop the calling test.
            ASSERT_NE(http.Last(), nullptr);
            http.Answer(http.Last()->id, status, body);
            http.Pump();
            // The busy indicator fades out before the popup takes touches again.
            driver.Seconds(0.5);
        }
        bool Busy() const { return popups.popupIndicator->IsActive(); }
        static std::vector<std::string> ShownNames(const LeaderboardPage& page)
        {
            std::vector<std::string> names;
            // The cast is needed because the adapter is reached through a non-const method; the
            // page is only read here.
            for (View* row : const_cast<LeaderboardPage&>(page).Adapter().GetVisibleList())
                names.push_back(static_cast<ListRank*>(row)->textName->Text());
            return names;
        }

        DesktopReachability reachability;
        RecordingHttp http;
        RecordingDevice device;
        // Placed ahead of the stage and popups so that the replacements are active before those
        // are built and until after they are destroyed.
        ScopedSeam<Reachability> reachabilitySeam { reachability };
        ScopedSeam<Http> httpSeam { http };
        ScopedSeam<Device> deviceSeam { device };
        Localization localization;
        ConfigManager config;
        Stage stage;
        HeadlessDriver driver { stage };
        UiLayers layers { stage };
        PopupController popups { layers, localization };
    };

    TEST_F(PopupLeaderboardTest, EachTabAndVariantFetchesItsBoard)
    {
        Open();
        EXPECT_TRUE(Busy());
        EXPECT_EQ(Waiting(), "/User/getLeaderboardSeason/");
        // The score comes from the player's record and the country from the device, both set in
        // the constructor.
        EXPECT_EQ(Base64::Decode(http.Last()->Field("params")), R"({"userId":"12","score":"98765","countryCode":"KR"})");
        Reply(200, Answer(Board({})));

        // The steps build on one another and must keep their order. Global is switched to Top100
        // in the second step, left, and found on Top100 again in the seventh, while the same
        // toggle on Season asks for the season's own Top100 path.
        const struct {
            const char* tap;
            const char* path;
            PopupLeaderboard::Tab shown;
        } steps[] = {
            { "ToggleGlobal", "/User/getLeaderboard/", PopupLeaderboard::Tab::Global },
            { "ToggleTop100", "/User/getLeaderboardTop100/", PopupLeaderboard::Tab::Global },
            { "ToggleLocal", "/User/getLeaderboardLocal/", PopupLeaderboard::Tab::Local },
            { "ToggleHallOfFame", "/User/getLeaderboardHallOfFame/", PopupLeaderboard::Tab::HallOfFame },
            { "ToggleSeason", "/User/getLeaderboardSeason/", PopupLeaderboard::Tab::Season },
            { "ToggleTop100", "/User/getLeaderboardSeasonTop100/", PopupLeaderboard::Tab::Season },
            // Each tab keeps its own variant.
            { "ToggleGlobal", "/User/getLeaderboardTop100/", PopupLeaderboard::Tab::Global },
            { "ToggleMyRank", "/User/getLeaderboard/", PopupLeaderboard::Tab::Global },
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(step.tap);
            ASSERT_TRUE(driver.TapView(step.tap));
            EXPECT_EQ(Waiting(), step.path);
            EXPECT_TRUE(Busy());
            // The step has to be answered before the next tap, since the busy indicator holds
            // touches while a request is out.
            Reply(200, Answer(Board({})));
            EXPECT_FALSE(Busy());
            EXPECT_EQ(Popup()->SelectedTab(), step.shown);
            // Goes through the four tabs so that the old page being hidden is checked along with
            // the new one being shown.
            for (auto tab : { PopupLeaderboard::Tab::Season, PopupLeaderboard::Tab::Global, PopupLeaderboard::Tab::Local,
                     PopupLeaderboard::Tab::HallOfFame })
                EXPECT_EQ(Popup()->Page(tab)->Root().IsVisible(), tab == step.shown);
        }
    }

    TEST_F(PopupLeaderboardTest, TheTopTenReadAsPlacesWithTrophiesForTheFirstThree)
    {
        // Ranks up to 10 get an ending and larger ones are plain numbers, so 21 reads "21" and not
        // "21st". Zero and negative ranks fall on the same side as 4 to 10 and read "0th" and
        // "-2th".
        const struct {
            int rank;
            const char* text;
            bool trophy;
            Color tint;
        } cases[] = {
            { 1, "1st", true, ListRank::TROPHY_GOLD }, { 2, "2nd", true, ListRank::TROPHY_SILVER }, { 3, "3rd", true, ListRank::TROPHY_BRONZE },
            { 4, "4th", false, {} }, { 10, "10th", false, {} }, { 11, "11", false, {} }, { 12, "12", false, {} },
            { 13, "13", false, {} }, { 21, "21", false, {} }, { 22, "22", false, {} }, { 23, "23", false, {} },
            { 101, "101", false, {} }, { 111, "111", false, {} }, { 112, "112", false, {} }, { 0, "0th", false, {} },
            { -2, "-2th", false, {} },
        };
        // One row takes the cases in turn, as a recycled row would, so the trophy shown for rank 3
        // has to be hidden again for rank 4.
        ListRank row(localization, login);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.rank);
            row.SetData({ 5, c.rank, 0, 1, "Name", "" });
            EXPECT_EQ(row.textRank->Text(), c.text);
            EXPECT_EQ(row.imageTrophy->IsVisible(), c.trophy);
            // The line and the trophy exclude each other: exactly one of them is visible for a
            // given rank.
            EXPECT_EQ(row.imageLine->IsVisible(), !c.trophy);
            if (c.trophy) {
                EXPECT_EQ(row.imageTrophy->GetColor(), c.tint);
            }
        }
    }

    TEST_F(PopupLeaderboardTest, RowsAreRecycledAndRefilledAsTheListScrolls)
    {
        Open();
        std::vector<std::string> entries;
        // Entry 50 carries the signed-in id 12; the others have ids from 100 to 179 and cannot be
        // mistaken for it. Odd entries have a country and even ones a blank, so neighbouring rows
        // differ in whether they show a flag.
        for (int i = 0; i < 80; ++i)
            entries.push_back(Entry(i == 50 ? 12 : 100 + i, i + 1, "P" + std::to_string(i), i % 2 ? "de" : " ", "1234567890"));
        Reply(200, Answer(Board(entries)));

        LeaderboardPage& page = *Popup()->Page(PopupLeaderboard::Tab::Season);
        // The player's own entry is brought into view, marked as theirs.
        std::vector<std::string> shown = ShownNames(page);
        ASSERT_FALSE(shown.empty());
        // With 80 entries, P50 is far below the first screen, so seeing it means that the list
        // moved there by itself.
        EXPECT_NE(std::find(shown.begin(), shown.end(), "P50"), shown.end());
        for (View* view : page.Adapter().GetVisibleList()) {
            auto* row = static_cast<ListRank*>(view);
            // Checks both directions: P50 has the mark, and the other visible rows do not.
            EXPECT_EQ(row->imageMine->IsVisible(), row->textName->Text() == "P50") << row->textName->Text();
        }

        // Back to the top by dragging: every row shown is refilled with the entry it now stands for.
        const Vec2 at = page.List().CanvasCenter();
        for (int i = 0; i < 20; ++i)
            driver.Drag(at, at + Vec2 { 0.0f, 400.0f }, 4);
        // Lets the list come to rest, so that the rows are read in their final places.
        driver.Seconds(2.0);
        shown = ShownNames(page);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front(), "P0");
        // Bound rows pair a view with its entry's index, so the contents can be checked against
        // the entry itself: index 7 must read "P7" and show a flag.
        for (const ListView::Row& bound : page.List().BoundRows()) {
            auto* row = static_cast<ListRank*>(bound.view);
            const int i = bound.index;
            EXPECT_EQ(row->textName->Text(), "P" + std::to_string(i));
            // 1234567890 is cut to thousands, 1234567, and grouped; the remaining 890 is dropped.
            EXPECT_EQ(row->textScore->Text(), "1,234,567K");
            // A recycled row that showed a flag shows the badge for an entry without a country.
            EXPECT_EQ(row->imageFlag->IsVisible(), i % 2 == 1) << i;
            EXPECT_EQ(row->imageNonFlag->IsVisible(), i % 2 == 0) << i;
        }
        // After scrolling through the list in both directions, fewer than 20 row views have been
        // created for 80 entries, so views are reused and not added per entry.
        EXPECT_LT(page.List().CreatedRowCount(), 20);

        // The top hundred open at the top even with the player far down them.
        for (int i = 0; i < 20; ++i)
            driver.Drag(at, at + Vec2 { 0.0f, -400.0f }, 4);
        driver.Seconds(2.0);
        // A precondition for the next step: if the list were already at the top, finding P0 after
        // the reload would prove nothing.
        ASSERT_NE(ShownNames(page).front(), "P0");
        ASSERT_TRUE(driver.TapView("ToggleTop100"));
        Reply(200, Answer(Board(entries)));
        driver.Seconds(0.5);
        shown = ShownNames(page);
        ASSERT_FALSE(shown.empty());
        // The answer still contains the player's entry at 50, so it is the variant and not the
        // data that keeps the list at the top.
        EXPECT_EQ(shown.front(), "P0");
    }

    TEST_F(PopupLeaderboardTest, AFailedBoardHidesTheBusyIndicatorAndSaysSo)
    {
        Open();
        ASSERT_TRUE(Busy());
        // A status of 500 with an empty body stands for the failed board; the popup must leave its
        // busy state here as it does after a good answer.
        Reply(500, "");
        EXPECT_FALSE(Busy());
        LeaderboardPage& page = *Popup()->Page(PopupLeaderboard::Tab::Season);
        EXPECT_EQ(page.GetStatus(), LeaderboardPage::Status::Failed);
        EXPECT_TRUE(driver.IsShown(std::string(BOARD) + "ListSeason/TextStatus"));
        EXPECT_EQ(page.textStatus->Text(), localization.Term("Ui_LeaderboardFailed"));
        // Without a board there is no rank to report, so the own row stays hidden, unlike with the
        // empty board below.
        EXPECT_FALSE(Popup()->seasonMyRank->IsVisible());

        // An empty board is no failure: it says nobody is ranked and shows the player's own row.
        ASSERT_TRUE(driver.TapView("ToggleGlobal"));
        Reply(200, Answer(Board({}, "", 0)));
        LeaderboardPage& global = *Popup()->Page(PopupLeaderboard::Tab::Global);
        EXPECT_EQ(global.GetStatus(), LeaderboardPage::Status::Empty);
        EXPECT_EQ(global.textStatus->Text(), localization.Term("Ui_LeaderboardEmpty"));
        EXPECT_TRUE(Popup()->globalMyRank->IsVisible());
        // A rank of 0 means unranked in the own row and reads "-", whereas a list row given 0
        // would read "0th".
        EXPECT_EQ(Popup()->globalMyRank->textRank->Text(), "-");
        EXPECT_EQ(Popup()->globalMyRank->textName->Text(), "Me");
    }

    TEST_F(PopupLeaderboardTest, SeasonLineAndOwnRowFollowTheSeasonBoard)
    {
        Open();
        // The popup is open but its board has not arrived, so both season texts hold a dash.
        EXPECT_EQ(Popup()->textSeasonRange->Text(), "-");
        EXPECT_EQ(Popup()->textRemainNextSeason->Text(), "-");
        // One week, one day, two hours and 59 seconds. The text is expected to end at the hours,
        // so the 59 seconds must disappear and not round up.
        const std::string season = R"(,"remainTime":")" + std::to_string(604800 + 86400 + 7200 + 59)
            + R"(","myScore":"5000","config":{"quarterIndex":"1","year":"2026"})";
        Reply(200, Answer(Board({}, season, 4)));
        // The quarter index counts from zero, so 1 is shown as Q2.
        EXPECT_EQ(Popup()->textSeasonRange->Text(), "Season Q2 2026");
        EXPECT_EQ(Popup()->textRemainNextSeason->Text(), "Ends in 1w 1d 2h");
        EXPECT_EQ(Popup()->seasonMyRank->textRank->Text(), "4th");
        // The season variant shows the answer's myScore of 5000 and not the 98765 in the player's
        // record.
        EXPECT_EQ(Popup()->seasonMyRank->textScore->Text(), "5,000");

        // The Top100 reload: the list starts again from nothing and the own row shows the best score ever.
        ASSERT_TRUE(driver.TapView("ToggleTop100"));
        // Checked before the reply: the models are cleared by the tap itself, not when the new
        // board arrives.
        EXPECT_TRUE(Popup()->seasonRankUserModels.empty());
        // Keeps myScore at 5000, so the 98,765 expected below can only come from the player's
        // record. 3600 seconds must read as 0w 0d 1h, with the zero units kept.
        const std::string noQuarter = R"(,"remainTime":"3600","myScore":"5000","config":{"quarterIndex":"-1","year":"2026"})";
        Reply(200, Answer(Board({ Entry(3, 1, "Top", "fr") }, noQuarter, 4)));
        // The answer must not set off another fetch, even with a quarter index of -1.
        EXPECT_EQ(Waiting(), "<nothing waiting>");
        EXPECT_EQ(Popup()->seasonRankUserModels.size(), 1u);
        EXPECT_EQ(Popup()->seasonMyRank->textScore->Text(), "98,765");
        EXPECT_EQ(Popup()->textRemainNextSeason->Text(), "Ends in 0w 0d 1h");
        // The -1 is stored in the shared config as it came, without being raised to a valid
        // quarter.
        EXPECT_EQ(config.QUARTER_INDEX, -1);
    }

    TEST_F(PopupLeaderboardTest, BlockBoardsShowTheBestNumberAndTheUnlimitedMarkAtTheCap)
    {
        // The same list goes to the popup and to the expected colours below, so the check does not
        // depend on what the default palette contains.
        const ColorList colors = BlockPalette::Default();
        popups.ShowPopupLeaderboardBlock(colors, nullptr);
        driver.Seconds(0.5);
        EXPECT_EQ(Waiting(), "/User/getLeaderboardBlock/");
        // The block board sends the best number as power where the score boards send the score.
        EXPECT_EQ(Base64::Decode(http.Last()->Field("params")), R"({"userId":"12","power":"11","countryCode":"KR"})");
        // The first two values, 718 and 900, are expected to look the same, at the cap and above
        // it; 10 is an ordinary number.
        Reply(200, Answer(Board({ Entry(1, 1, "Capped", "se", "718"), Entry(2, 2, "Above", "", "900"), Entry(3, 3, "Ten", "jp", "10") })));

        const auto rows = BlockPopup()->Page(PopupLeaderboardBlock::Tab::Global)->Adapter().GetVisibleList();
        ASSERT_EQ(rows.size(), 3u);
        // The palette is shorter than the range of numbers, so the index wraps around by the
        // remainder.
        const auto color = [&](int power) { return colors[static_cast<std::size_t>(power) % colors.size()]; };
        for (int i = 0; i < 2; ++i) {
            auto* row = static_cast<ListBlockRank*>(rows[static_cast<std::size_t>(i)]);
            EXPECT_TRUE(row->objcUnlimited->IsVisible());
            EXPECT_FALSE(row->textPower->IsVisible());
            // The literal is split because a hex escape takes in the digits that follow it:
            // joined, the escape would swallow the 1 of "1,234".
            EXPECT_EQ(row->textMaxPowerCount->Text(), "\xC3\x97" "1,234");
            // Both rows take the colour of maxPower, so 900 is brought down to the cap before the
            // colour is chosen.
            EXPECT_EQ(row->imageBlockBg->GetColor(), color(PuzzleRecord::maxPower));
        }
        auto* ten = static_cast<ListBlockRank*>(rows[2]);
        EXPECT_FALSE(ten->objcUnlimited->IsVisible());
        // The number shown is 2 to the power: 10 gives 1024 in full, while the player's own 11
        // gives 2048 and is shortened to 2K.
        EXPECT_EQ(ten->textPower->Text(), "1024");
        EXPECT_EQ(ten->imageBlockBg->GetColor(), color(10));
        EXPECT_EQ(BlockPopup()->globalMyRank->textPower->Text(), "2K");

        ASSERT_TRUE(driver.TapView("ToggleLocal"));
        EXPECT_EQ(Waiting(), "/User/getLeaderboardBlockLocal/");
        Reply(200, Answer(Board({})));
        ASSERT_TRUE(driver.TapView("ToggleTop100"));
        // Tab and variant combine here as well: Top100 is tapped while Local is selected, so the
        // path carries both.
        EXPECT_EQ(Waiting(), "/User/getLeaderboardBlockLocalTop100/");
    }

}

}
