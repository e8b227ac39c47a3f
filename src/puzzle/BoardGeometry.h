#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace chainly {

// The board's fixed grid: 5 columns by 8 rows, cell index = column + 5 × row, row 0 at the bottom.
// Everything here is plain arithmetic on cells; the views only borrow the home positions.
class BoardGeometry {
public:
    static constexpr int COLUMNS { 5 };
    static constexpr int ROWS { 8 };
    static constexpr int CELL_COUNT { COLUMNS * ROWS };

    // Highest power a block can hold (mirrors GameData.maxPower).
    static constexpr int maxPower { 718 };

    // Grid pitch and entry point in layout units.
    static constexpr float DEFAULT_BLOCK_SIZE { 128.0f };
    static constexpr float ENTRY_Y { 621.0f };

    struct Offset {
        int dx { 0 };
        int dy { 0 };
    };
    // The eight neighbour offsets; game-over detection and the continue renewal walk them in this order.
    static constexpr std::array<Offset, 8> listCheckPos { {
        { -1, 1 }, { 0, 1 }, { 1, 1 }, { -1, 0 }, { 1, 0 }, { -1, -1 }, { 0, -1 }, { 1, -1 },
    } };

    struct Point {
        float x { 0.0f };
        float y { 0.0f };
    };

    static constexpr int CellIndex(int column, int row) { return column + COLUMNS * row; }
    static constexpr int ColumnOf(int cell) { return cell % COLUMNS; }
    static constexpr int RowOf(int cell) { return cell / COLUMNS; }
    static constexpr bool IsOnBoard(int column, int row) { return column >= 0 && column < COLUMNS && row >= 0 && row < ROWS; }
    static constexpr bool IsCell(int cell) { return cell >= 0 && cell < CELL_COUNT; }

    // Two different cells whose columns and rows each differ by at most one (diagonals count).
    static bool AreNeighbours(int cellA, int cellB);
    // The on-board neighbours of a cell, in listCheckPos order.
    static std::vector<int> Neighbours(int cell);
    // Bit i set for every on-board neighbour i of the cell; precomputed, for the search loops.
    static std::uint64_t NeighbourMask(int cell);

    // The gesture's test on view positions: x and y rounded to whole units, each gap at most one pitch.
    static bool AreNeighbourPositions(Point a, Point b, float blockSize = DEFAULT_BLOCK_SIZE);

    // Column x with the five columns centred on x = 0.
    static float ColumnX(int column, float blockSize = DEFAULT_BLOCK_SIZE);
    // Row r sits whole pitches below the entry point: y = 621 − blockSize × (8 − r).
    static float RowY(int row, float blockSize = DEFAULT_BLOCK_SIZE);
    static Point HomePosition(int cell, float blockSize = DEFAULT_BLOCK_SIZE);
    // Where a re-entering block starts: above its column at y 621.
    static Point EntryPosition(int column, float blockSize = DEFAULT_BLOCK_SIZE);
};

// Power of every cell in cell-index order (the in-memory form of the board array).
using BoardPowers = std::array<int, BoardGeometry::CELL_COUNT>;
// A cell index as a place in BoardPowers.
inline std::size_t At(int cell) { return static_cast<std::size_t>(cell); }

}
