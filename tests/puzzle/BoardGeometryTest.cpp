#include "puzzle/BoardGeometry.h"

#include <gtest/gtest.h>

namespace chainly {

using G = BoardGeometry;

TEST(BoardGeometry, CellIndexIsColumnPlusFiveTimesRow)
{
    EXPECT_EQ(G::CellIndex(0, 0), 0);
    EXPECT_EQ(G::CellIndex(4, 0), 4);
    EXPECT_EQ(G::CellIndex(0, 1), 5);
    EXPECT_EQ(G::CellIndex(4, 7), 39);
    for (int cell = 0; cell < G::CELL_COUNT; ++cell)
        EXPECT_EQ(G::CellIndex(G::ColumnOf(cell), G::RowOf(cell)), cell);
}

TEST(BoardGeometry, NeighboursFollowCheckOrderAndStayOnTheBoard)
{
    // Middle cell (2, 3) = 17: (-1,1) (0,1) (1,1) (-1,0) (1,0) (-1,-1) (0,-1) (1,-1).
    EXPECT_EQ(G::Neighbours(17), (std::vector<int> { 21, 22, 23, 16, 18, 11, 12, 13 }));
    EXPECT_EQ(G::Neighbours(0), (std::vector<int> { 5, 6, 1 }));
    EXPECT_EQ(G::Neighbours(39), (std::vector<int> { 38, 33, 34 }));
    // Column 4 must not wrap onto column 0 of the next row.
    EXPECT_EQ(G::Neighbours(4), (std::vector<int> { 8, 9, 3 }));
    EXPECT_EQ(G::Neighbours(5), (std::vector<int> { 10, 11, 6, 0, 1 }));
}

TEST(BoardGeometry, NeighbourTestTable)
{
    struct Case {
        int a, b;
        bool neighbours;
    };
    const Case cases[] = {
        { 0, 1, true },   // same row
        { 0, 5, true },   // same column
        { 0, 6, true },   // diagonal
        { 1, 5, true },   // the other diagonal
        { 0, 2, false },  // two apart in a row
        { 0, 10, false }, // two apart in a column
        { 0, 12, false }, // two apart on a diagonal
        { 4, 5, false },  // column 4 next to column 0 of the next row: index gap 1, not a neighbour
        { 9, 5, false },
        { 9, 10, false },
        { 7, 7, false },  // a cell is not its own neighbour
        { 39, 40, false },
        { -1, 0, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(G::AreNeighbours(c.a, c.b), c.neighbours) << c.a << " " << c.b;
        EXPECT_EQ(G::AreNeighbours(c.b, c.a), c.neighbours) << c.b << " " << c.a;
    }
    for (int a = 0; a < G::CELL_COUNT; ++a) {
        for (int b = 0; b < G::CELL_COUNT; ++b)
            EXPECT_EQ(G::AreNeighbours(a, b), ((G::NeighbourMask(a) >> b) & 1) == 1);
    }
}

TEST(BoardGeometry, HomePositionsSitWholePitchesBelowTheEntryPoint)
{
    EXPECT_FLOAT_EQ(G::HomePosition(0).y, -403.0f);
    EXPECT_FLOAT_EQ(G::HomePosition(35).y, 493.0f);
    EXPECT_FLOAT_EQ(G::HomePosition(0).x, -256.0f);
    EXPECT_FLOAT_EQ(G::HomePosition(2).x, 0.0f);
    EXPECT_FLOAT_EQ(G::HomePosition(39).x, 256.0f);
    EXPECT_FLOAT_EQ(G::EntryPosition(3).x, 128.0f);
    EXPECT_FLOAT_EQ(G::EntryPosition(3).y, 621.0f);
    EXPECT_FLOAT_EQ(G::RowY(7, 100.0f), 521.0f);
}

TEST(BoardGeometry, PositionNeighbourTestMatchesTheCellNeighbourhoodOnTheGrid)
{
    for (int a = 0; a < G::CELL_COUNT; ++a) {
        for (int b = 0; b < G::CELL_COUNT; ++b) {
            if (a != b) {
                EXPECT_EQ(G::AreNeighbourPositions(G::HomePosition(a), G::HomePosition(b)), G::AreNeighbours(a, b));
            }
        }
    }
    // Sub-unit drift is rounded away.
    EXPECT_TRUE(G::AreNeighbourPositions({ 0.0f, 0.0f }, { 128.4f, -128.4f }));
    EXPECT_FALSE(G::AreNeighbourPositions({ 0.0f, 0.0f }, { 129.0f, 0.0f }));
}

}
