/*
 * Checks that the scene shows a full board at once, that the back key asks before quitting, and
 * above all that closing the scene in the middle of a move cancels its pending work. The scene
 * layer owns the scene, and the fixture keeps a plain pointer to it. The closing test starts a
 * move, confirms that calls are pending, closes the scene and then lets time run, comparing the
 * record's write counts before and after.
 */
#include "flow/GameScene.h"

#include "engine/HeadlessDriver.h"
#include "engine/Stage.h"
#include "engine/TweenManager.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "puzzle/BoardSave.h"
#include "puzzle/MemoryPuzzleRecord.h"
#include "puzzle/PuzzleBot.h"
#include "puzzle/PuzzleManager.h"
#include "rewards/MissionCounter.h"
#include "rewards/Wallet.h"
#include "ui/Localization.h"
#include "ui/PopupController.h"
#include "ui/UiLayers.h"

#include "../puzzle/RecordingFlow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace chainly {

namespace {

    // The game scene on the real layers, with an in-memory record.
    class GameSceneTest : public ::testing::Test {
    protected:
        GameSceneTest()
        {
            auto scene = std::make_unique<GameScene>(GameScene::Context { record, record, boardRandom, wallet, missions, nullptr });
            // Taken before the move hands the scene to the layer; the pointer must not be used
            // once frames run after another scene has taken the stage.
            game = scene.get();
            layers.Scenes().Show(std::move(scene), 0.0f);
        }
        // Another scene takes the stage: the game scene closes and is freed between frames.
        void CloseGame() { layers.Scenes().Show(std::make_unique<Scene>("Next"), 0.0f); }

        // No two neighbours match but cells 0 and 1, two 10s next to a best of 12: their merge offers the double block.
        void StoreDoubleBlockBoard()
        {
            BoardPowers b {};
            // Even rows read 1 2 1 2 1 and odd rows 3 4 3 4 3, so sideways, upright and diagonal
            // neighbours all differ.
            for (int cell = 0; cell < BoardGeometry::CELL_COUNT; ++cell)
                b[static_cast<std::size_t>(cell)] = 1 + BoardGeometry::ColumnOf(cell) % 2 + 2 * (BoardGeometry::RowOf(cell) % 2);
            b[0] = 10;
            b[1] = 10;
            record.SetPuzzleData(nlohmann::json::parse(BoardSave::Print(b)));
            // The two 10s merge to 11, which stays below this best.
            record.SetCurrentBestPower(12);
        }

        // Members are built downwards and destroyed upwards, so each one must stay below those its
        // initializer refers to, as layers does below stage.
        ManualClock clock { 1420070400 + 5000 };
        ScopedSeam<Clock> clockSeam { clock };
        SeededRandom boardRandom { 1 };
        MemoryPuzzleRecord record;
        Wallet wallet { record };
        MissionCounter missions { record };
        Stage stage;
        HeadlessDriver driver { stage };
        UiLayers layers { stage };
        GameScene* game { nullptr };
        RecordingFlow flow;
        std::function<void()> offered;
    };

}

TEST_F(GameSceneTest, ShowsTheBoardAtOnceUnderTheSceneLayer)
{
    EXPECT_EQ(layers.Scenes().Current(), game);
    EXPECT_FALSE(layers.Scenes().IsTransitioning());
    EXPECT_TRUE(driver.IsShown("Scenes/Game/GamePanel/Board/ParentBlocks/Block0"));
    ASSERT_NE(game->Puzzle(), nullptr);
    EXPECT_EQ(game->Puzzle()->Blocks().size(), 40u);
}

TEST_F(GameSceneTest, TheBackKeyWithNothingOpenOverTheBoardAsksWhetherToLeave)
{
    Localization localization;
    PopupController popups(layers, localization);
    int quits = 0;
    popups.onQuit = [&quits] { ++quits; };
    driver.Back();
    driver.Frames(1);
    EXPECT_TRUE(driver.IsShown("Popups/PopupMessage/Panel/Buttons/ButtonYes"));
    // No language is loaded here, so the text is the term's name.
    EXPECT_EQ(driver.TextOf("Popups/PopupMessage/Panel/TextMessage"), "Ui_ExitDescript");
    EXPECT_EQ(quits, 0);
}

// Closing the scene mid-move cancels every call the board had made: nothing runs against the freed board
// (ASan would say so), and the record is not written after the close.
TEST_F(GameSceneTest, ClosingMidMoveLeavesNothingToCallBack)
{
    struct Case {
        const char* moment;
        bool doubleBlockBoard;
        std::function<void(GameScene&)> start;
    };
    const Case cases[] = {
        { "during the merge animation", false,
            [](GameScene& g) {
                ASSERT_TRUE(g.Bot()->PlayOneMove());
                ASSERT_TRUE(g.Puzzle()->isMoving);
            } },
        { "during the delayed save of a new game", false, [](GameScene& g) { g.NewGame(); } },
        { "during the double block's turn-over", true,
            [this](GameScene& g) {
                PuzzleManager& p = *g.Puzzle();
                p.PointDown(*p.BlockAt(0));
                p.PointEnter(*p.BlockAt(1));
                p.PointUp(*p.BlockAt(1));
                driver.Seconds(2.0);
                ASSERT_TRUE(offered) << "the merge offers the double block";
                offered();
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        // Stored before the scene below is built, because the scene takes its board from the
        // record.
        if (c.doubleBlockBoard)
            StoreDoubleBlockBoard();
        // Drops a callback left by an earlier scene, so a set value can only come from this one.
        offered = nullptr;
        flow.doubleBlock = [this](bool, int, std::function<void()> getDouble, std::function<void()>) { offered = std::move(getDouble); };
        auto scene = std::make_unique<GameScene>(GameScene::Context { record, record, boardRandom, wallet, missions, nullptr });
        game = scene.get();
        layers.Scenes().Show(std::move(scene), 0.0f);
        game->Puzzle()->SetFlow(&flow);
        driver.Seconds(1.0);
        ASSERT_FALSE(game->Puzzle()->isMoving);

        c.start(*game);
        // Long enough for the work to start, too short for it to finish; the check on the pending
        // count keeps the case from passing with nothing to cancel.
        driver.Seconds(0.05);
        Scope& scope = game->GetScope();
        ASSERT_GT(scope.PendingCount(), 0u) << "something is in flight";
        int writes = record.puzzleDataWrites;
        int reports = record.endBlockReports;

        CloseGame();
        // The scope belongs to the scene, which is freed between frames, so both checks must come
        // before time runs on.
        EXPECT_TRUE(scope.IsClosed());
        EXPECT_EQ(scope.PendingCount(), 0u);
        driver.Seconds(3.0);
        // The stage outlives the scene, so its timers and tweens show whether any were left
        // behind.
        EXPECT_EQ(stage.Clock().PendingCount(), 0u);
        EXPECT_EQ(stage.Tweens().ActiveCount(), 0u);
        EXPECT_EQ(record.puzzleDataWrites, writes);
        EXPECT_EQ(record.endBlockReports, reports);
    }
}

}
