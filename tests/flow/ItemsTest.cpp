// The three items through the game panel's keys and taps on the board, on the player record over
// real store files in a folder of the test's own.

#include "flow/GameScene.h"

#include "engine/HeadlessDriver.h"
#include "engine/Stage.h"
#include "engine/TextView.h"
#include "platform/DesktopFileSystem.h"
#include "platform/Random.h"
#include "puzzle/Block.h"
#include "puzzle/BoardSave.h"
#include "puzzle/HammerAnimator.h"
#include "puzzle/ItemModes.h"
#include "puzzle/PuzzleManager.h"
#include "rewards/MissionCounter.h"
#include "rewards/Wallet.h"
#include "support/LocalPlayerRecord.h"
#include "support/TempDir.h"
#include "ui/Localization.h"
#include "ui/PopupController.h"
#include "ui/UiLayers.h"

#include "../puzzle/RecordingFlow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace chainly {

namespace {

    // A board where no two neighbours match: cell (c, r) holds 1 + (c mod 2) + 2 × (r mod 2).
    BoardPowers NoMatchBoard()
    {
        BoardPowers b {};
        for (int cell = 0; cell < BoardGeometry::CELL_COUNT; ++cell)
            b[static_cast<std::size_t>(cell)] = 1 + BoardGeometry::ColumnOf(cell) % 2 + 2 * (BoardGeometry::RowOf(cell) % 2);
        return b;
    }

    BoardPowers With(BoardPowers b, std::initializer_list<std::pair<int, int>> cells)
    {
        for (auto [cell, power] : cells)
            b[static_cast<std::size_t>(cell)] = power;
        return b;
    }

    // The checkerboard with one pair of equal neighbours in the top corner, so the board has a move.
    BoardPowers Playable() { return With(NoMatchBoard(), { { 39, 4 } }); }

    const char* const OVERLAYS[] { "ImageUsingItemSwitchTop", "ImageUsingItemHammerTop", "ImageUsingItemUnDoTop",
        "ImageUsingItemBottom", "ImageUsingItemLine", "ImageUsingItemHammerDesc", "ImageUsingItemUnDoDesc" };

    class ItemsTest : public ::testing::Test {
    protected:
        ItemsTest()
        {
            prefs.SetInt("IsFirstGame", 0);
            for (CustomStore* store : { &stores.customPrefs, &stores.numberPrefs, &stores.puzzlePrefs })
                store->Init();
        }

        // Stores a running game and opens the game scene on it, as a start of the app would.
        void Open(const BoardPowers& board, int coins, int currentBestPower = 4, double score = 0, int nextStartPower = 0)
        {
            GameData& data = stores.data;
            data.SetPuzzleData(nlohmann::json::parse(BoardSave::Print(board)));
            data.SetCurrentBestPower(currentBestPower);
            data.SetCurrentScore(score);
            data.SetNextStartPower(nextStartPower);
            data.SetCoinCount(coins);
            auto scene = std::make_unique<GameScene>(
                GameScene::Context { data, stores.sync, boardRandom, wallet, missions, localization, layers.Popups(), popups });
            game = scene.get();
            layers.Scenes().Show(std::move(scene), 0.0f);
            Puzzle().SetFlow(&flow);
            // From the main panel to the board.
            game->OnClickPlay();
            driver.Seconds(1.1);
        }

        PuzzleManager& Puzzle() { return *game->Puzzle(); }
        GameData& Data() { return stores.data; }
        void Key(const char* name) { EXPECT_TRUE(driver.TapView(name)) << name; }
        void TapCell(int cell) { driver.Tap(Puzzle().BlockAt(cell)->CanvasCenter()); }
        void DragCells(int from, int to) { driver.Drag(Puzzle().BlockAt(from)->CanvasCenter(), Puzzle().BlockAt(to)->CanvasCenter()); }
        BoardPowers Stored(const nlohmann::json& value) { return BoardSave::Read(value.is_null() ? "" : value.dump()).powers; }
        // The overlays shown, in the order of OVERLAYS.
        std::vector<bool> Overlays() const
        {
            std::vector<bool> shown;
            for (const char* name : OVERLAYS)
                shown.push_back(driver.IsShown(name));
            return shown;
        }
        bool InAnyMode() { return Puzzle().isUsingHammer || Puzzle().isUsingSwitch || Puzzle().isUsingUndo; }
        // The coins and spent coins as the next start of the app reads them from the files.
        std::pair<int, int> CoinsOnDisk()
        {
            test::LocalStores reread;
            for (CustomStore* store : { &reread.customPrefs, &reread.numberPrefs, &reread.puzzlePrefs })
                store->Init();
            return { reread.data.CoinCount(), reread.data.UseCoin() };
        }

        test::TempDir dir;
        DesktopFileSystem files { dir.String() };
        MemoryPreferences prefs;
        ManualClock clock { 1420070400 + 5000 };
        MemoryLog log;
        SeededRandom general { 2 };
        ScopedSeam<FileSystem> filesSeam { files };
        ScopedSeam<Preferences> prefsSeam { prefs };
        ScopedSeam<Clock> clockSeam { clock };
        ScopedSeam<Log> logSeam { log };
        ScopedSeam<Random> randomSeam { general };
        test::LocalStores stores;
        SeededRandom boardRandom { 1 };
        Wallet wallet { stores.data };
        MissionCounter missions { stores.data };
        Stage stage;
        HeadlessDriver driver { stage };
        UiLayers layers { stage };
        Localization localization;
        PopupController popups { layers, localization };
        GameScene* game { nullptr };
        RecordingFlow flow;
    };

    const std::vector<bool> NONE(7, false);

}

TEST_F(ItemsTest, HammerOnRowTwoDropsTheColumnAndSendsTheBlockToTheTop)
{
    const BoardPowers before = Playable();
    Open(before, 500);
    Key("ButtonItemHammer");
    EXPECT_TRUE(Puzzle().isUsingHammer);
    EXPECT_EQ(Overlays(), (std::vector<bool> { false, true, false, true, true, true, false }));
    // The hint shows the two smallest numbers new blocks bring.
    EXPECT_EQ(driver.TextOf("TextRemoveBlock"), "2");
    EXPECT_EQ(driver.TextOf("TextRemoveBlock2"), "4");
    EXPECT_EQ(Data().CoinCount(), 500); // entering costs nothing

    const int struck = BoardGeometry::CellIndex(2, 2);
    TapCell(struck);
    // Charged when it strikes, before the swing has landed.
    EXPECT_EQ(Data().CoinCount(), 400);
    EXPECT_EQ(Data().UseCoin(), 100);
    EXPECT_TRUE(Puzzle().isMoving);
    EXPECT_TRUE(driver.IsShown("HammerAnimator"));
    // A press while the hammer swings is dropped.
    TapCell(0);
    EXPECT_EQ(Data().CoinCount(), 400);

    driver.Seconds(3.0);
    EXPECT_FALSE(Puzzle().isMoving);
    EXPECT_FALSE(InAnyMode());
    EXPECT_EQ(Overlays(), NONE);
    EXPECT_FALSE(driver.IsShown("HammerAnimator"));
    const BoardPowers& after = Puzzle().saveData();
    for (int cell = 0; cell < BoardGeometry::CELL_COUNT; ++cell) {
        int column = BoardGeometry::ColumnOf(cell), row = BoardGeometry::RowOf(cell);
        int expected = before[static_cast<std::size_t>(cell)];
        if (column == 2 && row >= 2)
            expected = row == 7 ? before[static_cast<std::size_t>(struck)] : before[static_cast<std::size_t>(cell + 5)];
        EXPECT_EQ(after[static_cast<std::size_t>(cell)], expected) << cell;
        EXPECT_EQ(Puzzle().BlockAt(cell)->power, expected) << cell;
    }
    // Once only, the board saved and the snapshot of the board before the strike kept.
    EXPECT_EQ(Data().CoinCount(), 400);
    EXPECT_EQ(Stored(Data().PuzzleData()), after);
    EXPECT_EQ(Stored(Data().PrePuzzleData()), before);
    EXPECT_EQ(CoinsOnDisk(), (std::pair<int, int> { 400, 100 }));
}

TEST_F(ItemsTest, EveryKeyWantsThePriceInCoins)
{
    for (const char* key : { "ButtonItemHammer", "ButtonItemSwitch", "ButtonItemUndo" }) {
        SCOPED_TRACE(key);
        flow.messages.clear();
        // A best of 12 makes the price 150.
        Open(With(Playable(), { { 39, 12 } }), 149, 12);
        ASSERT_EQ(Puzzle().itemNeedCoinCount, 150);
        Key(key);
        EXPECT_EQ(flow.messages, std::vector<std::string> { ItemModes::NOT_ENOUGH_COIN });
        EXPECT_FALSE(InAnyMode());
        EXPECT_EQ(Overlays(), NONE);
        EXPECT_EQ(CoinsOnDisk(), (std::pair<int, int> { 149, 0 }));
    }
}

TEST_F(ItemsTest, CancellingAModeCostsNothingAndChangesNothing)
{
    const struct {
        const char* key;
        int pickFirst; // a switch block picked before cancelling, or -1
    } cases[] = { { "ButtonItemHammer", -1 }, { "ButtonItemSwitch", 6 }, { "ButtonItemUndo", -1 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Open(Playable(), 300);
        const nlohmann::json snapshot = Data().PrePuzzleData();
        Key(c.key);
        ASSERT_TRUE(InAnyMode());
        if (c.pickFirst >= 0) {
            TapCell(c.pickFirst);
            EXPECT_TRUE(Puzzle().BlockAt(c.pickFirst)->imageSelected->IsVisible());
        }
        Key("ButtonCancelUsingItem");
        EXPECT_FALSE(InAnyMode());
        EXPECT_EQ(Overlays(), NONE);
        EXPECT_TRUE(Puzzle().selectedBlock.empty());
        if (c.pickFirst >= 0) {
            EXPECT_FALSE(Puzzle().BlockAt(c.pickFirst)->imageSelected->IsVisible());
        }
        driver.Seconds(1.0);
        EXPECT_EQ(Puzzle().saveData(), Playable());
        EXPECT_EQ(Data().PrePuzzleData(), snapshot);
        EXPECT_EQ(CoinsOnDisk(), (std::pair<int, int> { 300, 0 }));
        // Not from the out-of-move popup: nothing to show again.
        EXPECT_TRUE(flow.outOfMoveShown.empty());
    }
}

TEST_F(ItemsTest, TheBackKeyCancelsAModeAndOnlyThenGoesHome)
{
    Open(Playable(), 300);
    Key("ButtonItemHammer");
    ASSERT_TRUE(InAnyMode());
    driver.Back();
    driver.Seconds(1.5); // longer than a switch to the home screen would take
    EXPECT_FALSE(InAnyMode());
    EXPECT_EQ(Overlays(), NONE);
    EXPECT_TRUE(driver.IsShown("GamePanel")) << "the first back leaves the item, not the game";
    EXPECT_EQ(CoinsOnDisk(), (std::pair<int, int> { 300, 0 }));

    driver.Back();
    driver.Seconds(1.5);
    EXPECT_FALSE(driver.IsShown("GamePanel"));
}

TEST_F(ItemsTest, HammerKeyRefusesABoardWithNothingSmall)
{
    // Every block 8 or more at spawn base 0.
    BoardPowers board = Playable();
    for (int& p : board)
        p += 2;
    Open(board, 500, 6);
    Key("ButtonItemHammer");
    EXPECT_EQ(flow.messages, std::vector<std::string> { ItemModes::NOT_EXIST_LOW_BLOCK });
    EXPECT_FALSE(Puzzle().isUsingHammer);
    EXPECT_EQ(Overlays(), NONE);
    EXPECT_EQ(Data().CoinCount(), 500);
}

TEST_F(ItemsTest, HammerOnTheBestBlockLeavesTheModeFree)
{
    const BoardPowers board = With(Playable(), { { 7, 12 } });
    Open(board, 500, 12);
    const nlohmann::json snapshot = Data().PrePuzzleData();
    Key("ButtonItemHammer");
    TapCell(7);
    EXPECT_FALSE(Puzzle().isUsingHammer);
    EXPECT_FALSE(Puzzle().isMoving);
    EXPECT_EQ(Overlays(), NONE);
    driver.Seconds(2.0);
    EXPECT_EQ(Puzzle().saveData(), board);
    EXPECT_EQ(Data().PrePuzzleData(), snapshot);
    EXPECT_EQ(CoinsOnDisk(), (std::pair<int, int> { 500, 0 }));
}

TEST_F(ItemsTest, SwitchSwapsTwoNumbersAndTheBestCoverGoesWithIt)
{
    // 4096 with its best-number cover on cell 0, an 8 far away on cell 22.
    const BoardPowers before = With(Playable(), { { 0, 12 }, { 22, 3 } });
    Open(before, 500, 12);
    ASSERT_TRUE(Puzzle().BlockAt(0)->IsBestCover());
    Key("ButtonItemSwitch");
    EXPECT_EQ(Overlays(), (std::vector<bool> { true, false, false, true, true, false, false }));
    TapCell(0);
    EXPECT_TRUE(Puzzle().BlockAt(0)->imageSelected->IsVisible());
    EXPECT_FALSE(Puzzle().isMoving);
    TapCell(22);
    EXPECT_TRUE(Puzzle().isMoving);
    EXPECT_EQ(Stored(Data().PrePuzzleData()), before);
    // Charged only once the swap has played.
    EXPECT_EQ(Data().CoinCount(), 500);
    // A third block while the swap runs is not picked.
    TapCell(30);
    EXPECT_FALSE(Puzzle().BlockAt(30)->imageSelected->IsVisible());
    // Nor does the cancel key stop a swap already playing.
    Key("ButtonCancelUsingItem");
    EXPECT_TRUE(Puzzle().isUsingSwitch);

    driver.Seconds(1.0);
    EXPECT_FALSE(Puzzle().isMoving);
    EXPECT_FALSE(Puzzle().isUsingSwitch);
    EXPECT_EQ(Overlays(), NONE);
    const BoardPowers expected = With(before, { { 0, 3 }, { 22, 12 } });
    EXPECT_EQ(Puzzle().saveData(), expected);
    EXPECT_EQ(Puzzle().BlockAt(0)->power, 3);
    EXPECT_EQ(Puzzle().BlockAt(22)->power, 12);
    EXPECT_FALSE(Puzzle().BlockAt(0)->IsBestCover());
    EXPECT_TRUE(Puzzle().BlockAt(22)->IsBestCover());
    for (int cell : { 0, 22, 30 })
        EXPECT_FALSE(Puzzle().BlockAt(cell)->imageSelected->IsVisible()) << cell;
    EXPECT_FLOAT_EQ(Puzzle().BlockAt(0)->Scale().x, 1.0f);
    EXPECT_EQ(Stored(Data().PuzzleData()), expected);
    EXPECT_EQ(CoinsOnDisk(), (std::pair<int, int> { 350, 150 }));
}

TEST_F(ItemsTest, SwitchTappedTwiceOnOneBlockIsFree)
{
    Open(Playable(), 500);
    const nlohmann::json snapshot = Data().PrePuzzleData();
    Key("ButtonItemSwitch");
    TapCell(9);
    TapCell(9);
    EXPECT_FALSE(Puzzle().isUsingSwitch);
    EXPECT_FALSE(Puzzle().isMoving);
    EXPECT_FALSE(Puzzle().BlockAt(9)->imageSelected->IsVisible());
    EXPECT_EQ(Overlays(), NONE);
    driver.Seconds(1.0);
    EXPECT_EQ(Puzzle().saveData(), Playable());
    EXPECT_EQ(Data().PrePuzzleData(), snapshot);
    EXPECT_EQ(CoinsOnDisk(), (std::pair<int, int> { 500, 0 }));
}

TEST_F(ItemsTest, UndoAfterANewBestPutsTheBoardScoreAndSpawnBaseBack)
{
    // Two 1024s side by side next to a best of 10: their merge makes 2048, a new best that lifts the
    // price to 120 and the spawn base to 1.
    const BoardPowers before = With(Playable(), { { 0, 10 }, { 1, 10 } });
    Open(before, 1000, 10, 5000);
    DragCells(0, 1);
    driver.Seconds(5.0);
    ASSERT_EQ(Puzzle().bestPower, 11);
    ASSERT_EQ(Puzzle().itemNeedCoinCount, 120);
    ASSERT_EQ(Puzzle().nextStartPower, 1);
    ASSERT_EQ(Puzzle().currentScore, 5000 + 2048);
    const nlohmann::json merged = Data().PuzzleData();

    Key("ButtonItemUndo");
    EXPECT_EQ(Overlays(), (std::vector<bool> { false, false, true, true, true, false, true }));
    Key("ButtonTouchUnDo");
    EXPECT_TRUE(Puzzle().isMoving);
    EXPECT_EQ(Data().CoinCount(), 880); // charged on confirm, at the price of that moment
    driver.Seconds(1.0);

    EXPECT_FALSE(Puzzle().isMoving);
    EXPECT_FALSE(Puzzle().isUsingUndo);
    EXPECT_EQ(Overlays(), NONE);
    EXPECT_EQ(Puzzle().saveData(), before);
    for (int cell = 0; cell < BoardGeometry::CELL_COUNT; ++cell) {
        EXPECT_EQ(Puzzle().BlockAt(cell)->power, before[static_cast<std::size_t>(cell)]) << cell;
        EXPECT_EQ(Puzzle().BlockAt(cell)->IsBestCover(), before[static_cast<std::size_t>(cell)] >= 10) << cell;
    }
    EXPECT_EQ(Puzzle().currentScore, 5000);
    EXPECT_EQ(Data().CurrentScore(), 5000);
    EXPECT_EQ(driver.TextOf("TextScore"), "5,000");
    EXPECT_EQ(Puzzle().nextStartPower, 0);
    EXPECT_EQ(Puzzle().bestPower, 10);
    EXPECT_EQ(Puzzle().itemNeedCoinCount, 100);
    EXPECT_EQ(driver.TextOf("TextItem3Count"), "100");
    // The snapshot is used up; the saved board waits for the next board save.
    EXPECT_EQ(Data().PrePuzzleData().dump(), "[]");
    EXPECT_EQ(Data().PreCurrentScore(), 0);
    EXPECT_EQ(Data().PreNextStartPower(), 0);
    EXPECT_EQ(Data().PuzzleData(), merged);
    EXPECT_EQ(CoinsOnDisk(), (std::pair<int, int> { 880, 120 }));
}

TEST_F(ItemsTest, UndoRightAfterANewGameKeepsTheBoardAndZeroesTheScore)
{
    Open(Playable(), 500, 4, 900);
    Key("ButtonNewGame");
    driver.Seconds(1.0);
    const BoardPowers fresh = Puzzle().saveData();
    Key("ButtonItemUndo");
    Key("ButtonTouchUnDo");
    driver.Seconds(1.0);
    EXPECT_EQ(Puzzle().saveData(), fresh);
    EXPECT_EQ(Puzzle().currentScore, 0);
    EXPECT_EQ(Data().CurrentScore(), 0);
    EXPECT_EQ(CoinsOnDisk(), (std::pair<int, int> { 400, 100 }));
}

TEST_F(ItemsTest, UndoWithNothingToGoBackToIsRefusedWithoutCharge)
{
    Data().SetPrePuzzleData(nlohmann::json::array());
    Data().SetPreCurrentScore(0);
    // The best block stands clear of the corner pair, so the board keeps its move.
    Open(With(Playable(), { { 37, 12 } }), 500, 12, 7000, 2);
    Key("ButtonItemUndo");
    Key("ButtonTouchUnDo");
    driver.Seconds(1.0);
    EXPECT_EQ(flow.messages, std::vector<std::string> { ItemModes::NOT_EXIST_UNDO });
    EXPECT_FALSE(Puzzle().isUsingUndo);
    EXPECT_FALSE(Puzzle().isMoving);
    EXPECT_EQ(Overlays(), NONE);
    EXPECT_EQ(Puzzle().currentScore, 7000);
    EXPECT_EQ(Data().CurrentScore(), 7000);
    EXPECT_EQ(Puzzle().bestPower, 12);
    EXPECT_EQ(Puzzle().nextStartPower, 2);
    EXPECT_EQ(Puzzle().saveData(), With(Playable(), { { 37, 12 } }));
    EXPECT_EQ(CoinsOnDisk(), (std::pair<int, int> { 500, 0 }));
}

TEST_F(ItemsTest, APressInAnItemModeBuildsNoChain)
{
    // Two equal neighbours that would merge outside an item mode.
    const BoardPowers board = With(Playable(), { { 0, 2 }, { 1, 2 } });
    for (const char* key : { "ButtonItemSwitch", "ButtonItemUndo" }) {
        SCOPED_TRACE(key);
        Open(board, 500);
        const nlohmann::json snapshot = Data().PrePuzzleData();
        Key(key);
        DragCells(0, 1);
        EXPECT_TRUE(Puzzle().selectedNumbers.empty());
        EXPECT_FALSE(driver.IsShown("ImageNextNumber"));
        driver.Seconds(2.0);
        EXPECT_EQ(Puzzle().saveData(), board);
        EXPECT_EQ(Puzzle().currentScore, 0);
        EXPECT_EQ(Data().PrePuzzleData(), snapshot);
        EXPECT_TRUE(InAnyMode()); // still waiting for its own taps
        Key("ButtonCancelUsingItem");
    }
}

TEST_F(ItemsTest, ItemsFromTheOutOfMovePopupHandItBack)
{
    // The popup's items need no coins here: it checked them.
    const struct {
        const char* name;
        bool hammer;
        bool cancel;
        int closed;
    } cases[] = {
        { "hammer cancelled", true, true, 0 },
        { "switch cancelled", false, true, 0 },
        { "hammer used", true, false, 1 },
        { "switch used", false, false, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        flow.outOfMoveShown.clear();
        flow.outOfMoveClosed = 0;
        Open(Playable(), 500);
        if (c.hammer) {
            EXPECT_TRUE(Puzzle().UseHammerForOutOfMove());
            EXPECT_TRUE(Puzzle().isUsingHammerForOutOfMove);
        } else {
            Puzzle().UseSwitchForOutOfMove();
            EXPECT_TRUE(Puzzle().isUsingSwitchForOutOfMove);
        }
        EXPECT_TRUE(driver.IsShown(c.hammer ? "ImageUsingItemHammerTop" : "ImageUsingItemSwitchTop"));
        if (c.cancel) {
            Key("ButtonCancelUsingItem");
        } else {
            TapCell(12);
            if (!c.hammer)
                TapCell(13);
            driver.Seconds(3.0);
        }
        EXPECT_FALSE(Puzzle().isUsingHammerForOutOfMove || Puzzle().isUsingSwitchForOutOfMove);
        EXPECT_FALSE(InAnyMode());
        EXPECT_EQ(flow.outOfMoveClosed, c.closed);
        // Leaving the mode shows the popup again; once it was closed there is nothing left to show.
        EXPECT_EQ(flow.outOfMoveShown, std::vector<bool> { true });
        EXPECT_EQ(Data().CoinCount(), c.cancel ? 500 : 400);
    }
}

}
