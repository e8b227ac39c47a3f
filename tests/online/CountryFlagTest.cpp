/*
 * Checks how CountryFlag turns a country code into a drawn flag or a short text badge, and what
 * the drawings consist of. One test puts a table of codes, some padded or malformed, through Of
 * and BadgeText; the other reads the SVG text of each listed flag. The two share no state.
 */
#include "online/CountryFlag.h"

#include <gtest/gtest.h>

#include <string>

namespace chainly {

namespace {

    TEST(CountryFlag, DrawnFlagsAreFoundByTheTrimmedLowerCaseCode)
    {
        // Lookup and badge clean the code differently. The lookup trims and lowers it, so "../de"
        // finds no flag; the badge drops other characters and raises the rest, so the same code
        // shows DE.
        const struct {
            const char* code;
            const char* key; // nullptr: no flag drawn
            const char* badge;
        } cases[] = {
            { "DE", "Flags/de", "DE" },
            { " fr ", "Flags/fr", "FR" },
            { "Jp", "Flags/jp", "JP" },
            { "US", nullptr, "US" },
            { "", nullptr, "" },
            { "   ", nullptr, "" },
            // Whatever a server sends, the badge holds at most three letters or digits.
            { "<svg>", nullptr, "SVG" },
            { "../de", nullptr, "DE" },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.code);
            const auto flag = CountryFlag::Of(c.code);
            ASSERT_EQ(flag.has_value(), c.key != nullptr);
            if (flag) {
                EXPECT_EQ(flag->key, c.key);
                ASSERT_NE(flag->encoded, nullptr);
            }
            EXPECT_EQ(CountryFlag::BadgeText(c.code), c.badge);
        }
    }

    TEST(CountryFlag, EveryFlagIsAPlainSvgOfRectanglesAndDiscs)
    {
        for (const char* code : { "fr", "it", "ie", "be", "ng", "de", "nl", "ru", "at", "hu", "ee", "lt", "bg", "pl", "ua", "id", "mc", "jp",
                 "bd", "se", "fi", "dk", "no", "ch" }) {
            SCOPED_TRACE(code);
            const std::string svg = CountryFlag::Svg(code);
            ASSERT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
            EXPECT_NE(svg.find("viewBox=\"0 0 36 24\""), std::string::npos);
            // The field covers the whole picture, so no transparent corner shows on a row.
            EXPECT_TRUE(svg.find("<rect x=\"0\" y=\"0\" width=\"36\"") != std::string::npos
                || svg.find("<rect x=\"0\" y=\"0\" width=\"12\" height=\"24\"") != std::string::npos);
            // Removes the permitted tag openings from a copy. A '<' that remains belongs to some
            // other element, such as a path or a text, and fails the check.
            std::string rest = svg;
            for (const char* allowed : { "<rect ", "<circle ", "<svg ", "</svg>" }) {
                for (std::size_t at = rest.find(allowed); at != std::string::npos; at = rest.find(allowed))
                    rest.erase(at, std::string(allowed).size());
            }
            EXPECT_EQ(rest.find('<'), std::string::npos) << svg;
        }
    }

}

}
