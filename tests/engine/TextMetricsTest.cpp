/*
 * Measures a table of strings with ApproxTextMetrics at size 10 and compares width and height with
 * sums worked out by hand.
 */
#include "engine/TextMetrics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace chainly {

TEST(ApproxTextMetrics, WideCharactersTakeAnEmAndCombiningOnesNothing)
{
    struct Case {
        const char* name;
        std::string text;
        bool bold;
        Vec2 size; // at 10 units: a Latin code point 6 wide (6.5 bold), a wide one 10, a line 12 high
    };
    // In the mixed case ten narrow code points make 60 and two syllables 20, with the spaces
    // counted as narrow. The three typed jamo give 10 because only the leading consonant takes
    // room. The two-line case is 20 wide, from its second line, and 24 high.
    const std::vector<Case> cases {
        { "Latin", "Best", false, { 24, 12 } },
        { "Hangul syllables", "최고", false, { 20, 12 } },
        { "Hangul is as wide in bold", "최고", true, { 20, 12 } },
        { "mixed Latin, digits and Hangul", "Best 최고 2048", false, { 60 + 20, 12 } },
        { "CJK ideographs and full-width punctuation", "中文\uFF01", false, { 30, 12 } },
        { "compatibility jamo", "\u314B\u314B", false, { 20, 12 } },
        { "a syllable typed as jamo is one syllable wide", "\u1112\u1161\u11AB", false, { 10, 12 } },
        { "an accent set on its letter", "e\u0301", false, { 6, 12 } },
        { "the widest line counts", "가\n나다", false, { 20, 24 } },
    };
    ApproxTextMetrics metrics;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vec2 measured = metrics.Measure(c.text, 10.0f, c.bold);
        EXPECT_FLOAT_EQ(measured.x, c.size.x);
        EXPECT_FLOAT_EQ(measured.y, c.size.y);
    }
}

}
