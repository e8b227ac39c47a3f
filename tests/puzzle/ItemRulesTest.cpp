/*
 * Tests the rules behind the two board items, the hammer and the switch, as plain functions on a
 * board. One decides whether the hammer has a target, one turns a strike into a refill request,
 * and one says what a tap means given the blocks already picked.
 */
#include "puzzle/ItemRules.h"

#include <gtest/gtest.h>

namespace chainly {

TEST(ItemRules, TheHammerNeedsABlockBelowTheThirdSpawnNumber)
{
    // A block is low when its power is below nextStartPower + 3: at base 3 a 5 passes and a 6 does
    // not.
    const struct {
        int lowest;
        int nextStartPower;
        bool hasLow;
    } cases[] = {
        { 2, 0, true },  // 4 is a number new blocks bring
        { 3, 0, false }, // 8 and up: nothing small to strike
        { 5, 3, true },
        { 6, 3, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.lowest << " at base " << c.nextStartPower);
        BoardPowers board {};
        board.fill(20);
        // All other blocks are 20, far above the limit, so this one alone decides the result.
        board[17] = c.lowest;
        EXPECT_EQ(ItemRules::HasLowBlock(board, c.nextStartPower), c.hasLow);
    }
}

TEST(ItemRules, AStrikeSendsTheBlockBackIntoItsOwnColumnWithItsOwnPower)
{
    BoardPowers board {};
    board.fill(4);
    board[12] = 2;
    // Cell 12 is column 2, row 2. It is marked as emptied and also queued for column 2, while its
    // power of 2 stays in `powers`; all other cells and columns must stay out of the request.
    RefillRequest change = ItemRules::HammerChange(board, 12, 3);
    EXPECT_TRUE(change.isRemove);
    EXPECT_EQ(change.nextStartPower, 3);
    EXPECT_EQ(change.powers[12], 2);
    for (int cell = 0; cell < BoardGeometry::CELL_COUNT; ++cell)
        EXPECT_EQ(change.emptied[static_cast<std::size_t>(cell)], cell == 12) << cell;
    EXPECT_EQ(change.stackBlock, std::vector<int> { 12 });
    for (int column = 0; column < BoardGeometry::COLUMNS; ++column)
        EXPECT_EQ(change.listTopBlock[static_cast<std::size_t>(column)], column == 2 ? std::vector<int> { 12 } : std::vector<int> {});
}

TEST(ItemRules, SwitchTapsPickTwoDifferentBlocksAndNoMore)
{
    // `picked` holds the blocks tapped before this one. Once it has two, further taps are ignored,
    // even on a picked block.
    const struct {
        std::vector<int> picked;
        int cell;
        SwitchTap tap;
    } cases[] = {
        { {}, 7, SwitchTap::Picked },
        { { 7 }, 7, SwitchTap::PickedTwice },
        { { 7 }, 30, SwitchTap::Swap },
        { { 7 }, 8, SwitchTap::Swap }, // neighbours or not
        { { 7, 30 }, 12, SwitchTap::Ignored },
        { { 7, 30 }, 7, SwitchTap::Ignored },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.picked.size() << " picked, tap " << c.cell);
        EXPECT_EQ(ItemRules::TapForSwitch(c.picked, c.cell), c.tap);
    }
}

}
