/*
 * Checks when a board counts as finished, which is when no two neighbouring blocks, diagonals
 * included, have equal powers. The tests start from boards without such a pair, plant one and look
 * at the verdict. Most planted pairs probe the board's edges, where cells close in index are far
 * apart on the board. The last test fixes which pair FirstMove reports when there are several.
 */
#include "puzzle/GameOverCheck.h"

#include <gtest/gtest.h>

namespace chainly {

namespace {

    using G = BoardGeometry;

    // Cell (c, r) gets 1 + (c mod 2) + 2 × (r mod 2): no two neighbours are equal.
    BoardPowers Checkerboard()
    {
        BoardPowers board {};
        for (int cell = 0; cell < G::CELL_COUNT; ++cell)
            board[static_cast<std::size_t>(cell)] = 1 + G::ColumnOf(cell) % 2 + 2 * (G::RowOf(cell) % 2);
        return board;
    }

    // Every cell distinct: nothing can ever match.
    BoardPowers AllDistinct()
    {
        BoardPowers board {};
        for (int cell = 0; cell < G::CELL_COUNT; ++cell)
            board[static_cast<std::size_t>(cell)] = cell + 1;
        return board;
    }

}

TEST(GameOverCheck, BoardTable)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> sameCells; // cells given one shared power on the distinct board
        bool gameOver;
    };
    // A cell index is row * 5 + column, so index distance alone cannot tell neighbours. 12 and 18
    // are (2, 2) and (3, 3) and touch, while 4 and 10 differ by the same 6 but are (4, 0) and (0,
    // 2).
    const Case cases[] = {
        { "all distinct", {}, true },
        { "row pair", { { 12, 13 } }, false },
        { "column pair", { { 12, 17 } }, false },
        { "diagonal pair only", { { 12, 18 } }, false },
        { "anti-diagonal pair only", { { 13, 17 } }, false },
        { "two apart in a row", { { 10, 12 } }, true },
        { "two apart in a column", { { 2, 12 } }, true },
        { "two apart on a diagonal", { { 0, 12 } }, true },
        { "column 4 beside column 0 of the next row", { { 4, 5 } }, true },
        { "column 0 beside column 4 of the row below", { { 10, 9 } }, true },
        { "index +6 from column 4 wraps to column 0", { { 4, 10 } }, true },
        { "index +4 from column 0 wraps to column 4", { { 5, 9 } }, true },
        { "last pair of the board", { { 38, 39 } }, false },
        { "top corner pair", { { 34, 39 } }, false },
    };
    for (const Case& c : cases) {
        BoardPowers board = AllDistinct();
        // The first cell's power is unique on this board, so copying it to the second makes
        // exactly one equal pair.
        for (auto [a, b] : c.sameCells)
            board[static_cast<std::size_t>(b)] = board[static_cast<std::size_t>(a)];
        EXPECT_EQ(GameOverCheck::CheckGameOver(board), c.gameOver) << c.what;
    }
}

TEST(GameOverCheck, PatternBoardsAndTheCap)
{
    EXPECT_TRUE(GameOverCheck::CheckGameOver(Checkerboard()));

    BoardPowers capped = Checkerboard();
    // The capped result cannot rise any further, but the pair still counts as a move and keeps the
    // game going.
    capped[20] = capped[21] = G::maxPower; // two blocks at the cap still merge
    EXPECT_FALSE(GameOverCheck::CheckGameOver(capped));

    BoardPowers full {};
    full.fill(1);
    EXPECT_FALSE(GameOverCheck::CheckGameOver(full));
}

TEST(GameOverCheck, FirstMoveFollowsTheWalkingOrder)
{
    // The shared powers 100 and 200 lie above the 1 to 40 already on the board, so they match
    // nothing else.
    BoardPowers board = AllDistinct();
    board[7] = board[11] = 100;  // (2,1)-(1,2): found from row 1 through offset (-1, 1)
    board[2] = board[3] = 200;   // row 0, found first
    auto pair = GameOverCheck::FirstMove(board);
    ASSERT_TRUE(pair.has_value());
    EXPECT_EQ(pair->cell, 2);
    EXPECT_EQ(pair->neighbour, 3);

    // Breaking the row 0 pair sends the search on to the next one. It is reported from cell 7, the
    // end met first, with 11 as the neighbour.
    board[3] = 300;
    pair = GameOverCheck::FirstMove(board);
    ASSERT_TRUE(pair.has_value());
    EXPECT_EQ(pair->cell, 7);
    EXPECT_EQ(pair->neighbour, 11);
}

}
