/*
 * Encodes code points on both sides of each change in UTF-8 length, such as 0x7F in one byte and
 * 0x80 in two, and decodes them again.
 */
#include "engine/Utf8.h"

#include <gtest/gtest.h>

namespace chainly {
namespace {

TEST(Utf8Test, AppendWritesTheShortestFormAtEveryLengthBoundary)
{
    struct Case {
        char32_t code;
        std::string bytes;
    };
    const Case cases[] = {
        { 0x41, "A" },
        { 0x7F, "\x7F" },
        { 0x80, "\xC2\x80" },
        { 0x7FF, "\xDF\xBF" },
        { 0x800, "\xE0\xA0\x80" },
        { 0xC00D, "\xEC\x80\x8D" },
        { 0xFFFD, "\xEF\xBF\xBD" },
        { 0x10000, "\xF0\x90\x80\x80" },
        { 0x1F600, "\xF0\x9F\x98\x80" },
        { 0x10FFFF, "\xF4\x8F\xBF\xBF" },
    };
    for (const auto& c : cases) {
        // The leading "x" shows that Append keeps what is there, and decoding starts at 1 to skip
        // it.
        std::string out = "x";
        Utf8::Append(out, c.code);
        EXPECT_EQ(out, "x" + c.bytes) << std::hex << static_cast<std::uint32_t>(c.code);
        std::size_t pos = 1;
        EXPECT_EQ(Utf8::Next(out, pos), c.code) << "decodes back";
        EXPECT_EQ(pos, out.size());
    }
}

}
}
