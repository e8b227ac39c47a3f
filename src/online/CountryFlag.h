#pragma once

#include "engine/Picture.h"

#include <optional>
#include <string>
#include <string_view>

namespace chainly {

// The small flags of the leaderboard rows, drawn by the game itself: a handful of countries whose flags
// are plain stripes, a disc or a cross, each made as a little SVG of our own under "Flags/{code}".
// Every other country shows its code in a badge instead.
class CountryFlag {
public:
    static constexpr float WIDTH { 48.0f };
    static constexpr float HEIGHT { 32.0f };

    // The code as a flag is looked up: trimmed, lower case; empty when nothing is left.
    static std::string Key(std::string_view countryCode);
    // The badge text for a country without a flag: the trimmed code in capitals, at most three letters.
    static std::string BadgeText(std::string_view countryCode);
    // The picture "Flags/{code}", when the game draws that flag.
    static std::optional<Picture> Of(std::string_view countryCode);
    // The SVG text itself; empty for a country without a drawn flag.
    static std::string Svg(std::string_view key);
};

}
