/*
 * Runs strings through BreakLines with the approximate metrics and compares the resulting lines
 * with expected ones, for Latin, Korean and punctuation. Most tests go through one helper that
 * fixes the font size and turns the lines into strings. The last two call the engine directly: one
 * with its own width function and wrapping off, one for the size of the whole wrapped block.
 */
#include "engine/TextMetrics.h"
#include "engine/TextWrap.h"
#include "engine/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace chainly {

namespace {

// At size 10 every code point of ApproxTextMetrics is 6 units wide and a line 12 units high:
// a width of 60 holds ten characters.
constexpr float SIZE = 10.0f;
constexpr float TEN_CHARACTERS = 60.0f;

// Copies each view into a string of its own, so the result can be compared and printed without
// depending on how long the text lives.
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
    // Ten characters fill a line exactly: "three four" is 60 units and stays together, while "one
    // two three" would be 78 and breaks before its last word. The space at a break belongs to
    // neither line.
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

TEST(TextWrap, KoreanBreaksAtSpacesAndLongWordsBetweenSyllables)
{
    // A syllable is 10 units wide, a space or '!' 6: "최고 점수를 새로 세웠어요!" is 134 units.
    struct Case {
        const char* name;
        std::string text;
        float width;
        std::vector<std::string> lines;
    };
    const std::string sentence = "최고 점수를 새로 세웠어요!";
    // At 100 units the first three words take 20 + 6 + 30 + 6 + 20 = 82, and the last would bring
    // them to 134. At 30 the last word alone is 46, so it splits after three syllables and leaves
    // "요!" at 16.
    const std::vector<Case> cases {
        { "a wide box holds the sentence", sentence, 200.0f, { sentence } },
        { "breaks at the last space that fits", sentence, 100.0f, { "최고 점수를 새로", "세웠어요!" } },
        { "each word on its own once they stop fitting", sentence, 60.0f, { "최고 점수를", "새로", "세웠어요!" } },
        { "a word wider than the line breaks between syllables, the '!' staying with the last", sentence, 30.0f,
            { "최고", "점수를", "새로", "세웠어", "요!" } },
        { "a long word fills each line", "가나다라마바사아자차카타파하", 60.0f, { "가나다라마바", "사아자차카타", "파하" } },
        { "a syllable wider than the line still goes one per line", "최고", 5.0f, { "최", "고" } },
        { "brackets stay with the syllables they hold", "(최고점수)", 30.0f, { "(최고", "점수)" } },
        { "Latin and Hangul give way where they meet inside a long word", "Best최고점수", 40.0f, { "Best최", "고점수" } },
        { "a syllable typed as jamo stays whole", "\u1112\u1161\u11AB\u1100\u1173\u11AF", 10.0f,
            { "\u1112\u1161\u11AB", "\u1100\u1173\u11AF" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = Lines(c.text, c.width);
        EXPECT_EQ(lines, c.lines);
        // Decodes each line from its start, with Next moving pos forward. No input holds U+FFFD
        // itself, so meeting one means a break fell inside a multi-byte character.
        for (const std::string& line : lines) {
            std::size_t pos = 0;
            while (pos < line.size())
                EXPECT_NE(Utf8::Next(line, pos), U'\uFFFD') << "a line cut through a UTF-8 sequence: " << line;
        }
    }
}

TEST(TextWrap, PunctuationNeverStartsALineAndOpeningBracketsNeverEndOne)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    };
    // "Well done" would fit at 54 units, but the '!' may not start a line, so the break moves back
    // one space. The guillemet phrase is 72 units and still stays whole, overflowing the line,
    // since neither mark may be parted from its word.
    const std::vector<Case> cases {
        { "'!' after a space goes down with its word", "Well done !", { "Well", "done !" } },
        { "guillemets keep the word they hold", "Ouvrez \u00AB R\u00E9glages \u00BB", { "Ouvrez", "\u00AB R\u00E9glages \u00BB" } },
        { "a full stop takes the syllable before it down", "가나다라마바.", { "가나다라마", "바." } },
        { "so does a full-width one", "가나다라마바\u3002", { "가나다라마", "바\u3002" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lines(c.text, TEN_CHARACTERS), c.lines);
    }
}

TEST(TextWrap, WithoutWrappingOnlyNewlinesBreak)
{
    // Every byte counts as one unit, so both lines are wider than the limit of 3 and would have to
    // break if the false flag did not switch wrapping off.
    auto width = [](std::string_view line) { return static_cast<float>(line.size()); };
    std::vector<std::string_view> lines = BreakLines("one two three\nfour", false, 3.0f, width);
    EXPECT_EQ(lines, (std::vector<std::string_view> { "one two three", "four" }));
}

TEST(TextWrap, MeasuresTheWrappedBlockForAWidth)
{
    // At 60 units the text makes two lines, the wider being "three four". At 30 it makes four, the
    // widest being "three", hence 5 * 6 by 4 * 12.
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
