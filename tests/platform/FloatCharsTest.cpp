/*
 * Holds the printing and parsing of FloatChars to std::to_chars and std::from_chars, over
 * hand-picked edge cases and seeded random doubles. Printing is compared as text; parsing is
 * compared by error code, stop position and resulting bits. A last test prints each sample and
 * reads it back, which checks the two halves against each other.
 */
#include "platform/FloatChars.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace chainly {
namespace {

// The C library forms stand in for std::to_chars / from_chars in the browser build; here they
// are held to the standard ones, digit for digit.
std::vector<double> SampleDoubles()
{
    // Among these are both zeros, the smallest subnormal, the smallest normal and the largest
    // finite double. 9007199254740993 is 2^53 + 1, which a double cannot hold, so it is stored as
    // 9007199254740992.
    std::vector<double> values {
        0.0, -0.0, 1.0, -1.0, 0.1, 0.2, 0.3, 1.0 / 3.0, 2.0 / 3.0, 5e-324, 2.2250738585072014e-308,
        1.7976931348623157e308, 123456789012345678.0, 9007199254740993.0, 1e15, 1e16, 1e21, 1e-7, 0.000123,
        4.35, 100.5, 1234.5678, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
    };
    std::mt19937_64 bits(20261224);
    for (int i = 0; i < 2000; ++i) {
        // Random bits reach the whole range of exponents, which a uniform range would not.
        // Patterns that mean NaN or infinity are dropped.
        const double d = std::bit_cast<double>(bits());
        if (std::isfinite(d))
            values.push_back(d);
    }
    std::mt19937_64 scale(7);
    for (int i = 0; i < 1000; ++i)
        values.push_back(std::round(std::uniform_real_distribution<double>(0, 1e6)(scale)) / 100.0);
    return values;
}

// A failed result becomes the word "error", so a failure on one side alone shows as a difference.
// The length comes from r.ptr because to_chars writes no terminating zero.
std::string Text(std::to_chars_result r, char* start)
{
    return r.ec == std::errc() ? std::string(start, r.ptr) : "error";
}

TEST(FloatCharsTest, ShortestScientificMatchesTheStandardLibrary)
{
    for (double d : SampleDoubles()) {
        char want[64], got[64];
        const std::string expected = Text(std::to_chars(want, want + sizeof want, d, std::chars_format::scientific), want);
        EXPECT_EQ(Text(FloatChars::PortableScientific(got, got + sizeof got, d), got), expected) << std::hexfloat << d;
    }
}

TEST(FloatCharsTest, FixedPrecisionScientificMatchesTheStandardLibrary)
{
    // Precision counts digits after the point: 0 prints a single digit, and 16 gives 17
    // significant digits, enough to tell any two doubles apart.
    for (int precision : { 0, 3, 14, 16 }) {
        for (double d : SampleDoubles()) {
            char want[64], got[64];
            const std::string expected = Text(std::to_chars(want, want + sizeof want, d, std::chars_format::scientific, precision), want);
            EXPECT_EQ(Text(FloatChars::PortableScientific(got, got + sizeof got, d, precision), got), expected) << precision << " " << d;
        }
    }
}

TEST(FloatCharsTest, AShortBufferIsReportedNotOverrun)
{
    char small[4];
    // 1.25e+00 needs eight characters, and sixteen with ten decimals, so neither fits in four.
    EXPECT_EQ(FloatChars::PortableScientific(small, small + sizeof small, 1.25).ec, std::errc::value_too_large);
    EXPECT_EQ(FloatChars::PortableScientific(small, small + sizeof small, 1.25, 10).ec, std::errc::value_too_large);
}

TEST(FloatCharsTest, ParsingMatchesTheStandardLibrary)
{
    // Several of these are read differently by strtod, which skips leading space, accepts a plus
    // sign and takes 0x1A as hexadecimal. from_chars refuses the first two and reads 0 from the
    // third, stopping at the x.
    const char* texts[] = {
        "0", "-0", "1", "1.5", "-2.25", ".5", "5.", "1e10", "1E-5", "2.5e+3", "123abc", "1e", "1e+", "-", "", ".",
        " 1", "+1", "0x1A", "inf", "-inf", "nan", "1e400", "-1e400", "1e-400", "4.9e-324", "2.4e-324",
        "0.30000000000000004", "179769313486231570000000000000000000000000000000000000000000000000000000000000000",
        "1,5", "12.34.56",
    };
    for (const char* text : texts) {
        const std::string s(text);
        // None of the texts means -7, so finding it afterwards shows that the parser did not write
        // a value.
        double want = -7.0, got = -7.0;
        auto a = std::from_chars(s.data(), s.data() + s.size(), want, std::chars_format::general);
        auto b = FloatChars::PortableParse(s.data(), s.data() + s.size(), got);
        EXPECT_EQ(b.ec, a.ec) << '"' << s << '"';
        EXPECT_EQ(b.ptr - s.data(), a.ptr - s.data()) << '"' << s << '"';
        if (a.ec == std::errc() && !std::isnan(want)) {
            // Comparing bits tells -0 from 0, which == would treat as equal.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want)) << '"' << s << '"';
        }
        if (a.ec != std::errc()) {
            EXPECT_EQ(got, -7.0) << "a failed parse leaves the value alone: \"" << s << '"';
        }
    }
}

TEST(FloatCharsTest, EveryPrintedDoubleReadsBackTheSame)
{
    for (double d : SampleDoubles()) {
        char text[64];
        auto w = FloatChars::PortableScientific(text, text + sizeof text, d);
        ASSERT_EQ(w.ec, std::errc());
        double back = 0;
        auto r = FloatChars::PortableParse(text, w.ptr, back);
        ASSERT_EQ(r.ec, std::errc()) << std::string(text, w.ptr);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(d)) << std::string(text, w.ptr);
    }
}

}
}
