// A game that runs out of moves, played through the game scene with the out-of-move and game-over
// popups attached as the app attaches them.

#include "flow/EndOfGameFlow.h"

#include "engine/HeadlessDriver.h"
#include "engine/Stage.h"
#include "engine/TextView.h"
#include "flow/GameScene.h"
#include "flow/PopupGameOver.h"
#include "flow/PopupOutOfMove.h"
#include "flow/PopupReplay.h"
#include "platform/Random.h"
#include "puzzle/Block.h"
#include "puzzle/BoardSave.h"
#include "puzzle/ExplosionEffect.h"
#include "puzzle/PuzzleManager.h"
#include "SceneHarness.h"
#include "support/ScriptedRewardedVideos.h"
#include "support/StuckBoard.h"
#include "support/ShippedLanguages.h"
#include "ui/PopupGetRewardBase.h"
#include "ui/PopupMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace chainly {

namespace {


    // Stands in for the reward popup: it remembers what it was asked to pay.
    class RecordedReward final : public PopupGetRewardBase {
    public:
        RecordedReward()
            : PopupGetRewardBase("PopupGetReward")
        {
        }
        void SetData(int rewardCount) override { shownCount = rewardCount; }
        int shownCount { 0 };
    };

    // Every case runs on the real scene and player record. The popup factories capture this
    // fixture, so a popup gets the same record, wallet and scripted videos that the test later
    // inspects.
    class EndOfGameFlowTest : public ::testing::Test, protected test::SceneHarness {
    protected:
        EndOfGameFlowTest()
        {
            test::LoadShippedLanguages(localization);
            record.LoadReturningPlayer();
            popups.Attach(popups.popupReplay, PopupReplay::NAME,
                [this] { return std::make_unique<PopupReplay>(record.data, wallet, localization, popups); });
            popups.Attach(popups.popupOutOfMove, PopupOutOfMove::NAME,
                [this] { return std::make_unique<PopupOutOfMove>(record.data, wallet, localization, popups, videos); });
            popups.Attach(popups.popupGameOver, PopupGameOver::NAME, [this] {
                // The share callback only stores its completion function. A share therefore stays
                // under way until the test calls the stored function itself.
                return std::make_unique<PopupGameOver>(record.data, wallet, localization, popups,
                    [this](std::function<void()> done) { shares.push_back(std::move(done)); });
            });
            popups.Attach(popups.popupGetReward, "PopupGetReward", [] { return std::make_unique<RecordedReward>(); });
        }

        // A stored game with no move left, opened on the board.
        void PlayStuckGame(int coins, int currentBestPower = 8, int bestPowerRecord = 12, double score = 1234)
        {
            // A case before this one may have left its popups open.
            for (auto* holder : { &popups.popupMessage, &popups.popupOutOfMove, &popups.popupGameOver, &popups.popupReplay,
                     &popups.popupGetReward })
                (*holder)->SetActive(false);
            // Gives the popups switched off above time to go before the next game is stored.
            // Without it, a loop's second case could find the popup of the first.
            driver.Seconds(1.0);
            record.data.SetPuzzleData(nlohmann::json::parse(BoardSave::Print(test::StuckBoard())));
            record.data.SetCurrentBestPower(currentBestPower);
            record.data.SetBestPowerRecord(bestPowerRecord);
            record.data.SetCurrentScore(score);
            // Keeps the best score from falling below the current one: the default score of 1234
            // leaves 5000 as the record.
            record.data.SetBestScoreRecord(std::max(score, 5000.0));
            record.data.SetCoinCount(coins);
            // The scene starts only after the record is filled, since it restores the stored game
            // at start-up.
            StartScene();
            // A failed ASSERT here leaves only this helper, not the calling test, which then goes
            // on with its own checks.
            ASSERT_TRUE(driver.TapView("ButtonPlay"));
            driver.Seconds(1.2);
        }
        // Null when the holder has no popup at the moment, so these three getters also serve to
        // check that a popup is gone.
        PopupOutOfMove* OutOfMove() const { return dynamic_cast<PopupOutOfMove*>(popups.popupOutOfMove->Child()); }
        PopupGameOver* GameOver() const { return dynamic_cast<PopupGameOver*>(popups.popupGameOver->Child()); }
        PopupMessage* Message() const { return dynamic_cast<PopupMessage*>(popups.popupMessage->Child()); }
        PuzzleManager& Puzzle() const { return *game->Puzzle(); }
        // Existing and being visible are separate here: while the give-up question is up, the
        // offer is hidden but its object lives on.
        bool OutOfMoveShown() const { return OutOfMove() && OutOfMove()->Root() && OutOfMove()->Root()->IsVisible(); }
        void Tap(const char* view)
        {
            ASSERT_TRUE(driver.TapView(view)) << view;
            driver.Seconds(0.4);
        }
        void TapCell(int cell)
        {
            // Cells have no view name to tap, so the tap goes to the block's place on the canvas.
            // One frame is enough to deliver it; tests that wait for the result run the clock
            // themselves.
            driver.Tap(Puzzle().BlockAt(cell)->CanvasCenter());
            driver.Frames(1);
        }
        // No thanks, then yes: the grey-out runs and the game-over popup opens.
        void GiveUp()
        {
            Tap("ButtonNoThanks");
            Tap("ButtonYes");
            // Waits for the whole grey-out, 2.5 seconds on a full board, and half a second more
            // for the popup to open.
            driver.Seconds(EndOfGameFlow::GreyOutSeconds(BoardGeometry::CELL_COUNT) + 0.5);
            ASSERT_NE(GameOver(), nullptr);
        }

        // A fixed seed makes each run draw the same numbers. The generator is declared before the
        // seam that installs it, so it is destroyed after the seam has let go of it.
        SeededRandom general { 7 };
        ScopedSeam<Random> generalSeam { general };
        test::ScriptedRewardedVideos videos;
        std::vector<std::function<void()>> shares;
    };

}

TEST_F(EndOfGameFlowTest, ItemsFromTheOfferAskForTheItemPrice)
{
    const struct {
        // Fifty coins fall short of the price of 100, while exactly 100 is enough.
        int coins;
        bool enough;
    } cases[] = { { 50, false }, { 100, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coins);
        for (const char* key : { "ButtonHammer", "ButtonSwitch" }) {
            SCOPED_TRACE(key);
            PlayStuckGame(c.coins, 4);
            ASSERT_TRUE(OutOfMoveShown());
            // The same price and reward the game panel's keys show.
            EXPECT_EQ(OutOfMove()->needCount, 100);
            EXPECT_EQ(OutOfMove()->textHammerNeedCoin->Text(), driver.TextOf("TextItem1Count"));
            EXPECT_EQ(OutOfMove()->textVideoReward->Text(), driver.TextOf("TextVideoReward"));
            Tap(key);
            EXPECT_EQ(Message() != nullptr, !c.enough);
            if (Message()) {
                EXPECT_EQ(Message()->textMessage->Text(), "Not enough coins.");
            }
            // The offer closes only when the item can be paid for. Otherwise it stays open beneath
            // the message, so the player can still choose something else.
            EXPECT_EQ(OutOfMoveShown(), !c.enough);
            EXPECT_EQ(Puzzle().isUsingHammer || Puzzle().isUsingSwitch, c.enough);
            // Choosing an item only switches the board into hammer or switch mode. The coins are
            // taken when the item is used, as the next test shows with 500 going to 400.
            EXPECT_EQ(record.data.CoinCount(), c.coins) << "the offer takes no coins itself";
        }
    }
}

TEST_F(EndOfGameFlowTest, AHammerThatLeavesNoMoveBringsTheOfferBack)
{
    PlayStuckGame(500);
    Tap("ButtonHammer");
    // The top row's block re-enters its own cell with its own power: still no move.
    TapCell(39);
    // Time for the hammer to finish and for the board to be checked for moves again, which is what
    // brings the offer back.
    driver.Seconds(3.0);
    // The hammer was used, so its price of 100 is gone even though it opened no move.
    EXPECT_EQ(record.data.CoinCount(), 400);
    EXPECT_FALSE(Puzzle().isUsingHammer);
    EXPECT_TRUE(OutOfMoveShown());
    EXPECT_EQ(OutOfMove()->GetState(), PopupCommon::State::Open);
}

TEST_F(EndOfGameFlowTest, NoThanksAsksBeforeTheBoardTurnsGrey)
{
    PlayStuckGame(0);
    // Kept to show after "No" that the very same popup object returns, not a new one built in its
    // place.
    PopupOutOfMove* offer = OutOfMove();
    Tap("ButtonNoThanks");
    EXPECT_FALSE(OutOfMoveShown());
    ASSERT_NE(Message(), nullptr);
    EXPECT_EQ(Message()->textMessage->Text(), localization.Term("Ui_ResetBlock"));

    // No: the same offer again, as it was.
    Tap("ButtonNo");
    EXPECT_EQ(OutOfMove(), offer);
    EXPECT_TRUE(OutOfMoveShown());
    EXPECT_EQ(OutOfMove()->textHammerNeedCoin->Text(), "100");
    EXPECT_EQ(GameOver(), nullptr);

    // Yes: the offer closes, the board greys block by block under the veil, then the popup.
    Tap("ButtonNoThanks");
    // Taps the view directly, because the Tap helper would run another 0.4 seconds and spoil the
    // timing measured from here.
    ASSERT_TRUE(driver.TapView("ButtonYes"));
    driver.Frames(1);
    EXPECT_EQ(OutOfMove(), nullptr);
    EXPECT_TRUE(driver.IsShown("ObjcGameOver"));
    const double greyOut = EndOfGameFlow::GreyOutSeconds(BoardGeometry::CELL_COUNT);
    EXPECT_DOUBLE_EQ(greyOut, 2.5);
    // Brackets the moment the popup opens: still absent 2.4 seconds into the 2.5 second grey-out,
    // and present 0.2 seconds later.
    driver.Seconds(greyOut - 0.1);
    EXPECT_EQ(GameOver(), nullptr);
    driver.Seconds(0.2);
    ASSERT_NE(GameOver(), nullptr);
    EXPECT_FALSE(driver.IsShown("ObjcGameOver"));
    // By the time the popup is up no cell may have been skipped, so the number on each block must
    // have left white.
    for (Block* block : Puzzle().Blocks())
        EXPECT_NE(block->textNumbrer->GetColor(), Color::White()) << block->index;
}

TEST_F(EndOfGameFlowTest, GreyOrderTakesEveryCellOnce)
{
    SeededRandom random { 3 };
    std::vector<int> order = EndOfGameFlow::GreyOrder(40, &random);
    // Sorting a copy and comparing it with 0 to 39 shows that no cell is missing or repeated,
    // while the unsorted order is kept for the last check.
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(sorted[static_cast<std::size_t>(i)], i);
    EXPECT_NE(order, sorted) << "a random order, not the cells' own";
}

TEST_F(EndOfGameFlowTest, ContinuePriceFollowsTheGamesBestPower)
{
    // The price is 750 at power 8 and rises by 30 for each power above it: power 12 costs 750 + 4
    // * 30 = 870. It stops rising at power 718, so 900 costs 750 + 710 * 30 = 22,050.
    const struct {
        int power;
        int price;
        const char* label;
    } cases[] = { { 8, 750, "750" }, { 9, 780, "780" }, { 12, 870, "870" }, { 20, 1110, "1,110" }, { 900, 22050, "22,050" } };
    StartScene();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.power);
        EXPECT_EQ(PopupGameOver::ContinueNeedCoin(c.power), c.price);
        // The popup is shown directly, without playing a game to its end. The null arguments do no
        // harm here because the test reads the label and taps nothing.
        popups.ShowPopupGameOver(c.power, Puzzle().blockColor, nullptr, nullptr, nullptr, nullptr, nullptr);
        driver.Frames(1);
        ASSERT_NE(GameOver(), nullptr);
        EXPECT_EQ(GameOver()->textContinueNeedCoin->Text(), c.label);
    }
}

TEST_F(EndOfGameFlowTest, ContinueKeepsTheGameAndChargesTheCoins)
{
    // Best power 8 sets the price at 750. With 1000 coins 250 are left, and 749 is one coin short.
    const struct {
        int coins;
        bool continues;
    } cases[] = { { 1000, true }, { 749, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coins);
        PlayStuckGame(c.coins, 8, 12, 1234);
        GiveUp();
        // The record lives on from one case to the next, so the coins used are compared as a
        // difference and not as a total.
        const auto usedBefore = record.data.UseCoin();
        Tap("ButtonContinue");
        driver.Seconds(1.0);
        EXPECT_EQ(record.data.CoinCount(), c.continues ? c.coins - 750 : c.coins);
        EXPECT_EQ(record.data.UseCoin() - usedBefore, c.continues ? 750 : 0);
        EXPECT_EQ(GameOver() != nullptr, !c.continues);
        EXPECT_EQ(Message() != nullptr, !c.continues) << (Message() ? Message()->textMessage->Text() : "");
        // Continuing has to leave a board with a move on it, or the game would end again at once.
        // Score and best power stay as they were, because it is still the same game.
        EXPECT_EQ(Puzzle().CheckGameOver(), !c.continues);
        EXPECT_EQ(record.data.CurrentScore(), 1234);
        EXPECT_EQ(record.data.CurrentBestPower(), 8);
        if (c.continues) {
            for (Block* block : Puzzle().Blocks())
                EXPECT_EQ(block->textNumbrer->GetColor(), Color::White()) << "no grey left on " << block->index;
        }
    }
}

TEST_F(EndOfGameFlowTest, ReplayOffersTheStartChoiceOnlyFrom8192)
{
    // Powers are exponents of two: 12 is 4096 and 13 is 8192, the first record that brings the
    // choice.
    const struct {
        int bestPowerRecord;
        bool choice;
    } cases[] = { { 12, false }, { 13, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bestPowerRecord);
        PlayStuckGame(0, 8, c.bestPowerRecord);
        GiveUp();
        Tap("ButtonReplay");
        driver.Seconds(1.2);
        EXPECT_EQ(dynamic_cast<PopupReplay*>(layers.Popups().Top()) != nullptr, c.choice);
        // With the choice open the player has yet to pick a start, so the checks for a new game
        // apply only to the other case.
        if (c.choice)
            continue;
        EXPECT_EQ(record.data.CurrentBestPower(), 1);
        EXPECT_EQ(record.data.CurrentScore(), 0);
        EXPECT_FALSE(Puzzle().CheckGameOver());
        EXPECT_TRUE(game->IsGamePanelShown());
    }
}

TEST_F(EndOfGameFlowTest, HomeSavesAFreshBoardForTheNextPlay)
{
    PlayStuckGame(0);
    GiveUp();
    Tap("ButtonGoToHome");
    driver.Seconds(1.2);
    EXPECT_FALSE(game->IsGamePanelShown());
    // Taken before the next play, so the last line can show that pressing play brings up this
    // board and does not deal another.
    const nlohmann::json saved = record.data.PuzzleData();
    EXPECT_NE(saved, nlohmann::json::parse(BoardSave::Print(test::StuckBoard())));
    EXPECT_EQ(record.data.CurrentScore(), 0);

    ASSERT_TRUE(driver.TapView("ButtonPlay"));
    driver.Seconds(1.2);
    EXPECT_EQ(OutOfMove(), nullptr);
    EXPECT_EQ(record.data.PuzzleData(), saved);
}

TEST_F(EndOfGameFlowTest, RecordDisplayTellsANewBestBlockFromALowerOne)
{
    // A game that equals the record counts as a new best, as with 12 and 12, because the record
    // has already risen with the game by the time the popup opens. Power 718 shows the unlimited
    // mark in place of a number.
    const struct {
        int currentBestPower;
        int bestPowerRecord;
        bool newRecord;
        bool unlimited;
    } cases[] = { { 8, 12, false, false }, { 12, 12, true, false }, { 718, 718, true, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.currentBestPower);
        PlayStuckGame(0, c.currentBestPower, c.bestPowerRecord);
        GiveUp();
        PopupGameOver& over = *GameOver();
        EXPECT_EQ(over.objcNewRecord->IsVisible(), c.newRecord);
        EXPECT_EQ(over.objcLowRecord->IsVisible(), !c.newRecord);
        // One arrow image serves both results; a vertical scale of -1 turns it upside down for a
        // new record.
        EXPECT_EQ(over.imageArrow->Scale().y, c.newRecord ? -1.0f : 1.0f);
        const Color tint = c.newRecord ? PopupGameOver::NEW_RECORD : PopupGameOver::LOW_RECORD;
        EXPECT_EQ(over.imageArrow->GetColor(), tint);
        EXPECT_EQ(over.textScore->GetColor(), tint);
        EXPECT_EQ(over.textScore->Text(), "1,234");
        EXPECT_EQ(over.objcUnlimited->IsVisible(), c.unlimited);
        EXPECT_EQ(over.textNumber->IsVisible(), !c.unlimited);
        EXPECT_EQ(over.objcBestUnlimited->IsVisible(), c.unlimited);
        // Both numbered cases have a record of 12, which is 4096 and prints as "4K". The unlimited
        // case has no number to compare.
        if (!c.unlimited) {
            EXPECT_EQ(over.textBestBlockNumber->Text(), "4K");
        }
    }
}

TEST_F(EndOfGameFlowTest, FreeCoinsByVideoHideTheIndicatorEitherWay)
{
    for (bool watched : { true, false }) {
        SCOPED_TRACE(watched);
        PlayStuckGame(0, 8);
        Tap("ButtonGetFreeCoin");
        EXPECT_TRUE(popups.popupIndicator->IsActive());
        ASSERT_TRUE(videos.Waiting());
        // The scripted video ends only here, so the indicator can be seen while the video is
        // pending and gone once it ends, watched or not.
        videos.Finish(watched);
        driver.Frames(1);
        EXPECT_FALSE(popups.popupIndicator->IsActive());
        auto* reward = dynamic_cast<RecordedReward*>(popups.popupGetReward->Child());
        // A video that was not watched to the end pays nothing, so the reward popup must not open.
        ASSERT_EQ(reward != nullptr, watched);
        if (!reward)
            continue;
        EXPECT_EQ(reward->shownCount, 125);
        reward->Close();
        // The toast on the game panel appears only after the reward popup has closed, and a little
        // later than that.
        driver.Seconds(2.0);
        EXPECT_EQ(driver.TextOf("TextGetAdReward"), "+125");
        EXPECT_TRUE(OutOfMoveShown()) << "the offer stays for the item";
    }
}

TEST_F(EndOfGameFlowTest, ASecondShareTapWaitsForTheFirst)
{
    PlayStuckGame(0);
    GiveUp();
    Tap("ButtonShare");
    // The first share has not finished, so this tap must not start another: one stored function,
    // not two.
    Tap("ButtonShare");
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_TRUE(GameOver()->isProcessing);
    // Finishing the first share clears the flag, and only then does a further tap start the second
    // one.
    shares[0]();
    EXPECT_FALSE(GameOver()->isProcessing);
    Tap("ButtonShare");
    EXPECT_EQ(shares.size(), 2u);
}

}
