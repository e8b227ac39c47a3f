#include "puzzle/BlockPalette.h"

namespace chainly {

std::vector<Color> BlockPalette::Default()
{
    return {
        Color::Hex(0x8A6A3B), // 18, 36, ...: bronze
        Color::Hex(0x4A7BE0), // 2: blue
        Color::Hex(0x1F9E78), // 4: teal
        Color::Hex(0xCF8A17), // 8: amber
        Color::Hex(0xCF3F78), // 16: pink
        Color::Hex(0x1E9AB0), // 32: cyan
        Color::Hex(0xE0692E), // 64: orange
        Color::Hex(0x7552D6), // 128: violet
        Color::Hex(0x4A9E36), // 256: green
        Color::Hex(0xD94545), // 512: red
        Color::Hex(0x1A7FA8), // 1024: ocean
        Color::Hex(0xA546BF), // 2K: purple
        Color::Hex(0x8C9A1E), // 4K: olive
        Color::Hex(0xB3334F), // 8K: crimson
        Color::Hex(0x4256C7), // 16K: indigo
        Color::Hex(0xB8662A), // 32K: copper
        Color::Hex(0x12806A), // 64K: emerald
        Color::Hex(0x8A3AA6), // 128K: plum
    };
}

Color BlockPalette::ColorOf(const std::vector<Color>& table, int power)
{
    if (table.empty())
        return Color::White();
    int count = static_cast<int>(table.size());
    int index = power % count;
    if (index < 0)
        index += count;
    return table[static_cast<std::size_t>(index)];
}

}
