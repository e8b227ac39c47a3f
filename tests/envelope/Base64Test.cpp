#include "envelope/Base64.h"

#include <gtest/gtest.h>

namespace chainly {
namespace {

struct Vector {
    const char* plain;
    const char* encoded;
};

// RFC 4648 test vectors, plus bytes that use "+" and "/".
const Vector kVectors[] = {
    { "", "" },
    { "f", "Zg==" },
    { "fo", "Zm8=" },
    { "foo", "Zm9v" },
    { "foob", "Zm9vYg==" },
    { "fooba", "Zm9vYmE=" },
    { "foobar", "Zm9vYmFy" },
    { "\xfb\xff\xbf", "+/+/" },
};

TEST(Base64Test, EncodesAndDecodesTheStandardVectors)
{
    for (const auto& v : kVectors) {
        EXPECT_EQ(Base64::Encode(v.plain), v.encoded) << v.plain;
        auto decoded = Base64::Decode(v.encoded);
        ASSERT_TRUE(decoded) << v.encoded;
        EXPECT_EQ(*decoded, v.plain);
    }
}

TEST(Base64Test, RoundTripsEveryByteValueAndLength)
{
    std::string bytes;
    for (int i = 0; i < 600; ++i) {
        bytes.push_back(static_cast<char>(i * 37 % 256));
        auto back = Base64::Decode(Base64::Encode(bytes));
        ASSERT_TRUE(back);
        ASSERT_EQ(*back, bytes);
    }
}

TEST(Base64Test, RefusesEverythingButTheCanonicalForm)
{
    const char* bad[] = {
        "Zg",          // missing padding
        "Zg=",         // wrong length
        "Zm9v\n",      // line break
        " Zm9v",       // leading space
        "Zm 9v",       // inner space
        "Zm9v====",    // too much padding
        "Z===",        // three pads
        "Zg==Zm9v",    // padding in the middle
        "Zm-v",        // URL-safe alphabet
        "Zm_v",
        "Zh==",        // stray bits after the last byte
        "Zm9=",
        "\xc3\xa9\xc3\xa9",
    };
    for (const char* text : bad)
        EXPECT_FALSE(Base64::Decode(text)) << text;
}

}
}
