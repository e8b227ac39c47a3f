/*
 * Drives a PuzzleManager and its Block tiles through the shared BoardFixture, comparing the
 * manager's own fields with what the record holds and what the views show. New-game tests start
 * from InitBlocks and look at the whole board, while display tests call one Block directly and
 * read its images and labels. Both suite names are aliases of the same fixture. Where an animation
 * or delay is involved, Seconds advances time in steps chosen to fall on either side of the
 * expected change, so altering a duration in the game code means revisiting those steps.
 */
#include "BoardFixture.h"

#include "puzzle/BlockPalette.h"
#include "puzzle/Static.h"

#include <cmath>

namespace chainly {

using PuzzleManagerNewGame = BoardFixture;

// The second case shows how the inputs map to the results: start power 3 gives powers 4 to 9, and
// best power 12 seeds the score with 2^12 = 4096. Best power 8 lies just below the seeding limit,
// so its score stays 0 although its reward is already higher than for power 1.
TEST_F(PuzzleManagerNewGame, InitBlocksFillsTheBoardAndTheGameValues)
{
    const struct {
        int currentPower, startPower;
        int lowest, highest;
        double score;
        int price, reward;
        const char* scoreText;
    } cases[] = {
        { 1, 0, 1, 6, 0, 100, 120, "0" },
        { 12, 3, 4, 9, 4096, 150, 130, "4,096" },
        { 8, 0, 1, 6, 0, 100, 125, "0" }, // the seeded score needs a power of at least 9
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.currentPower);
        puzzle->InitBlocks(c.currentPower, c.startPower, false);
        ASSERT_EQ(puzzle->saveData().size(), 40u);
        for (std::size_t i = 0; i < 40; ++i) {
            int p = puzzle->saveData()[i];
            EXPECT_GE(p, c.lowest);
            EXPECT_LE(p, c.highest);
            // The stored numbers and the tiles are two copies of the board. Index i must name the
            // same cell in both, because the save and the move logic rely on that numbering.
            EXPECT_EQ(puzzle->Blocks()[i]->power, p);
            EXPECT_EQ(puzzle->Blocks()[i]->index, static_cast<int>(i));
            EXPECT_FALSE(puzzle->Blocks()[i]->IsBestCover());
        }
        EXPECT_EQ(puzzle->nextStartPower, c.startPower);
        EXPECT_EQ(puzzle->bestPower, c.currentPower);
        EXPECT_EQ(puzzle->currentScore, c.score);
        EXPECT_EQ(record.CurrentScore(), c.score);
        EXPECT_EQ(record.NextStartPower(), c.startPower);
        EXPECT_EQ(record.CurrentBestPower(), c.currentPower);
        EXPECT_EQ(puzzle->itemNeedCoinCount, c.price);
        EXPECT_EQ(puzzle->videoRewardCoinCount, c.reward);
        EXPECT_EQ(Text(layout.views.textScore), c.scoreText);
        EXPECT_EQ(Text(layout.views.textItem1Count), std::to_string(c.price));
        EXPECT_EQ(Text(layout.views.textItem3Count), std::to_string(c.price));
        EXPECT_EQ(Text(layout.views.textVideoReward), "+" + std::to_string(c.reward));
        // The undo snapshot of a new game is the new board itself, score 0.
        EXPECT_EQ(record.PrePuzzleData(), record.PuzzleData());
        EXPECT_EQ(record.PreCurrentScore(), 0.0);
        EXPECT_EQ(record.PreNextStartPower(), c.startPower);
        // Lets the scale animation and the delayed board report of this case run out before the
        // next InitBlocks starts its own.
        Seconds(1.0);
    }
}

// The checks fall at 0.2, 0.35 and 0.45 s after the start. The tiles are still at almost zero
// scale at 0.2 s, and the lock has to open somewhere between the last two checks, by which time
// the tile has reached full size.
TEST_F(PuzzleManagerNewGame, InputStaysLockedUntilTheScaleAnimationEnds)
{
    puzzle->InitBlocks(1, 0, false);
    EXPECT_TRUE(puzzle->isMoving);
    Seconds(0.2);
    EXPECT_NEAR(At(0).Scale().x, 0.0f, 0.02f);
    EXPECT_TRUE(puzzle->isMoving);
    Seconds(0.15);
    EXPECT_TRUE(puzzle->isMoving);
    Seconds(0.1);
    EXPECT_FALSE(puzzle->isMoving);
    EXPECT_FLOAT_EQ(At(0).Scale().x, 1.0f);
}

TEST_F(PuzzleManagerNewGame, BoardReportWaitsRealTimeEvenWhenTheGameIsPaused)
{
    stage.Clock().SetTimeScale(0.0f);
    puzzle->InitBlocks(1, 0, false);
    // Taken after InitBlocks, so the later comparison counts just the write that comes with the
    // delayed report.
    int writes = record.puzzleDataWrites;
    EXPECT_EQ(record.endBlockReports, 0);
    Seconds(0.35);
    EXPECT_EQ(record.endBlockReports, 0);
    Seconds(0.1);
    EXPECT_EQ(record.endBlockReports, 1);
    EXPECT_EQ(record.puzzleDataWrites, writes + 1);
    // Game time stood still: the blocks are still at their start scale and input is locked.
    EXPECT_TRUE(puzzle->isMoving);
}

// Passing true as the last argument reports and saves inside the call instead of after the delay.
// The extra second checks that no delayed report follows as a duplicate.
TEST_F(PuzzleManagerNewGame, GoingHomeFromGameOverSavesAtOnce)
{
    puzzle->InitBlocks(1, 0, true);
    EXPECT_EQ(record.endBlockReports, 1);
    EXPECT_EQ(record.PuzzleData().dump(), BoardSave::Print(puzzle->BoardFromBlocks()));
    Seconds(1.0);
    EXPECT_EQ(record.endBlockReports, 1);
}

// Power 11 is 2^11 = 2048, shortened to 2K. A record of 900 is above the cap of 718, so the mark
// replaces the digits and the two are not visible together.
TEST_F(PuzzleManagerNewGame, MainBestNumberBadgeFollowsTheRecord)
{
    record.SetBestPowerRecord(11);
    puzzle->InitBlocks(1, 0, false);
    EXPECT_EQ(Text(layout.views.textMainBestNumber), "2K");
    EXPECT_TRUE(layout.views.textMainBestNumber->IsVisible());
    EXPECT_FALSE(layout.views.objcUnlimited->IsVisible());
    EXPECT_EQ(layout.views.imageMainBestNumber->GetColor(), puzzle->ColorOf(11));

    record.SetBestPowerRecord(900);
    puzzle->RefreshMainBestNumber();
    EXPECT_FALSE(layout.views.textMainBestNumber->IsVisible());
    EXPECT_TRUE(layout.views.objcUnlimited->IsVisible());
}

// Sets the best power by hand and applies the price rules alone, which shows that they refresh
// both the values and the labels without a new game. A price of 1350 is the first here long enough
// to need a separator.
TEST_F(PuzzleManagerNewGame, PriceLabelsGroupThousands)
{
    puzzle->bestPower = 60;
    puzzle->ApplyPriceRules();
    EXPECT_EQ(puzzle->itemNeedCoinCount, 1350);
    EXPECT_EQ(Text(layout.views.textItem2Count), "1,350");
    EXPECT_EQ(Text(layout.views.textVideoReward), "+225");
}

// SetInitData is called once. After that the label has to change from wallet events alone: 1200 +
// 34 = 1234, then 1234 - 234 = 1000.
TEST_F(PuzzleManagerNewGame, CoinCountersFollowTheWalletWithoutARefresh)
{
    record.SetCoinCount(1200);
    puzzle->SetInitData();
    EXPECT_EQ(Text(layout.views.textCoinCount), "1,200");
    wallet.Credit(34, CoinReason::Video);
    EXPECT_EQ(Text(layout.views.textCoinCount), "1,234");
    ASSERT_TRUE(wallet.Spend(234, CoinReason::Item));
    EXPECT_EQ(Text(layout.views.textCoinCount), "1,000");
}

using BlockDisplay = BoardFixture;

// SetNumber clamps 800 to 718 and swaps the digits for the mark. The second call matters because
// tiles are reused: a lower power must bring the digits back.
TEST_F(BlockDisplay, PowerAtTheCapShowsTheUnlimitedMark)
{
    Block& block = At(3);
    block.SetNumber(800, puzzle->blockColor, false, 0);
    EXPECT_EQ(block.power, 718);
    EXPECT_TRUE(block.objcUnlimited->IsVisible());
    EXPECT_FALSE(block.textNumbrer->IsVisible());

    block.SetNumber(11, puzzle->blockColor, false, 0);
    EXPECT_EQ(block.power, 11);
    EXPECT_FALSE(block.objcUnlimited->IsVisible());
    EXPECT_EQ(block.textNumbrer->Text(), "2K");
}

TEST_F(BlockDisplay, ColourIndexWrapsRoundTheTable)
{
    // Sixteen entries with a different red value each, so an equal colour proves which index was
    // used: 17 wraps to 1 and 16 to 0.
    puzzle->blockColor.resize(16);
    for (int i = 0; i < 16; ++i)
        puzzle->blockColor[static_cast<std::size_t>(i)] = Color(i / 16.0f, 0.5f, 0.5f);
    Block& block = At(0);
    block.SetNumber(17, puzzle->blockColor, false, 0);
    EXPECT_EQ(block.imageBlock->GetColor(), puzzle->blockColor[1]);
    EXPECT_EQ(block.imageLine->GetColor(), puzzle->blockColor[1]);
    EXPECT_EQ(BlockPalette::ColorOf(puzzle->blockColor, 16), puzzle->blockColor[0]);
}

TEST_F(BlockDisplay, TheDefaultPaletteKeepsNeighbouringPowersApart)
{
    std::vector<Color> table = BlockPalette::Default();
    ASSERT_GE(table.size(), 16u);
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Color& a = table[i];
        // The colour index wraps, so the last entry is also a neighbour of the first and the pair
        // has to be compared too.
        const Color& b = table[(i + 1) % table.size()];
        float distance = std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
        EXPECT_GT(distance, 0.15f) << i;
        // White digits need a tile no lighter than mid-tone.
        float luminance = 0.2126f * a.r + 0.7152f * a.g + 0.0722f * a.b;
        EXPECT_LT(luminance, 0.62f) << i;
    }
}

// The label needs both the flag and a count of at least 6: 5 with the flag and 9 without it stay
// hidden. After 1.02 s it is hidden again and its colour is back to opaque white, ready for the
// next combo.
TEST_F(BlockDisplay, ComboLabelRisesAndFadesOnlyForSixOrMore)
{
    Block& block = At(7);
    block.SetNumber(5, puzzle->blockColor, true, 5);
    EXPECT_FALSE(block.textCombo->IsVisible());
    block.SetNumber(5, puzzle->blockColor, false, 9);
    EXPECT_FALSE(block.textCombo->IsVisible());

    block.SetNumber(5, puzzle->blockColor, true, 7);
    EXPECT_TRUE(block.textCombo->IsVisible());
    EXPECT_EQ(block.textCombo->Text(), "Combo x7");
    Seconds(0.5);
    EXPECT_GT(block.textCombo->GetColor().a, 0.95f); // the fade waits 0.5 s
    EXPECT_GT(block.textCombo->Position().y, 50.0f);
    Seconds(0.52);
    EXPECT_FALSE(block.textCombo->IsVisible());
    EXPECT_EQ(block.textCombo->GetColor(), Color::White());
}

// The change to grey is a fade that has ended by 0.6 s, while SetOriginColor takes effect at once,
// so nothing is waited for before the last checks.
TEST_F(BlockDisplay, GreyAndBack)
{
    Block& block = At(2);
    block.SetNumber(4, puzzle->blockColor, false, 0);
    block.SetGrayColor();
    Seconds(0.6);
    EXPECT_EQ(block.imageBlock->GetColor(), Color(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(block.textNumbrer->GetColor(), Color(0.9f, 0.9f, 0.9f, 1.0f));
    block.SetOriginColor();
    EXPECT_EQ(block.imageBlock->GetColor(), puzzle->ColorOf(4));
    EXPECT_EQ(block.textNumbrer->GetColor(), Color::White());
}

// A one-row move asked to take 0.15 s takes 0.3 s: it is still falling at 0.2 s and has landed by
// 0.32 s. A two-row move keeps its 0.3 s and lands at 0.1 + 0.3 = 0.4 s.
TEST_F(BlockDisplay, MoveDownDoublesTheDurationOfASingleRow)
{
    Block& block = At(10);
    float y = block.Position().y;
    block.SetMoveDown(1, y - 128.0f, 0.15f, 0.0f, nullptr);
    Seconds(0.2);
    EXPECT_GT(block.Position().y, y - 128.0f + 1.0f);
    Seconds(0.12);
    EXPECT_FLOAT_EQ(block.Position().y, y - 128.0f);

    Block& other = At(20);
    float y2 = other.Position().y;
    other.SetMoveDown(2, y2 - 256.0f, 0.3f, 0.1f, nullptr);
    Seconds(0.41);
    EXPECT_FLOAT_EQ(other.Position().y, y2 - 256.0f);
}

// Cell 13 is column 3, row 2, because a row holds five cells. SetTopPos keeps the column, lifts
// the tile to the entry height and also undoes any scale left by an animation.
TEST_F(BlockDisplay, TopAndHomePositions)
{
    Block& block = At(13);
    block.SetScale(0.3f);
    block.SetTopPos();
    EXPECT_EQ(block.Position(), Vec2(block.originPos.x, 621.0f));
    EXPECT_EQ(block.Scale(), Vec2(1.0f, 1.0f));
    block.SetInitPos();
    EXPECT_EQ(block.Position(), Vec2(BoardGeometry::ColumnX(3), BoardGeometry::RowY(2)));
}

// The length becomes the height of a line of fixed width that starts at the tile's own position. A
// length of zero is the way to hide it.
TEST_F(BlockDisplay, GuideLineLengthAngleAndHide)
{
    Block& block = At(0);
    block.SetLine(128.0f, 180.0f);
    EXPECT_TRUE(block.imageLine->IsVisible());
    EXPECT_EQ(block.imageLine->Size(), Vec2(20.0f, 128.0f));
    EXPECT_FLOAT_EQ(block.imageLine->Rotation(), 180.0f);
    EXPECT_EQ(block.imageLine->Position(), block.Position());
    block.SetLine(0.0f, 0.0f);
    EXPECT_FALSE(block.imageLine->IsVisible());
}

TEST_F(BlockDisplay, SelectionAndCover)
{
    Block& block = At(5);
    block.SetSelect();
    EXPECT_TRUE(block.imageSelected->IsVisible());
    block.UnSetSelect();
    EXPECT_FALSE(block.imageSelected->IsVisible());
    block.SetBestCover(true);
    EXPECT_TRUE(block.IsBestCover());
    block.SetBestCover(false);
    EXPECT_FALSE(block.IsBestCover());
}

TEST_F(BlockDisplay, SelectedNumberPunchesAndSettlesBack)
{
    Block& block = At(6);
    block.SelectedNumber();
    Seconds(0.1);
    EXPECT_GT(block.Scale().x, 1.0f);
    Seconds(0.45);
    EXPECT_FLOAT_EQ(block.Scale().x, 1.0f);
}

// A lone pressed block is selected at once, and releasing it without a chain must leave the
// selection empty for the next gesture.
TEST_F(BlockDisplay, TouchesRelayToTheBoard)
{
    Restore(Checkerboard());
    driver.Press(At(0).CanvasCenter());
    ASSERT_EQ(puzzle->selectedNumbers.size(), 1u);
    EXPECT_EQ(puzzle->selectedNumbers[0], &At(0));
    driver.Release(At(0).CanvasCenter());
    EXPECT_TRUE(puzzle->selectedNumbers.empty());
}

}

namespace chainly {

// The second InitBlocks interrupts the fade after 0.2 s. The colours are read 0.7 s after the fade
// began, later than it needs to finish, so a fade that was still running would have left the tiles
// grey.
TEST_F(PuzzleManagerNewGame, ANewGameDuringTheGreyFadeShowsTrueColours)
{
    puzzle->InitBlocks(1, 0, false);
    Seconds(0.5);
    for (Block* block : puzzle->Blocks())
        block->SetGrayColor();
    Seconds(0.2);
    puzzle->InitBlocks(1, 0, false);
    Seconds(0.5);
    for (Block* block : puzzle->Blocks()) {
        EXPECT_EQ(block->imageBlock->GetColor(), puzzle->ColorOf(block->power));
        EXPECT_EQ(block->textNumbrer->GetColor(), Color::White());
    }
}

}
