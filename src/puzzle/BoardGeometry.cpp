/*
 * Answers which cells touch and where a cell sits in layout units. The index-based tests share the
 * column and row arithmetic, while AreNeighbourPositions works from view coordinates alone. The
 * one piece of kept state is the mask table, built from Neighbours on first use.
 */
#include "puzzle/BoardGeometry.h"

#include <cmath>
#include <cstdlib>

namespace chainly {

namespace {

    std::array<std::uint64_t, BoardGeometry::CELL_COUNT> BuildNeighbourMasks()
    {
        std::array<std::uint64_t, BoardGeometry::CELL_COUNT> masks {};
        for (int cell = 0; cell < BoardGeometry::CELL_COUNT; ++cell) {
            for (int other : BoardGeometry::Neighbours(cell))
                masks[static_cast<std::size_t>(cell)] |= std::uint64_t { 1 } << other;
        }
        return masks;
    }

}

bool BoardGeometry::AreNeighbours(int cellA, int cellB)
{
    if (!IsCell(cellA) || !IsCell(cellB) || cellA == cellB)
        return false;
    // Comparing columns as well as rows stops a wrap at the edge: cells 4 and 5 have adjacent
    // indices but columns 4 and 0.
    return std::abs(ColumnOf(cellA) - ColumnOf(cellB)) <= 1 && std::abs(RowOf(cellA) - RowOf(cellB)) <= 1;
}

std::vector<int> BoardGeometry::Neighbours(int cell)
{
    std::vector<int> result;
    if (!IsCell(cell))
        return result;
    int column = ColumnOf(cell);
    int row = RowOf(cell);
    for (const Offset& offset : listCheckPos) {
        if (IsOnBoard(column + offset.dx, row + offset.dy))
            result.push_back(CellIndex(column + offset.dx, row + offset.dy));
    }
    return result;
}

std::uint64_t BoardGeometry::NeighbourMask(int cell)
{
    // Filled once, on the first call; 40 cells need a 64-bit mask.
    static const auto masks = BuildNeighbourMasks();
    return IsCell(cell) ? masks[static_cast<std::size_t>(cell)] : 0;
}

bool BoardGeometry::AreNeighbourPositions(Point a, Point b, float blockSize)
{
    // Rounding first keeps the sub-unit jitter of a moving view from breaking a diagonal.
    float dx = std::fabs(std::round(a.x) - std::round(b.x));
    float dy = std::fabs(std::round(a.y) - std::round(b.y));
    // Equal positions pass too, unlike equal cells in AreNeighbours.
    return dx <= blockSize && dy <= blockSize;
}

float BoardGeometry::ColumnX(int column, float blockSize)
{
    // COLUMNS / 2 is integer division, 2, so at pitch 128 column 0 gives -256 and column 4 gives
    // 256.
    return static_cast<float>(column - COLUMNS / 2) * blockSize;
}

float BoardGeometry::RowY(int row, float blockSize)
{
    // At pitch 128, row 0 lies at -403 and row 7 at 493.
    return ENTRY_Y - blockSize * static_cast<float>(ROWS - row);
}

BoardGeometry::Point BoardGeometry::HomePosition(int cell, float blockSize)
{
    return { ColumnX(ColumnOf(cell), blockSize), RowY(RowOf(cell), blockSize) };
}

BoardGeometry::Point BoardGeometry::EntryPosition(int column, float blockSize)
{
    return { ColumnX(column, blockSize), ENTRY_Y };
}

}
