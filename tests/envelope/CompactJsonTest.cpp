/*
 * Pins down the exact text CompactJson prints and the input its parser takes back. Print is
 * compared byte for byte for both its own ordered value and a plain nlohmann value, which share
 * escaping but differ in member order. ParseObject yields a false result for anything that is not
 * one whole object.
 */
#include "envelope/CompactJson.h"

#include <gtest/gtest.h>

namespace chainly {
namespace {

TEST(CompactJsonTest, PrintsMembersInInsertionOrderWithoutWhiteSpace)
{
    CompactJson::Value v = CompactJson::Value::object();
    v["userId"] = "12";
    v["b"] = 1;
    v["a"] = CompactJson::Value::array({ 1, 2 });
    EXPECT_EQ(CompactJson::Print(v), R"({"userId":"12","b":1,"a":[1,2]})");
}

TEST(CompactJsonTest, EscapesOnlyWhatJsonRequires)
{
    struct Case {
        std::string in;
        std::string out;
    };
    // The nul case gives its length, 5, because a plain C string would end after "nul" and lose
    // the zero byte and the x.
    const Case cases[] = {
        { "say \"hi\"", R"("say \"hi\"")" },
        { "back\\slash", R"("back\\slash")" },
        { "line\nbreak\ttab", R"("line\nbreak\ttab")" },
        { std::string("nul\0x", 5), R"("nul\u0000x")" },
        { "\x1f", R"("\u001f")" },
        { "a/b", R"("a/b")" },
        { "\xea\xb0\x80 \xc3\xa9", "\"\xea\xb0\x80 \xc3\xa9\"" }, // Korean and accented letters unchanged
        { "\\u0041", R"("\\u0041")" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompactJson::Print(CompactJson::Value(c.in)), c.out) << c.in;
}

TEST(CompactJsonTest, InvalidUtf8IsReplacedNotThrown)
{
    // The byte ff cannot occur in UTF-8, so it comes out as U+FFFD, the bytes ef bf bd.
    EXPECT_EQ(CompactJson::Print(CompactJson::Value("a\xff")), "\"a\xef\xbf\xbd\"");
}

// The stores print plain JSON values: the same text rules, members in the value's sorted order.
TEST(CompactJsonTest, UnorderedValuesPrintByTheSameRules)
{
    nlohmann::json v = nlohmann::json::object();
    v["b"] = "a\xff\n";
    v["a"] = nlohmann::json::array({ 1, 2.5, nullptr });
    EXPECT_EQ(CompactJson::Print(v), "{\"a\":[1,2.5,null],\"b\":\"a\xef\xbf\xbd\\n\"}");
}

TEST(CompactJsonTest, ParseObjectAcceptsOnlyObjects)
{
    EXPECT_TRUE(CompactJson::ParseObject(R"({"a":"1"})"));
    EXPECT_TRUE(CompactJson::ParseObject(" { } "));
    const char* notObjects[] = { "", "[]", "\"text\"", "12", "null", "{", "{\"a\":1}x", "{'a':1}", "{\"a\":1,}" };
    for (const char* text : notObjects)
        EXPECT_FALSE(CompactJson::ParseObject(text)) << text;
}

TEST(CompactJsonTest, DeepNestingNeitherCrashesNorParsesAsObject)
{
    std::string deep(200000, '[');
    EXPECT_FALSE(CompactJson::ParseObject(deep));
    deep += std::string(200000, ']');
    // Now the brackets balance, but the outermost value is an array, so only Parse takes it.
    EXPECT_FALSE(CompactJson::ParseObject(deep));
    EXPECT_TRUE(CompactJson::Parse(deep));
}

}
}
