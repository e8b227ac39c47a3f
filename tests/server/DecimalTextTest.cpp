/*
 * Pins how numbers are written as text and which texts are accepted as numbers. Writing follows a
 * general format of 15 significant digits, and parsing refuses whatever is malformed or out of
 * range.
 */
#include "DecimalText.h"

#include <gtest/gtest.h>

#include <cmath>

namespace chainly {
namespace {

TEST(DecimalTextTest, DoublesUseTheGamesGeneralForm)
{
    // The exponent form starts at 1e15 and below 0.00001, with at least two exponent digits. 2 to
    // the power 100 shows the rounding to 15 digits, and NaN is written as 0.
    const std::pair<double, const char*> cases[] = {
        { 0, "0" },
        { 2048, "2048" },
        { 123456.5, "123456.5" },
        { 0.1, "0.1" },
        { -3.25, "-3.25" },
        { 999999999999999, "999999999999999" },
        { 1e15, "1E+15" },
        { 1.5e300, "1.5E+300" },
        { std::pow(2.0, 100), "1.26765060022823E+30" },
        { 0.00001, "0.00001" },
        { 0.000001, "1E-06" },
        { std::nan(""), "0" },
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(DecimalText::Double(value), text) << value;
}

TEST(DecimalTextTest, ParsingIsStrict)
{
    EXPECT_EQ(DecimalText::ParseInt("42", 0, 100), 42);
    EXPECT_EQ(DecimalText::ParseInt("-7", -10, 10), -7);
    // 101 is well formed but above the maximum of 100, and the last text overflows 64 bits.
    for (const char* bad : { "", " 1", "1 ", "+1", "1.0", "0x10", "101", "99999999999999999999" })
        EXPECT_FALSE(DecimalText::ParseInt(bad, 0, 100)) << bad;
    EXPECT_EQ(DecimalText::ParseCanonical("1995746314", 1, INT64_MAX), 1995746314);
    EXPECT_EQ(DecimalText::ParseCanonical("0", 0, 1), 0);
    // The minimum of -10 admits zero, so 00 and -0 are refused for their form, not their range.
    for (const char* bad : { "01995746314", "00", "-0", "+5", "5 ", "" })
        EXPECT_FALSE(DecimalText::ParseCanonical(bad, -10, INT64_MAX)) << bad;
    // One comma counts as a decimal point; a second one makes the text invalid.
    EXPECT_EQ(DecimalText::ParseDouble("12,5"), 12.5);
    EXPECT_EQ(DecimalText::ParseDouble("1E+15"), 1e15);
    for (const char* bad : { "", "inf", "nan", "0x1p3", " 1", "1e999", "1,2,3", "abc" })
        EXPECT_FALSE(DecimalText::ParseDouble(bad)) << bad;
}

}
}
