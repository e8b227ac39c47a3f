/*
 * Pins down the text form of stored entries: a flat JSON object whose values are written as
 * strings. Print and AppendQuoted are compared byte for byte, then Parse is given printed,
 * hand-written and malformed texts. The expected objects can be written out whole because entries
 * keep the order in which their keys were first added.
 */
#include "data/StoreJson.h"

#include <gtest/gtest.h>

namespace chainly {

TEST(StoreJson, PrintsCompactlyInInsertionOrder)
{
    StoreEntries entries;
    entries["DragCount"] = "5";
    entries["IsBgmOn"] = "1";
    entries["DragCount"] = "6"; // a replaced value keeps its place
    EXPECT_EQ(StoreJson::Print(entries), R"({"DragCount":"6","IsBgmOn":"1"})");
    EXPECT_EQ(StoreJson::Print({}), "{}");
}

TEST(StoreJson, EscapesOnlyWhatJsonRequires)
{
    struct Case {
        std::string value;
        std::string printed;
    };
    // Invalid UTF-8 is replaced byte by byte: the two bytes of the cut sequence give two U+FFFD,
    // the three of the surrogate give three. The NUL case passes its length, 5, because a plain
    // literal would end at the zero byte.
    const Case cases[] = {
        { "[1,2,3]", R"("[1,2,3]")" },
        { "caf\xC3\xA9 \xED\x95\x9C", "\"caf\xC3\xA9 \xED\x95\x9C\"" },
        { "say \"hi\"", R"("say \"hi\"")" },
        { "a\\b", R"("a\\b")" },
        { "line\nnext\ttab", R"("line\nnext\ttab")" },
        { std::string("nul\0x", 5), R"("nul\u0000x")" },
        { "bad \xFF byte", "\"bad \xEF\xBF\xBD byte\"" },
        { "cut \xE2\x82", "\"cut \xEF\xBF\xBD\xEF\xBF\xBD\"" },
        { "surrogate \xED\xA0\x80", "\"surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"" },
    };
    for (const auto& c : cases) {
        std::string out;
        StoreJson::AppendQuoted(out, c.value);
        EXPECT_EQ(out, c.printed) << c.value;
    }
}

TEST(StoreJson, EveryPrintedTextParsesBackToTheSameValues)
{
    StoreEntries entries;
    entries["UserName"] = "quote\" back\\slash";
    entries["MissionData"] = "[0,0,0,0,0,0,0,0]";
    entries["ctl"] = "\x01\x1f";
    auto parsed = StoreJson::Parse(StoreJson::Print(entries));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, entries);
}

TEST(StoreJson, ReadsEscapedAndUnescapedFormsAndNonStringValues)
{
    auto parsed = StoreJson::Parse(R"({"a":"x\u0041","b":7,"c":"plain"})");
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->size(), 3u);
    EXPECT_EQ(parsed->at("a"), "xA");
    // A number comes back as its own text, since entries hold strings.
    EXPECT_EQ(parsed->at("b"), "7");
    EXPECT_EQ(parsed->begin()->first, "a");
}

TEST(StoreJson, RefusesTextsThatAreNotAnObject)
{
    for (const char* text : { "", "[1]", "\"x\"", "{\"a\":", "{\"a\":\"b\"} trailing", "null" })
        EXPECT_FALSE(StoreJson::Parse(text).has_value()) << text;
}

}
