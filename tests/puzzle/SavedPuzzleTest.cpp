/*
 * Checks how a board gets from the record to the tiles and back. Restore, from the fixture, stores
 * a board with its values and has the manager load it, after which the tests compare tiles, labels
 * and the number of writes. Loading must not write by itself, and unusable data has to end in a
 * playable fresh board. The last tests cover saves made during play: one after a refill, read back
 * by a second manager, and one after the board is renewed to continue.
 */
#include "BoardFixture.h"

#include "platform/Log.h"
#include "puzzle/BlockTile.h"
#include "puzzle/Static.h"

#include <cmath>

namespace chainly {

using SavedPuzzle = BoardFixture;

TEST_F(SavedPuzzle, NothingStoredGivesAFreshBoardThatIsNotSaved)
{
    puzzle->SetInitData();
    ASSERT_EQ(puzzle->saveData().size(), 40u);
    for (int p : puzzle->saveData()) {
        EXPECT_GE(p, 1);
        EXPECT_LE(p, 6);
    }
    EXPECT_EQ(record.puzzleDataWrites, 0);
    EXPECT_TRUE(record.PuzzleData().is_null());
    // Copies the vector into a fixed-size board so that it can be compared with the one read from
    // the tiles. The size check above guarantees that it fits.
    EXPECT_EQ(puzzle->BoardFromBlocks(), [&] {
        BoardPowers b {};
        std::copy(puzzle->saveData().begin(), puzzle->saveData().end(), b.begin());
        return b;
    }());
}

TEST_F(SavedPuzzle, RestoresTheStoredBoardAndValues)
{
    BoardPowers ones {};
    ones.fill(1);
    // Set before restoring, because the best-score label is filled in while the board loads.
    record.SetBestScoreRecord(5000);
    Restore(ones, 1, 64, 0);
    for (int cell = 0; cell < 40; ++cell) {
        EXPECT_EQ(At(cell).power, 1);
        EXPECT_EQ(At(cell).textNumbrer->Text(), "2");
        EXPECT_FALSE(At(cell).IsBestCover());
        EXPECT_EQ(puzzle->Blocks()[static_cast<std::size_t>(cell)]->index, cell);
    }
    EXPECT_EQ(Text(layout.views.textScore), "64");
    EXPECT_EQ(Text(layout.views.textBestScore), "5,000");
    EXPECT_EQ(puzzle->startGameTime, 1000);
    EXPECT_EQ(record.puzzleDataWrites, 1); // only the one made by the test
}

// With best power 12 the cover goes to powers 12 and 13 but not to 11, so the test is "at least
// the best", not "equal to it".
TEST_F(SavedPuzzle, BestBlocksWearTheCoverFromBestPowerNine)
{
    BoardPowers board = With({ { 3, 12 }, { 17, 13 }, { 30, 11 } });
    Restore(board, 12);
    EXPECT_TRUE(At(3).IsBestCover());
    EXPECT_TRUE(At(17).IsBestCover());
    EXPECT_FALSE(At(30).IsBestCover());
    EXPECT_EQ(puzzle->itemNeedCoinCount, 150);
    EXPECT_EQ(Text(layout.views.textItem1Count), "150");
}

TEST_F(SavedPuzzle, DamagedOrEmptySavesGiveAFreshBoard)
{
    // All of these parse as JSON; what is wrong is their shape: no entries, too few, an object
    // instead of an array, and a string among the numbers.
    const char* texts[] = { "[]", "[1,2,3]", "{\"a\":1}", "[1,2,\"x\",4,5,6,1,2,3,4,5,6,1,2,3,4,5,6,1,2,3,4,5,6,1,2,3,4,5,6,1,2,3,4,5,6,1,2,3,4]" };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        MemoryLog log;
        ScopedSeam<Log> logSeam(log);
        record.SetPuzzleData(nlohmann::json::parse(text));
        puzzle->SetInitData();
        ASSERT_EQ(puzzle->saveData().size(), 40u);
        for (const Block* block : puzzle->Blocks()) {
            EXPECT_GE(block->power, 1);
            EXPECT_LE(block->power, 6);
        }
    }
}

TEST_F(SavedPuzzle, EntriesAboveTheCapAreHeldAtTheCap)
{
    Restore(With({ { 0, 900 } }));
    EXPECT_EQ(At(0).power, 718);
    EXPECT_TRUE(At(0).objcUnlimited->IsVisible());
}

// The refilled board must be saved while the tiles are still falling. Otherwise quitting at that
// moment would bring back the board from before the move.
TEST_F(SavedPuzzle, ARestartBeforeTheBlocksLandRestoresTheRefilledBoard)
{
    Restore(With({ { 0, 1 }, { 5, 1 } }));
    Link({ 0, 5 });
    puzzle->PointUp(At(0));
    // Run until the refill has saved the board but the blocks are still falling.
    int frames = 0;
    // Restore made the first write, so the second is the one from the refill. The frame limit
    // stops the loop if that write does not come.
    while (record.puzzleDataWrites < 2 && frames < 100) {
        driver.Frames(1);
        ++frames;
    }
    ASSERT_TRUE(puzzle->isMoving);
    BoardPowers refilled = puzzle->BoardFromBlocks();
    EXPECT_EQ(record.PuzzleData().dump(), BoardSave::Print(refilled));

    // The app stops here; a new scene restores from the same record.
    Stage other;
    // The second manager gets its own stage and scope but the same record, so anything it knows
    // about the game must come from what was saved. The score of 4 is the merge of two 2s.
    Scope otherScope { other };
    PuzzleManager restarted(otherScope, record, record, random, wallet, missions);
    BoardLayout::Built otherLayout = BoardLayout::Build(other.Root(), other.Tweens(), restarted.blockColor, localization);
    restarted.BindViews(otherLayout.views, otherLayout.blocks, otherLayout.effects);
    restarted.SetInitData();
    EXPECT_EQ(restarted.BoardFromBlocks(), refilled);
    EXPECT_EQ(restarted.currentScore, 4.0);
}

using ContinueRenewalOnBoard = BoardFixture;

// Only the block at the best power survives, as the same Block object in the same cell and with
// its colour restored from grey. The other 39 are renumbered from 1 to 6 with matching labels, the
// result is saved once, and score and best power stay as they were.
TEST_F(ContinueRenewalOnBoard, KeepsTheBestBlocksAndLeavesAMove)
{
    Restore(With({ { 22, 12 } }), 12);
    Block* kept = &At(22);
    kept->SetGrayColor();
    Seconds(0.6);
    int writes = record.puzzleDataWrites;
    puzzle->ContinueBlocks();
    EXPECT_TRUE(puzzle->isMoving);
    Seconds(0.45);
    EXPECT_FALSE(puzzle->isMoving);
    EXPECT_EQ(At(22).power, 12);
    EXPECT_EQ(&At(22), kept);
    EXPECT_EQ(kept->imageBlock->GetColor(), puzzle->ColorOf(12));
    EXPECT_FALSE(puzzle->CheckGameOver());
    for (int cell = 0; cell < 40; ++cell) {
        if (cell == 22)
            continue;
        EXPECT_GE(At(cell).power, 1);
        EXPECT_LE(At(cell).power, 6);
        EXPECT_EQ(At(cell).textNumbrer->Text(), Static::ShowDoubleInShortString(std::ldexp(1.0, At(cell).power)));
    }
    EXPECT_EQ(record.puzzleDataWrites, writes + 1);
    EXPECT_EQ(record.PuzzleData().dump(), BoardSave::Print(puzzle->BoardFromBlocks()));
    EXPECT_EQ(puzzle->currentScore, 0.0);
    EXPECT_EQ(puzzle->bestPower, 12);
}

}
