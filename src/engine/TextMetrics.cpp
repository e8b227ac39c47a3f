#include "engine/TextMetrics.h"

#include "engine/CharClass.h"
#include "engine/Utf8.h"

#include <algorithm>

namespace chainly {

Vec2 ApproxTextMetrics::Measure(std::string_view text, float size, bool bold) const
{
    const float narrow = bold ? 0.65f : 0.6f;
    // Counted, not summed, so a Latin line measures exactly n * 0.6 em.
    int lines = 1, narrowCount = 0, wideCount = 0;
    float widest = 0.0f;
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t code = Utf8::Next(text, pos);
        if (code == '\n') {
            ++lines;
            narrowCount = wideCount = 0;
            continue;
        }
        if (CharClass::JoinsPrevious(code))
            continue; // sets on the code point before it
        ++(CharClass::IsWide(code) ? wideCount : narrowCount);
        widest = std::max(widest, narrowCount * narrow + static_cast<float>(wideCount));
    }
    return { widest * size, lines * 1.2f * size };
}

}
