#include "engine/TextWrap.h"

#include "engine/CharClass.h"
#include "engine/Utf8.h"

#include <string>

namespace chainly {

namespace {

struct Unit {
    std::size_t at; // byte offset in the paragraph
    char32_t code;
};

std::vector<Unit> Decode(std::string_view para)
{
    std::vector<Unit> units;
    std::size_t pos = 0;
    while (pos < para.size()) {
        std::size_t at = pos;
        units.push_back({ at, Utf8::Next(para, pos) });
    }
    return units;
}

// A line may end at the space units[i] (which is dropped) unless that leaves an opening bracket at the
// end or puts closing punctuation first on the next line.
bool SpaceBreakAllowed(const std::vector<Unit>& units, std::size_t first, std::size_t i)
{
    char32_t before = i > first ? units[i - 1].code : 0;
    char32_t after = i + 1 < units.size() ? units[i + 1].code : 0;
    return !CharClass::IsOpening(before) && !CharClass::IsClosing(after) && !CharClass::JoinsPrevious(after);
}

// Inside a word only wide characters (Hangul, CJK) give way, and never a Latin run: such a word is
// broken only when it alone is wider than the line.
bool CharBreakAllowed(const std::vector<Unit>& units, std::size_t i)
{
    char32_t before = units[i - 1].code, after = units[i].code;
    return (CharClass::IsWide(before) || CharClass::IsWide(after)) && !CharClass::IsOpening(before)
        && !CharClass::IsClosing(after) && !CharClass::JoinsPrevious(after);
}

void WrapParagraph(std::string_view para, float maxWidth, const std::function<float(std::string_view)>& width,
    std::vector<std::string_view>& lines)
{
    constexpr std::size_t NONE = static_cast<std::size_t>(-1);
    std::vector<Unit> units = Decode(para);
    auto span = [&](std::size_t from, std::size_t to) {
        std::size_t end = to < units.size() ? units[to].at : para.size();
        return para.substr(units[from].at, end - units[from].at);
    };
    std::size_t first = 0;
    while (first < units.size()) {
        std::string_view rest = span(first, units.size());
        if (width(rest) <= maxWidth) {
            lines.push_back(rest);
            return;
        }
        // The last space that may break and still leaves a line that fits.
        std::size_t cut = NONE, firstSpace = NONE;
        for (std::size_t i = first; i < units.size(); ++i) {
            if (units[i].code != ' ' || !SpaceBreakAllowed(units, first, i))
                continue;
            if (firstSpace == NONE)
                firstSpace = i;
            if (width(span(first, i)) > maxWidth)
                break;
            cut = i;
        }
        if (cut != NONE) {
            lines.push_back(span(first, cut));
            first = cut + 1;
            continue;
        }
        // The first word alone is too wide: the longest part of it that fits, at least one character.
        std::size_t wordEnd = firstSpace == NONE ? units.size() : firstSpace;
        std::size_t firstChar = NONE;
        for (std::size_t i = first + 1; i < wordEnd; ++i) {
            if (!CharBreakAllowed(units, i))
                continue;
            if (firstChar == NONE)
                firstChar = i;
            if (width(span(first, i)) > maxWidth)
                break;
            cut = i;
        }
        if (cut == NONE)
            cut = firstChar;
        if (cut != NONE) {
            lines.push_back(span(first, cut));
            first = cut;
            continue;
        }
        // Nowhere to break inside it: the word stays whole on its own line.
        if (firstSpace == NONE) {
            lines.push_back(rest);
            return;
        }
        lines.push_back(span(first, firstSpace));
        first = firstSpace + 1;
    }
}

}

std::vector<std::string_view> BreakLines(std::string_view text, bool wrap, float maxWidth,
    const std::function<float(std::string_view)>& width)
{
    std::vector<std::string_view> lines;
    std::size_t pos = 0;
    while (true) {
        std::size_t nl = text.find('\n', pos);
        std::string_view para = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        if (!wrap || para.empty())
            lines.push_back(para);
        else
            WrapParagraph(para, maxWidth, width, lines);
        if (nl == std::string_view::npos)
            break;
        pos = nl + 1;
    }
    return lines;
}

std::vector<std::string_view> BreakLines(std::string_view text, float maxWidth, const TextMetrics& metrics, float size, bool bold)
{
    return BreakLines(text, true, maxWidth, [&](std::string_view line) { return metrics.Measure(line, size, bold).x; });
}

Vec2 MeasureWrapped(std::string_view text, float maxWidth, const TextMetrics& metrics, float size, bool bold)
{
    // Measured as the broken lines set one under another, so the metrics' own line height applies.
    std::string joined;
    std::vector<std::string_view> lines = BreakLines(text, maxWidth, metrics, size, bold);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            joined.push_back('\n');
        joined.append(lines[i]);
    }
    return metrics.Measure(joined, size, bold);
}

}
