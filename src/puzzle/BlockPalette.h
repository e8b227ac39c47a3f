#pragma once

#include "engine/Color.h"

#include <vector>

namespace chainly {

// The board's colour table (PuzzleManager.blockColor): power p takes entry p mod count.
// Eighteen hues ordered so that a power and the next one (the two a chain may mix) always differ in
// hue family, each dark enough to carry white digits and bright enough for the night-blue board.
class BlockPalette {
public:
    static std::vector<Color> Default();
    static Color ColorOf(const std::vector<Color>& table, int power);

    // The board's own surfaces, shared by the layout and the popups that draw blocks.
    static constexpr Color BACKGROUND { Color::Hex(0x121629) };
    static constexpr Color BOARD_FRAME { Color::Hex(0x2A3152) };
    static constexpr Color BOARD_WELL { Color::Hex(0x1A1F38) };
    static constexpr Color CELL_SLOT { Color::Hex(0x222845) };
    static constexpr Color GOLD { Color::Hex(0xF5C542) };
    static constexpr Color TEXT_DIM { Color::Hex(0x9AA3C7) };
};

}
