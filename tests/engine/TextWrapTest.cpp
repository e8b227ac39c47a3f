#include "engine/TextMetrics.h"
#include "engine/TextWrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace chainly {

namespace {

// At size 10 every code point of ApproxTextMetrics is 6 units wide and a line 12 units high:
// a width of 60 holds ten characters.
constexpr float SIZE = 10.0f;
constexpr float TEN_CHARACTERS = 60.0f;

std::vector<std::string> Lines(std::string_view text, float width)
{
    ApproxTextMetrics metrics;
    std::vector<std::string> out;
    for (std::string_view line : BreakLines(text, width, metrics, SIZE, false))
        out.emplace_back(line);
    return out;
}

}

TEST(TextWrap, BreaksAtTheLastSpaceThatStillFits)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases {
        { "fits on one line", "ten chars!", { "ten chars!" } },
        { "breaks before the word that overflows", "one two three four", { "one two", "three four" } },
        { "a word wider than the line stays whole", "unbreakablewords and more", { "unbreakablewords", "and more" } },
        { "newlines always break, blank lines stay", "a\n\nb", { "a", "", "b" } },
        { "each paragraph wraps on its own", "one two three\nfour five six", { "one two", "three", "four five", "six" } },
        { "width counts code points, not bytes", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9 \xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
            { "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9 \xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9" } },
        { "empty text is one empty line", "", { "" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lines(c.text, TEN_CHARACTERS), c.lines);
    }
}

TEST(TextWrap, WithoutWrappingOnlyNewlinesBreak)
{
    auto width = [](std::string_view line) { return static_cast<float>(line.size()); };
    std::vector<std::string_view> lines = BreakLines("one two three\nfour", false, 3.0f, width);
    EXPECT_EQ(lines, (std::vector<std::string_view> { "one two three", "four" }));
}

TEST(TextWrap, MeasuresTheWrappedBlockForAWidth)
{
    ApproxTextMetrics metrics;
    struct Case {
        float width;
        Vec2 size;
    };
    // "one two three four": narrower boxes take more lines; the width is the widest line's.
    for (Case c : { Case { 200.0f, { 18 * 6.0f, 12.0f } }, Case { TEN_CHARACTERS, { 10 * 6.0f, 24.0f } }, Case { 30.0f, { 5 * 6.0f, 48.0f } } }) {
        SCOPED_TRACE(c.width);
        Vec2 measured = MeasureWrapped("one two three four", c.width, metrics, SIZE, false);
        EXPECT_FLOAT_EQ(measured.x, c.size.x);
        EXPECT_FLOAT_EQ(measured.y, c.size.y);
    }
}

}
