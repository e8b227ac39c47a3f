/*
 * Runs the whole app without a window and checks it through what a player would see and through
 * the puzzle's state: resting loops, new games, quitting, restoring, running out of moves,
 * sponsored videos and leaderboards. An app is built on a Stage and started, then a HeadlessDriver
 * advances frames and sends taps or the back key, since animations and popups move on only with
 * frames. The seams belong to the fixture and outlive the apps, so a test can run several apps in
 * turn over the same stored data. One plain test covers the parsing of the autoplay option.
 */
#include "app/ChainlyApp.h"

#include "ads/AdsManager.h"
#include "app/Services.h"
#include "data/CustomStore.h"
#include "data/GameData.h"
#include "data/NrbfCodec.h"
#include "data/PlayerDataBoot.h"
#include "engine/Button.h"
#include "engine/HeadlessDriver.h"
#include "engine/Stage.h"
#include "engine/TextView.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/Reachability.h"
#include "puzzle/Block.h"
#include "puzzle/BoardSave.h"
#include "puzzle/PuzzleBot.h"
#include "puzzle/PuzzleManager.h"
#include "puzzle/Static.h"
#include "support/StuckBoard.h"
#include "support/TakeDailyBonus.h"

#include <gtest/gtest.h>

#include <memory>

namespace chainly {

namespace {

    // No file system or preferences are installed at this level, which is why apps in these tests
    // run without a player record. Fixed time and a fixed random seed keep the runs repeatable.
    class ChainlyAppTest : public ::testing::Test {
    protected:
        // Runs frames until the bot has stopped (bounded).
        static void PlayOut(HeadlessDriver& driver, ChainlyApp& app)
        {
            // Reaching the bound is not a failure in itself: the loop just ends. A test that
            // depends on the bot finishing has to check the outcome afterwards, for instance with
            // MovesPlayed.
            for (int frame = 0; frame < 20000 && app.IsAutoplaying(); ++frame)
                driver.Frames(1);
        }

        ManualClock clock { 1420070400 + 5000 };
        SeededRandom random { 1 };
        MemoryLog log;
        ScopedSeam<Clock> clockSeam { clock };
        ScopedSeam<Random> randomSeam { random };
        ScopedSeam<Log> logSeam { log };
    };

    // Files and preferences live as long as the test, not the app, so what one app saves is there
    // for the next one to load.
    class ChainlyAppWithRecord : public ChainlyAppTest {
    protected:
        MemoryFileSystem files;
        MemoryPreferences prefs;
        ScopedSeam<FileSystem> filesSeam { files };
        ScopedSeam<Preferences> prefsSeam { prefs };
    };

}

TEST_F(ChainlyAppTest, AtRestOnEitherPanelNothingWakesTheLoop)
{
    Stage stage;
    HeadlessDriver driver(stage);
    ChainlyApp app(stage, {});
    app.Start();
    // The first five seconds let the opening animations finish. Only the ten seconds after that
    // are measured, and in them nothing may be drawn and the loop may wake at most ten times.
    driver.OnDemand(5.0);
    ASSERT_TRUE(driver.IsShown("Scenes/Game/MainPanel"));
    auto rest = driver.OnDemand(10.0);
    EXPECT_EQ(rest.drawn, 0) << "main panel";
    EXPECT_LE(rest.frames, 10) << "main panel: at most a wake a second";

    ASSERT_TRUE(driver.TapView("ButtonPlay"));
    const auto start = driver.OnDemand(5.0);
    // Drawing has to start again after a rest, so the zero below means a board at rest and not a
    // loop that has stopped drawing.
    EXPECT_GT(start.drawn, 10) << "the board comes in animated";
    ASSERT_TRUE(driver.IsShown("Scenes/Game/GamePanel/Board/ParentBlocks/Block0"));
    rest = driver.OnDemand(10.0);
    EXPECT_EQ(rest.drawn, 0) << "board";
    EXPECT_LE(rest.frames, 10) << "board: at most a wake a second";
}

TEST_F(ChainlyAppTest, WithoutADataFolderTheGameStillPlays)
{
    Stage stage;
    HeadlessDriver driver(stage);
    ChainlyApp app(stage, {});
    app.Start();
    EXPECT_FALSE(app.UsesPlayerRecord());
    EXPECT_TRUE(driver.IsShown("Scenes/Game/MainPanel"));
    ASSERT_TRUE(driver.TapView("ButtonPlay"));
    driver.Seconds(1.1);
    EXPECT_TRUE(driver.IsShown("Scenes/Game/GamePanel/Board/ParentBlocks/Block0"));
    EXPECT_EQ(driver.TextOf("TextScore"), "0");
    EXPECT_EQ(driver.TextOf("TextItem1Count"), "100");
    EXPECT_EQ(driver.TextOf("TextVideoReward"), "+120");

    app.StartAutoplay(5);
    EXPECT_TRUE(app.IsAutoplaying());
    PlayOut(driver, app);
    EXPECT_EQ(app.Bot()->MovesPlayed(), 5);
    EXPECT_NE(driver.TextOf("TextScore"), "0");
}

TEST_F(ChainlyAppTest, NewGameKeyStartsAFreshBoard)
{
    Stage stage;
    HeadlessDriver driver(stage);
    ChainlyApp app(stage, {});
    app.Start();
    app.StartAutoplay(2);
    PlayOut(driver, app);
    // Without a score to begin with, the zero expected after the tap would prove nothing.
    ASSERT_NE(app.Puzzle()->currentScore, 0.0);
    ASSERT_TRUE(driver.TapView("ButtonNewGame"));
    // The flag is set by the tap itself and cleared within half a second of frames, so both ends
    // of the move are checked.
    EXPECT_TRUE(app.Puzzle()->isMoving);
    driver.Seconds(0.5);
    EXPECT_EQ(app.Puzzle()->currentScore, 0.0);
    EXPECT_EQ(driver.TextOf("TextScore"), "0");
    EXPECT_FALSE(app.Puzzle()->isMoving);
}

TEST_F(ChainlyAppTest, TheBackKeyOverTheBoardAsksBeforeQuittingAndAgainAnswersNo)
{
    Stage stage;
    HeadlessDriver driver(stage);
    ChainlyApp app(stage, {});
    app.Start();
    const std::string yes = "Popups/PopupMessage/Panel/Buttons/ButtonYes";
    auto pressBack = [&driver] {
        driver.Back();
        driver.Seconds(0.5);
    };

    pressBack();
    EXPECT_TRUE(driver.IsShown(yes));
    EXPECT_FALSE(app.WantsQuit());
    // The second press answers the open question with no. Find gives nullptr, so the popup has
    // left the tree and is not merely hidden, and the third press can open a new one.
    pressBack();
    EXPECT_EQ(driver.Find("Popups/PopupMessage"), nullptr);
    EXPECT_FALSE(app.WantsQuit());

    pressBack();
    ASSERT_TRUE(driver.TapView(yes));
    EXPECT_TRUE(app.WantsQuit());
}

TEST_F(ChainlyAppWithRecord, QuittingAndStartingAgainRestoresTheGame)
{
    // Board and score are copied out of the first app, because that app is destroyed before the
    // second one is built.
    std::string board;
    double score = 0;
    {
        Stage stage;
        HeadlessDriver driver(stage);
        ChainlyApp app(stage, {});
        app.Start();
        ASSERT_TRUE(app.UsesPlayerRecord());
        test::TakeDailyBonus(driver);
        app.StartAutoplay(4);
        PlayOut(driver, app);
        driver.Seconds(1.0);
        board = BoardSave::Print(app.Puzzle()->BoardFromBlocks());
        score = app.Puzzle()->currentScore;
        ASSERT_GT(score, 0.0);
    }
    // Each app runs on services of its own: the next one loads the stores from the files.

    Stage stage;
    HeadlessDriver driver(stage);
    ChainlyApp app(stage, {});
    app.Start();
    // No frame has run since Start, so the board, the score and its label must all be restored
    // within Start itself.
    EXPECT_EQ(BoardSave::Print(app.Puzzle()->BoardFromBlocks()), board);
    EXPECT_EQ(app.Puzzle()->currentScore, score);
    EXPECT_EQ(driver.TextOf("TextScore"), Static::ShowDoubleInShortScore(score));
}

TEST_F(ChainlyAppWithRecord, AScriptedRunsCoinsAreCreditedOnceToTheRecord)
{
    AppOptions options;
    options.grantCoins = 1500;
    // Services is new in each round, so the earlier coins can only come from the stored record:
    // 1500 after the first run, 3000 after the second. A grant that replaced the balance would
    // fail in the second round.
    for (int run = 1; run <= 2; ++run) {
        Stage stage;
        Services services { 0 };
        ChainlyApp app(stage, services, options);
        app.Start();
        ASSERT_TRUE(app.UsesPlayerRecord());
        EXPECT_EQ(services.data.CoinCount(), 1500 * run) << "each run adds its coins to what the record holds";
    }
}

TEST_F(ChainlyAppWithRecord, ADeeplyNestedSavedBoardStartsAFreshGame)
{
    {
        Stage stage;
        HeadlessDriver driver(stage);
        ChainlyApp app(stage, {});
        app.Start();
        driver.Seconds(1.0);
    }
    // Each app runs on services of its own: the next one loads the stores from the files.
    const std::size_t depth = 200000;
    // The board is stored as a string inside the JSON, so the outer document is shallow and valid.
    // The 200000 open brackets matter only when that string is parsed as a board, where a parser
    // that recursed once per level could exhaust the stack.
    files.files["CustomPuzzlePrefs.save"] = NrbfCodec::EncodeSaveData(
        R"({"PuzzleData":")" + std::string(depth, '[') + std::string(depth, ']') + R"("})");

    Stage stage;
    HeadlessDriver driver(stage);
    ChainlyApp app(stage, {});
    app.Start();
    driver.Seconds(1.0);
    ASSERT_TRUE(app.UsesPlayerRecord());
    // A fresh game fills all 40 places at score zero, and the log names the key whose value was
    // refused.
    EXPECT_EQ(app.Puzzle()->Blocks().size(), 40u);
    EXPECT_EQ(app.Puzzle()->currentScore, 0.0);
    EXPECT_FALSE(driver.IsShown("ObjcGameOver"));
    EXPECT_TRUE(log.Contains("PuzzleData"));
}

TEST_F(ChainlyAppWithRecord, ARestoredBoardWithoutMovesEndsThroughTheAppsPopups)
{
    Services services { 0 };
    PlayerDataBoot::Run(services.data);
    // The app below is given this same Services, so it starts from the stuck board and the score
    // of 1234 set here.
    services.data.SetPuzzleData(nlohmann::json::parse(BoardSave::Print(test::StuckBoard())));
    services.data.SetCurrentScore(1234);

    Stage stage;
    HeadlessDriver driver(stage);
    ChainlyApp app(stage, services, {});
    app.Start();
    test::TakeDailyBonus(driver);
    ASSERT_TRUE(driver.TapView("ButtonPlay"));
    driver.Seconds(1.2);
    EXPECT_TRUE(driver.IsShown("PopupOutOfMove"));
    // The popup covers the board: a press on a block does not start a chain.
    driver.Press(app.Puzzle()->BlockAt(0)->CanvasCenter());
    EXPECT_TRUE(app.Puzzle()->selectedNumbers.empty());
    driver.Release(app.Puzzle()->BlockAt(0)->CanvasCenter());

    // Declining the offer leads to a second question, and only a yes there ends the game. The 3.5
    // seconds cover the wait until the final popup is up.
    ASSERT_TRUE(driver.TapView("ButtonNoThanks"));
    driver.Seconds(0.5);
    ASSERT_TRUE(driver.TapView("ButtonYes"));
    driver.Seconds(3.5);
    EXPECT_TRUE(driver.IsShown("PopupGameOver"));
    EXPECT_EQ(driver.TextOf("TextFinalScore"), "1,234");

    ASSERT_TRUE(driver.TapView("ButtonReplay"));
    driver.Seconds(1.5);
    EXPECT_FALSE(driver.IsShown("PopupGameOver"));
    // A replay has to reset both the running puzzle and the stored score, or the next start would
    // bring back 1234.
    EXPECT_EQ(app.Puzzle()->currentScore, 0.0);
    EXPECT_EQ(services.data.CurrentScore(), 0.0);
    EXPECT_FALSE(app.Puzzle()->CheckGameOver());
    EXPECT_EQ(app.Puzzle()->Blocks()[0]->textNumbrer->GetColor(), Color::White());
}

}

#ifdef CHAINLY_HAS_SDL
#include "frontend/sdl/FrontendOptions.h"

namespace chainly {

TEST(AutoplayOption, TakesAWholeNumberOfMoves)
{
    ParsedOptions parsed = ParseOptions(std::vector<std::string> { "--autoplay", "30" });
    ASSERT_TRUE(parsed.Ok()) << parsed.error;
    EXPECT_EQ(parsed.options.app.autoplayMoves, 30);
    EXPECT_EQ(ParseOptions(std::vector<std::string> {}).options.app.autoplayMoves, 0);
    // Text that is no number, a negative count and an empty argument are each refused rather than
    // read as zero, which is the value when the option is absent.
    for (const char* bad : { "x", "-1", "" })
        EXPECT_FALSE(ParseOptions(std::vector<std::string> { "--autoplay", bad }).Ok()) << bad;
}

}
#endif

namespace chainly {

TEST_F(ChainlyAppWithRecord, TheAppsVideosAreTheSponsoredOnesAndTheyTakeTheBackKey)
{
    DesktopReachability reachability;
    ScopedSeam<Reachability> reachabilitySeam { reachability };
    Stage stage;
    HeadlessDriver driver(stage);
    Services services(1);
    {
        ChainlyApp app(stage, services, {});
        app.Start();
        // The cast brings the app's ads object to the interface type first, so the two addresses
        // can be compared: services hands out the app's own object and not a separate one.
        ASSERT_EQ(&services.Videos(), static_cast<RewardedVideos*>(app.Ads()));
        EXPECT_TRUE(prefs.HasKey("FirstInstall"));
        driver.Seconds(1.0);
        ASSERT_TRUE(services.Videos().IsRewardVideoLoaded());
        int missionNotices = 0;
        ScopedConnection heard = app.Ads()->missionsChanged.Connect([&] { ++missionNotices; });
        // Every answer is kept, so the comparison below catches a callback that came twice or not
        // at all as well as one with the wrong value.
        std::vector<bool> answers;
        services.Videos().ShowRewardVideo([&](bool rewarded) { answers.push_back(rewarded); });
        driver.Frames(1);
        ASSERT_TRUE(driver.IsShown("Sponsored"));
        driver.Back(); // the video takes it: no exit question behind the video
        driver.Frames(2);
        EXPECT_FALSE(driver.Find("Sponsored"));
        EXPECT_FALSE(driver.IsShown("PopupMessage"));
        EXPECT_EQ(answers, std::vector<bool> { false });
        // A video left early earns nothing, so no mission may report a change.
        EXPECT_EQ(missionNotices, 0);
    }
    // services outlives the app, so Videos() must still be usable after the app is destroyed, with
    // nothing loaded.
    EXPECT_FALSE(services.Videos().IsRewardVideoLoaded()) << "the app's videos went with it";
}

}

namespace chainly {

TEST_F(ChainlyAppWithRecord, TheMainPanelKeysOpenTheScoreAndTheBlockBoards)
{
    // Offline: each board answers none at once, so the popups open without a server.
    DesktopReachability reachability;
    reachability.SetOffline(true);
    ScopedSeam<Reachability> reachabilitySeam { reachability };
    Stage stage;
    HeadlessDriver driver(stage);
    Services services(1);
    ChainlyApp app(stage, services, {});
    app.Start();
    // The daily bonus is dealt with first so that the taps below reach the main panel's keys.
    test::TakeDailyBonus(driver);

    const struct {
        const char* key;
        const char* popup;
    } keys[] = { { "ButtonLeaderboard", "PopupLeaderboard" }, { "ButtonLeaderboardBlock", "PopupLeaderboardBlock" } };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        ASSERT_TRUE(driver.TapView(k.key));
        driver.Seconds(0.5);
        EXPECT_TRUE(driver.IsShown(k.popup));
        EXPECT_FALSE(driver.IsShown("PopupIndicator"));
        // The popup must be gone from the tree before the next round, because the next key is on
        // the panel beneath it.
        driver.Back();
        driver.Seconds(0.5);
        EXPECT_FALSE(driver.Find(k.popup));
    }
}

}
