/*
 * Runs the game scene headless, from start-up through play, home, restart and autoplay. Each test
 * fills the player record first and then starts the scene, because the scene reads the stored
 * game, records and coins as it starts. Taps and simulated time then drive it, and the results are
 * read from the views, the puzzle and the record. Many tests loop over cases that share one
 * record, so a case sets the values it depends on and closes popups it leaves open.
 */
#include "flow/GameScene.h"

#include "ads/ConfigManager.h"
#include "engine/HeadlessDriver.h"
#include "engine/Stage.h"
#include "engine/TextView.h"
#include "flow/MainPanel.h"
#include "flow/PopupReplay.h"
#include "flow/StartBlock.h"
#include "platform/Random.h"
#include "puzzle/Block.h"
#include "puzzle/BoardSave.h"
#include "puzzle/PuzzleBot.h"
#include "puzzle/PuzzleManager.h"
#include "puzzle/Static.h"
#include "rewards/MissionCounter.h"
#include "rewards/Wallet.h"
#include "support/LocalPlayerRecord.h"
#include "support/ShippedLanguages.h"
#include "support/StuckBoard.h"
#include "SceneHarness.h"
#include "ui/Localization.h"
#include "ui/PopupController.h"
#include "ui/PopupMessage.h"
#include "ui/PopupTutorialBase.h"
#include "ui/UiLayers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

namespace chainly {

namespace {


    // The game scene on the real layers over the real player record, kept in memory stores.
    class GameSceneFlowTest : public ::testing::Test, protected test::SceneHarness {
    protected:
        GameSceneFlowTest()
        {
            test::LoadShippedLanguages(localization);
            record.LoadReturningPlayer();
            // A fixed time lets tests compare start times exactly and move the clock by known
            // amounts.
            clock.SetUnixSeconds(1735000000);
            popups.Attach(popups.popupReplay, PopupReplay::NAME,
                [this] { return std::make_unique<PopupReplay>(record.data, wallet, localization, popups); });
        }

        // What the server last said; the sign-in of a real run would have applied it.
        ConfigManager config;

        // Hides the harness method of the same name so that the tests here start the scene with
        // this fixture's config, which the mailbox key follows.
        void StartScene() { SceneHarness::StartScene(&config); }
        // The play key, then the whole switch.
        void Play()
        {
            ASSERT_TRUE(driver.TapView("ButtonPlay"));
            // The switch between panels takes about a second, and the target panel is in place
            // only once it is over.
            driver.Seconds(1.1);
        }
        // Plays through the bot, so a test needs no knowledge of which moves the board offers.
        void PlayMoves(int moves)
        {
            for (int i = 0; i < moves; ++i) {
                ASSERT_TRUE(game->Bot()->PlayOneMove()) << "move " << i;
                // Waits for the blocks to settle before the next move. The limit of 1200 frames
                // keeps a board that never settles from hanging the test.
                for (int frame = 0; frame < 1200 && !game->Bot()->IsBoardAtRest(); ++frame)
                    driver.Frames(1);
            }
        }
        // Looks only at the topmost popup, so it is null both when nothing is open and when a
        // message lies over the choice.
        PopupReplay* StartChoice() { return dynamic_cast<PopupReplay*>(layers.Popups().Top()); }
        void StoreBoard(const BoardPowers& board) { record.data.SetPuzzleData(nlohmann::json::parse(BoardSave::Print(board))); }

        ManualClock& clock { record.clock };
    };

}

// Each step of the start-up leaves its mark: the season rows are hidden before the season answer
// fills them, the saved game is restored before the main panel shows its records.
TEST_F(GameSceneFlowTest, StartsOnTheMainPanelInTheGamesOrder)
{
    // One cell differs from the ready-made board, so the comparison further down has to match what
    // was stored here.
    BoardPowers saved = test::StuckBoard();
    saved[0] = 2;
    StoreBoard(saved);
    record.data.SetCurrentScore(300);
    record.data.SetBestScoreRecord(9000);
    record.data.SetBestPowerRecord(11);
    record.data.SetCoinCount(1234);
    config.Apply({ { "MAILBOX_ENABLED", "1" } });
    record.data.SetMailCount(2);
    record.login.SetUserId("77");
    // The signed-in user, 77, is the second entry, so the second row carries the player's own
    // mark. There are only two entries, so the third row stays hidden.
    record.data.listSeasonUserData = { { 70, 12000, 3 }, { 77, 9000, 4 } };

    StartScene();
    EXPECT_TRUE(driver.IsShown("Scenes/Game/MainPanel"));
    EXPECT_FALSE(driver.IsShown("Scenes/Game/GamePanel"));
    EXPECT_FALSE(driver.IsShown("Scenes/Game/GameBgPanel"));
    EXPECT_FALSE(driver.IsShown("ImageSwitch"));
    // The season request has answered at once (no network): the strip shows what the record holds.
    EXPECT_TRUE(driver.IsShown("ObjcSeason"));
    EXPECT_EQ(game->Main()->Season().listTextSeasonRank[0]->Text(), "3rd");
    EXPECT_EQ(game->Main()->Season().listTextSeasonRank[1]->Text(), "4th");
    EXPECT_TRUE(game->Main()->Season().listSeasonMyData[1]->IsVisible());
    EXPECT_FALSE(game->Main()->Season().listSeasonData[2]->IsVisible());

    EXPECT_TRUE(game->Main()->imageNoticeMail->IsVisible());
    EXPECT_TRUE(game->Main()->objcButtonMailBox->IsVisible());
    EXPECT_EQ(driver.TextOf("TextMainBestScore"), "9,000");
    EXPECT_EQ(driver.TextOf("TextMainCoinCount"), "1,234");
    // A best power of 11 is 2048, shown in short form as "2K".
    EXPECT_EQ(driver.TextOf("Scenes/Game/MainPanel/ImageMainBestNumber/TextMainBestNumber"), "2K");
    EXPECT_EQ(driver.TextOf("TextPlay"), "Play");
    EXPECT_EQ(BoardSave::Print(game->Puzzle()->BoardFromBlocks()), BoardSave::Print(saved));
    EXPECT_EQ(game->Puzzle()->startGameTime, Static::NowTime());

    // The badge follows the mail count.
    record.data.SetMailCount(0);
    // No frame has run since the count changed: the badge reacts to the record's change itself.
    EXPECT_FALSE(game->Main()->imageNoticeMail->IsVisible());
    // Nothing on the main panel claims the back key: the exit question's turn.
    driver.Back();
    driver.Frames(1);
    EXPECT_TRUE(driver.IsShown("Popups/PopupMessage/Panel/Buttons/ButtonYes"));
    EXPECT_EQ(driver.TextOf("Popups/PopupMessage/Panel/TextMessage"), localization.Term("Ui_ExitDescript"));
}

// Offline, nothing has said the mailbox is open: its key stays away. The sign-in's answer comes
// after the scene is up, and the key follows it.
TEST_F(GameSceneFlowTest, TheMailboxKeyFollowsTheServersValue)
{
    StartScene();
    EXPECT_FALSE(game->Main()->objcButtonMailBox->IsVisible());
    // The value is applied after the scene has started, and the key must follow at once, with no
    // restart and no frame in between.
    config.Apply({ { "MAILBOX_ENABLED", "1" } });
    EXPECT_TRUE(game->Main()->objcButtonMailBox->IsVisible());
    config.Apply({ { "MAILBOX_ENABLED", "0" } });
    EXPECT_FALSE(game->Main()->objcButtonMailBox->IsVisible());
}

TEST_F(GameSceneFlowTest, TheBestNumberAtTheCapShowsTheUnlimitedMark)
{
    record.data.SetBestPowerRecord(PuzzleRecord::maxPower);
    StartScene();
    EXPECT_TRUE(driver.IsShown("Scenes/Game/MainPanel/ImageMainBestNumber/ObjcUnlimited"));
    EXPECT_FALSE(driver.IsShown("Scenes/Game/MainPanel/ImageMainBestNumber/TextMainBestNumber"));
}

TEST_F(GameSceneFlowTest, HomeAndPlayAgainKeepTheBoardAndScore)
{
    StartScene();
    Play();
    EXPECT_TRUE(game->IsGamePanelShown());
    EXPECT_FALSE(driver.IsShown("Scenes/Game/MainPanel"));
    EXPECT_EQ(layers.Popups().ShownCount(), 0u);
    PlayMoves(3);
    const std::string board = BoardSave::Print(game->Puzzle()->BoardFromBlocks());
    const double score = game->Puzzle()->currentScore;
    // A score of zero would make the later comparisons prove little, since a game started afresh
    // would match them too.
    ASSERT_GT(score, 0.0);

    // Home by the key, back to the board, home by the back key.
    ASSERT_TRUE(driver.TapView("ButtonHome"));
    // Stops partway through the switch. With the 0.8 seconds below it adds up to the full 1.1.
    driver.Seconds(0.3);
    EXPECT_TRUE(driver.IsShown("ImageSwitch")) << "the switch is under way";
    EXPECT_TRUE(game->IsGamePanelShown()) << "the panel changes only under the dark cover";
    driver.Seconds(0.8);
    EXPECT_FALSE(driver.IsShown("ImageSwitch"));
    EXPECT_TRUE(driver.IsShown("Scenes/Game/MainPanel"));
    EXPECT_FALSE(game->IsGamePanelShown());
    // The score was earned after the main panel was last shown, so this checks that the panel
    // refreshes on the way home.
    EXPECT_EQ(driver.TextOf("TextMainBestScore"), Static::ShowDoubleInShortScore(record.data.BestScoreRecord()));

    Play();
    EXPECT_EQ(BoardSave::Print(game->Puzzle()->BoardFromBlocks()), board);
    EXPECT_EQ(game->Puzzle()->currentScore, score);
    EXPECT_EQ(driver.TextOf("TextScore"), Static::ShowDoubleInShortScore(score));

    driver.Back();
    driver.Seconds(1.1);
    EXPECT_EQ(layers.Popups().ShownCount(), 0u) << "the game panel's back key goes home, no exit question";
    EXPECT_TRUE(driver.IsShown("Scenes/Game/MainPanel"));
    EXPECT_EQ(BoardSave::Print(game->Puzzle()->BoardFromBlocks()), board);
}

TEST_F(GameSceneFlowTest, ARestoredGameAfterARestartGoesStraightToTheBoard)
{
    // A record of 13 with an unscored game brings up the start choice, which has to be closed
    // before the bot can play.
    record.data.SetBestPowerRecord(13);
    StartScene();
    Play();
    ASSERT_NE(StartChoice(), nullptr) << "a fresh game for a player past 4096";
    StartChoice()->Close();
    driver.Seconds(0.5);
    PlayMoves(2);
    const std::string board = BoardSave::Print(game->Puzzle()->BoardFromBlocks());
    // The score decides what happens after the restart: a scored game goes straight to the board,
    // an unscored one would bring the choice up again.
    ASSERT_GT(record.data.CurrentScore(), 0.0);
    // Replaces the running scene with an empty one first, so the old game has left the stage
    // before new stores read what it saved.
    layers.Scenes().Show(std::make_unique<Scene>("Away"), 0.0f);
    driver.Frames(2);

    // A new start of the app: fresh stores read the files back.
    test::LocalStores restarted;
    for (CustomStore* store : { &restarted.customPrefs, &restarted.numberPrefs, &restarted.puzzlePrefs })
        store->Init();
    Wallet restartedWallet { restarted.data };
    MissionCounter restartedMissions { restarted.data };
    // The new scene gets a record, wallet and mission counter built over the restarted stores. The
    // values still in memory from the first run therefore cannot make the test pass.
    auto scene = std::make_unique<GameScene>(GameScene::Context { restarted.data, restarted.sync, boardRandom, restartedWallet,
        restartedMissions, localization, layers.Popups(), popups, nullptr, &restarted.data, &restarted.login, &restarted.sync });
    // The pointer is taken before ownership moves to the scene layer, and from here on the
    // fixture's helpers act on the new scene.
    game = scene.get();
    layers.Scenes().Show(std::move(scene), 0.0f);
    Play();
    EXPECT_TRUE(game->IsGamePanelShown());
    EXPECT_EQ(layers.Popups().ShownCount(), 0u);
    EXPECT_EQ(BoardSave::Print(game->Puzzle()->BoardFromBlocks()), board);
    // The scene goes before the record it listens to.
    layers.Scenes().Show(std::make_unique<Scene>("End"), 0.0f);
    driver.Frames(2);
}

// A stand-in for the tutorial of its own branch: it only has to open and be closed.
class OpenedTutorial final : public PopupTutorialBase {
public:
    OpenedTutorial()
        : PopupTutorialBase("PopupTutorial")
    {
    }
    void SetData(float, const ColorList&, EaseFunction, const View&) override { }
};

TEST_F(GameSceneFlowTest, AFirstPlayOpensTheTutorialWhenThereIsOneAndTheBoardAfterIt)
{
    // The tutorial needs both conditions: not done yet, and a tutorial attached. In the other
    // cases play leads straight to the board.
    const struct {
        bool doneTutorial;
        bool hasTutorial;
        bool tutorialOpens;
    } cases[] = { { false, true, true }, { false, false, false }, { true, true, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "done " << c.doneTutorial << ", tutorial " << c.hasTutorial);
        record.data.SetIsDoneTutorial(c.doneTutorial);
        // Drops what the case before attached, so that the case without a tutorial really has
        // none.
        popups.popupTutorial.reset();
        if (c.hasTutorial)
            popups.Attach(popups.popupTutorial, "PopupTutorial", [] { return std::make_unique<OpenedTutorial>(); });
        StartScene();
        Play();
        auto* tutorial = dynamic_cast<OpenedTutorial*>(layers.Popups().Top());
        EXPECT_EQ(tutorial != nullptr, c.tutorialOpens);
        // While the tutorial is open neither panel shows; the game panel waits until it has been
        // closed.
        EXPECT_EQ(game->IsGamePanelShown(), !c.tutorialOpens);
        EXPECT_FALSE(driver.IsShown("Scenes/Game/MainPanel"));
        if (tutorial) {
            tutorial->Close();
            driver.Seconds(0.5);
            EXPECT_TRUE(game->IsGamePanelShown());
        }
    }
}

TEST_F(GameSceneFlowTest, PlayOnABoardWithoutMovesShowsTheEndAtOnce)
{
    StoreBoard(test::StuckBoard());
    // With this record an unscored game would normally offer the start choice, so its absence
    // below is due to the ended board.
    record.data.SetBestPowerRecord(13);
    StartScene();
    EXPECT_FALSE(driver.IsShown("ObjcGameOver"));
    Play();
    // Without the out-of-move popup's screen the offer counts as declined: the board turns grey.
    EXPECT_TRUE(driver.IsShown("ObjcGameOver"));
    EXPECT_EQ(layers.Popups().ShownCount(), 0u) << "no start choice over a board that has ended";
}

TEST_F(GameSceneFlowTest, TheStartChoiceComesPast4096OnAGameNotScoredYet)
{
    // Both conditions count: a record of at least 13 and a score of exactly zero. Even 8 points
    // are enough to keep the choice away.
    const struct {
        int best;
        double score;
        bool offered;
    } cases[] = { { 12, 0, false }, { 13, 0, true }, { 13, 8, false }, { 30, 0, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "best " << c.best << ", score " << c.score);
        record.data.SetBestPowerRecord(c.best);
        record.data.SetCurrentScore(c.score);
        StartScene();
        Play();
        EXPECT_TRUE(game->IsGamePanelShown());
        PopupReplay* choice = StartChoice();
        EXPECT_EQ(choice != nullptr, c.offered);
        if (choice) {
            choice->Close();
            driver.Seconds(0.5);
        }
    }
}

TEST_F(GameSceneFlowTest, TheStartChoiceAt8192OffersTwoTo4096)
{
    record.data.SetBestPowerRecord(13);
    StartScene();
    Play();
    PopupReplay* choice = StartChoice();
    ASSERT_NE(choice, nullptr);
    std::vector<std::string> shown;
    // The list also holds buttons that this record has not earned, and those are hidden, so only
    // the visible ones are gathered.
    for (StartBlock* button : choice->listStartBlocks)
        if (button->IsVisible())
            shown.push_back(button->textNumber->Text());
    EXPECT_EQ(shown, (std::vector<std::string> { "2", "1024", "2K", "4K" }));
    EXPECT_TRUE(choice->listStartBlocks[0]->isSelect);
    EXPECT_EQ(choice->textNumber->Text(), "2");
}

// The choice pays through the wallet and starts the game from it: the spawn range above the
// next-start power, the start block on cell 22, the board saved with it.
TEST_F(GameSceneFlowTest, ChoosingAStartPaysAndStartsFromIt)
{
    // Button 3 starts at power 12 for 300 coins and leaves 1700 of the 2000; button 5 starts at
    // power 20 for 1100 and leaves 900. With no button tapped, or with the first one, the start is
    // free and no large block is placed.
    const struct {
        std::optional<int> tapped;
        int startPower;
        int nextStartPower;
        int price;
    } cases[] = { { std::nullopt, 0, 0, 0 }, { 0, 1, 0, 0 }, { 3, 12, 1, 300 }, { 5, 20, 7, 1100 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "button " << (c.tapped ? *c.tapped : -1));
        record.data.SetBestPowerRecord(30);
        record.data.SetCurrentScore(0);
        record.data.SetCoinCount(2000);
        record.data.SetUseCoin(0);
        StartScene();
        Play();
        PopupReplay* choice = StartChoice();
        ASSERT_NE(choice, nullptr);
        if (c.tapped) {
            ASSERT_TRUE(driver.TapView("StartBlock" + std::to_string(*c.tapped)));
        }
        ASSERT_TRUE(driver.TapView("ButtonGetStart"));
        driver.Seconds(1.0);
        EXPECT_EQ(layers.Popups().ShownCount(), 0u);

        EXPECT_EQ(record.data.CoinCount(), 2000 - c.price);
        EXPECT_EQ(record.data.UseCoin(), c.price);
        EXPECT_EQ(driver.TextOf("TextCoinCount"), Static::FormatN0(static_cast<std::int64_t>(2000 - c.price)));
        EXPECT_EQ(record.data.NextStartPower(), c.nextStartPower);
        EXPECT_EQ(record.data.CurrentBestPower(), c.startPower);
        // A placed start block counts as score at its own value: power 12 gives 4096 and power 20
        // gives 1,048,576. The free starts begin at zero.
        EXPECT_EQ(record.data.CurrentScore(), c.startPower > 8 ? std::ldexp(1.0, c.startPower) : 0.0);
        const BoardPowers& board = game->Puzzle()->BoardFromBlocks();
        // Reads the stored board back as a restart would, to show that the chosen start is already
        // saved and not just on the screen.
        BoardSave::ReadResult saved = BoardSave::Read(record.data.PuzzleData().dump());
        ASSERT_TRUE(saved.HasBoard());
        EXPECT_EQ(BoardSave::Print(saved.powers), BoardSave::Print(board));
        for (int cell = 0; cell < BoardGeometry::CELL_COUNT; ++cell) {
            const int p = board[static_cast<std::size_t>(cell)];
            // Cell 22 is special only when a large block was bought. After a free start it must
            // lie in the spawn range like the other cells.
            if (cell == 22 && c.startPower > 8) {
                EXPECT_EQ(p, c.startPower);
                EXPECT_EQ(game->Puzzle()->BlockAt(22)->power, c.startPower);
            } else {
                // The range is six powers wide and starts just above the next-start power: 0 gives
                // 1 to 6, 1 gives 2 to 7, and 7 gives 8 to 13.
                EXPECT_GE(p, c.nextStartPower + 1) << "cell " << cell;
                EXPECT_LE(p, c.nextStartPower + 6) << "cell " << cell;
            }
        }
    }
}

TEST_F(GameSceneFlowTest, AStartThePlayerCannotPayForChangesNothing)
{
    record.data.SetBestPowerRecord(30);
    // 250 coins are too few for the 4096 start at 300 but enough for the 2048 start at 200, so one
    // balance serves both halves of the test.
    record.data.SetCoinCount(250);
    StartScene();
    Play();
    const std::string board = BoardSave::Print(game->Puzzle()->BoardFromBlocks());
    ASSERT_TRUE(driver.TapView("StartBlock3")); // 4096 for 300
    ASSERT_TRUE(driver.TapView("ButtonGetStart"));
    driver.Seconds(1.0);
    auto* message = dynamic_cast<PopupMessage*>(layers.Popups().Top());
    ASSERT_NE(message, nullptr) << "a message over the choice";
    EXPECT_EQ(driver.TextOf("Popups/PopupMessage/Panel/TextMessage"), localization.Term("Ui_NotEnoughCoin"));
    EXPECT_EQ(layers.Popups().ShownCount(), 2u) << "the choice stays open under it";
    EXPECT_EQ(record.data.CoinCount(), 250);
    EXPECT_EQ(record.data.UseCoin(), 0);
    EXPECT_EQ(BoardSave::Print(game->Puzzle()->BoardFromBlocks()), board);

    // Dismissed, a cheaper choice then goes through.
    message->Close();
    // Once the message has gone, the choice is the topmost popup again and StartChoice can find
    // it.
    driver.Seconds(0.5);
    ASSERT_NE(StartChoice(), nullptr);
    ASSERT_TRUE(driver.TapView("StartBlock2")); // 2048 for 200
    ASSERT_TRUE(driver.TapView("ButtonGetStart"));
    driver.Seconds(1.0);
    EXPECT_EQ(layers.Popups().ShownCount(), 0u);
    EXPECT_EQ(record.data.CoinCount(), 50);
    EXPECT_EQ(game->Puzzle()->BlockAt(22)->power, 11);
}

TEST_F(GameSceneFlowTest, AShortAbsenceKeepsThePlayPeriodALongOneRestartsIt)
{
    // An absence of exactly 60 seconds still keeps the period; only a longer one restarts it.
    const struct {
        double away;
        bool restarts;
    } cases[] = { { 30.0, false }, { 60.0, false }, { 61.0, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.away);
        StartScene();
        Play();
        const std::int64_t started = game->Puzzle()->startGameTime;
        // Puts 100 seconds of play before the absence. The limit applies to the time away alone:
        // 100 + 30 seconds after the start, the period is still kept.
        clock.Advance(100.0);
        driver.Focus(false);
        EXPECT_EQ(game->Focus().startTime, Static::NowTime());
        clock.Advance(c.away);
        driver.Focus(true);
        EXPECT_EQ(game->Puzzle()->startGameTime, c.restarts ? Static::NowTime() : started);
    }
}

TEST_F(GameSceneFlowTest, TheCoinToastShowsOnlyOnTheGamePanel)
{
    record.data.SetCoinCount(10);
    StartScene();
    // Credited by a reward popup over the main panel: the counters follow, no toast.
    record.data.SetCoinCount(130);
    // The argument is only the amount for the toast. The counter shows the record's own total,
    // 130, so the coins must be credited before this call.
    game->ShowCoinToast(120);
    EXPECT_EQ(driver.TextOf("TextMainCoinCount"), "130");
    driver.Seconds(0.1);
    EXPECT_FALSE(driver.IsShown("TextGetAdReward"));

    Play();
    record.data.SetCoinCount(250);
    game->ShowCoinToast(120);
    EXPECT_FALSE(driver.IsShown("TextGetAdReward")) << "the coins fly first";
    // Long enough for the coins to land and the toast to appear; 1.5 seconds later it has gone
    // again.
    driver.Seconds(1.0);
    EXPECT_TRUE(driver.IsShown("TextGetAdReward"));
    EXPECT_EQ(driver.TextOf("TextGetAdReward"), "+120");
    EXPECT_EQ(driver.TextOf("TextCoinCount"), "250");
    driver.Seconds(1.5);
    EXPECT_FALSE(driver.IsShown("TextGetAdReward"));
}

TEST_F(GameSceneFlowTest, AutoplayPressesPlayFirstAndPlaysTheGameThatIsThere)
{
    // A record of 13 on an unscored game would bring up the start choice for a player, and
    // autoplay has to get past that without a popup.
    for (int best : { 1, 13 }) {
        SCOPED_TRACE(best);
        record.data.SetBestPowerRecord(best);
        record.data.SetCurrentScore(0);
        StartScene();
        game->StartAutoplay(3);
        EXPECT_TRUE(game->IsAutoplaying()) << "from the call on, while the switch runs";
        // Ends when the bot has finished or after 20000 frames. If the limit is what ends it, the
        // count of moves below fails and the test does not hang.
        for (int frame = 0; frame < 20000 && game->IsAutoplaying(); ++frame)
            driver.Frames(1);
        EXPECT_TRUE(game->IsGamePanelShown());
        EXPECT_EQ(layers.Popups().ShownCount(), 0u) << "no start choice in the bot's way";
        EXPECT_EQ(game->Bot()->MovesPlayed(), 3);
    }
}

}
