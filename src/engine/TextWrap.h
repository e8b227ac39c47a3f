#pragma once

#include "engine/TextMetrics.h"
#include "engine/Vec2.h"

#include <functional>
#include <string_view>
#include <vector>

namespace chainly {

// Line breaking, shared by the painter (which draws the lines) and layout code (which needs to know how
// tall a wrapped text will be before anything is drawn).
//
// Text splits into lines at '\n' and, when wrapping, at the last space that still fits `maxWidth`; the
// space at a break is dropped. Korean breaks at spaces like English. A single word wider than the line
// breaks between its wide characters (Hangul, CJK); one with none, a Latin word, stays whole on its own
// line. No line starts with closing punctuation or ends with an opening bracket.
// The lines view into `text` and never split a UTF-8 sequence.
std::vector<std::string_view> BreakLines(std::string_view text, bool wrap, float maxWidth,
    const std::function<float(std::string_view)>& width);
std::vector<std::string_view> BreakLines(std::string_view text, float maxWidth, const TextMetrics& metrics, float size, bool bold);

// The size of `text` wrapped to `maxWidth`: the widest line and the height of all lines.
Vec2 MeasureWrapped(std::string_view text, float maxWidth, const TextMetrics& metrics, float size, bool bold);

}
