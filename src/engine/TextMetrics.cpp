#include "engine/TextMetrics.h"

#include <algorithm>

namespace chainly {

Vec2 ApproxTextMetrics::Measure(std::string_view text, float size, bool bold) const
{
    int lines = 1, column = 0, widest = 0;
    for (unsigned char ch : text) {
        if (ch == '\n') {
            ++lines;
            column = 0;
            continue;
        }
        if ((ch & 0xC0) == 0x80)
            continue; // UTF-8 continuation byte: same code point
        widest = std::max(widest, ++column);
    }
    float em = bold ? 0.65f : 0.6f;
    return { widest * em * size, lines * 1.2f * size };
}

}
