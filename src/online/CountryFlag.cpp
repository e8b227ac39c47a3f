/*
 * Draws a country's flag as SVG text from a small table of shapes and wraps it as a picture. Of
 * brings the code into lookup form with Key, lets Svg find the table row and paint its layout, and
 * passes the bytes on under a name made from the same key. An unknown or blank code gives no
 * picture, and BadgeText supplies the short text to show instead. The table is the only state and
 * is not changed once built.
 */
#include "online/CountryFlag.h"

#include <cctype>
#include <cstdint>
#include <vector>

namespace chainly {

namespace {

    enum class Layout { Horizontal, Vertical, Disc, Cross, Swiss };

    // A flag as the few shapes it is made of: equal stripes (top to bottom or left to right), or a field
    // with a centred disc, a Nordic cross (with an optional inner cross) or a square cross.
    struct FlagShape {
        // Lower case, because Svg compares it with the key exactly as it stands.
        const char* code;
        Layout layout;
        // Stripes are listed in drawing order. For the other layouts the field comes first, then
        // the disc or cross, then the optional inner cross, so those rows need at least two
        // colours.
        std::vector<const char*> colors;
    };

    const std::vector<FlagShape>& Shapes()
    {
        // Built on the first call and kept until the program ends, so Svg can hold a pointer to a
        // row.
        static const std::vector<FlagShape> shapes {
            { "fr", Layout::Vertical, { "#0055a4", "#ffffff", "#ef4135" } },
            { "it", Layout::Vertical, { "#009246", "#ffffff", "#ce2b37" } },
            { "ie", Layout::Vertical, { "#169b62", "#ffffff", "#ff883e" } },
            { "be", Layout::Vertical, { "#000000", "#fdda24", "#ef3340" } },
            { "ng", Layout::Vertical, { "#008751", "#ffffff", "#008751" } },
            { "de", Layout::Horizontal, { "#000000", "#dd0000", "#ffce00" } },
            { "nl", Layout::Horizontal, { "#ae1c28", "#ffffff", "#21468b" } },
            { "ru", Layout::Horizontal, { "#ffffff", "#0039a6", "#d52b1e" } },
            { "at", Layout::Horizontal, { "#ed2939", "#ffffff", "#ed2939" } },
            { "hu", Layout::Horizontal, { "#ce2939", "#ffffff", "#477050" } },
            { "ee", Layout::Horizontal, { "#0072ce", "#000000", "#ffffff" } },
            { "lt", Layout::Horizontal, { "#fdb913", "#006a44", "#c1272d" } },
            { "bg", Layout::Horizontal, { "#ffffff", "#00966e", "#d62612" } },
            { "pl", Layout::Horizontal, { "#ffffff", "#dc143c" } },
            { "ua", Layout::Horizontal, { "#0057b7", "#ffd700" } },
            { "id", Layout::Horizontal, { "#ce1126", "#ffffff" } },
            { "mc", Layout::Horizontal, { "#ce1126", "#ffffff" } },
            { "jp", Layout::Disc, { "#ffffff", "#bc002d" } },
            { "bd", Layout::Disc, { "#006a4e", "#f42a41" } },
            { "se", Layout::Cross, { "#006aa7", "#fecc00" } },
            { "fi", Layout::Cross, { "#ffffff", "#002f6c" } },
            { "dk", Layout::Cross, { "#c8102e", "#ffffff" } },
            { "no", Layout::Cross, { "#ba0c2f", "#ffffff", "#00205b" } },
            { "ch", Layout::Swiss, { "#da291c", "#ffffff" } },
        };
        return shapes;
    }

    std::string SvgRect(int x, int y, int w, int h, const char* color)
    {
        return "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" + std::to_string(w) + "\" height=\""
            + std::to_string(h) + "\" fill=\"" + color + "\"/>";
    }

    // Only the ends are trimmed. For a blank code first runs up to last, and the result is empty.
    std::string Trimmed(std::string_view code)
    {
        std::size_t first = 0;
        std::size_t last = code.size();
        while (first < last && std::isspace(static_cast<unsigned char>(code[first])))
            ++first;
        while (last > first && std::isspace(static_cast<unsigned char>(code[last - 1])))
            --last;
        return std::string(code.substr(first, last - first));
    }

    // Drawn on a 36 x 24 grid; the picture is shown at WIDTH x HEIGHT.
    constexpr int W = 36;
    // 36 x 24 has the same 3:2 ratio as WIDTH x HEIGHT, so the flag is scaled without distortion.
    constexpr int H = 24;

}

std::string CountryFlag::Key(std::string_view countryCode)
{
    std::string key = Trimmed(countryCode);
    for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

std::string CountryFlag::BadgeText(std::string_view countryCode)
{
    std::string text;
    // Digits count too and other characters are skipped: " u-s1a" gives "US1".
    for (char c : Trimmed(countryCode))
        if (std::isalnum(static_cast<unsigned char>(c)) && text.size() < 3)
            text += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Expects a key already in the form Key returns: "fr" is found, "FR" is not.
std::string CountryFlag::Svg(std::string_view key)
{
    const FlagShape* shape = nullptr;
    for (const FlagShape& s : Shapes())
        if (key == s.code)
            shape = &s;
    if (!shape)
        return {};
    std::string body;
    const auto& colors = shape->colors;
    const int n = static_cast<int>(colors.size());
    switch (shape->layout) {
    case Layout::Horizontal:
        // Each height is the difference between two rounded edges, so the stripes meet without a
        // gap and end exactly at H. Three stripes start at 0, 8 and 16, two at 0 and 12.
        for (int i = 0; i < n; ++i)
            body += SvgRect(0, H * i / n, W, H * (i + 1) / n - H * i / n, colors[static_cast<std::size_t>(i)]);
        break;
    case Layout::Vertical:
        // The same edge calculation across the width: three stripes start at 0, 12 and 24.
        for (int i = 0; i < n; ++i)
            body += SvgRect(W * i / n, 0, W * (i + 1) / n - W * i / n, H, colors[static_cast<std::size_t>(i)]);
        break;
    case Layout::Disc: {
        // SVG paints in document order, so the field has to come before the shape that lies on it.
        body += SvgRect(0, 0, W, H, colors[0]);
        // Bangladesh's disc sits a little toward the hoist; Japan's in the middle.
        const int cx = key == "bd" ? 16 : 18;
        // The disc reaches from 5 to 19 of the 24 units in height, centred at 12.
        body += "<circle cx=\"" + std::to_string(cx) + "\" cy=\"12\" r=\"7\" fill=\"" + colors[1] + "\"/>";
        break;
    }
    case Layout::Cross:
        body += SvgRect(0, 0, W, H, colors[0]);
        // The upright covers 10 to 16, left of the middle at 18, while the crossbar covers 9 to 15
        // around the middle at 12.
        body += SvgRect(10, 0, 6, H, colors[1]) + SvgRect(0, 9, W, 6, colors[1]);
        // The inner cross is one unit narrower on each side, 11 to 15 inside 10 to 16, which
        // leaves a border of the second colour.
        if (n > 2)
            body += SvgRect(11, 0, 4, H, colors[2]) + SvgRect(0, 10, W, 4, colors[2]);
        break;
    case Layout::Swiss:
        body += SvgRect(0, 0, W, H, colors[0]);
        // Two bars of 14 by 6, both centred on (18, 12), make a cross with equal arms that stops
        // short of the edges.
        body += SvgRect(15, 5, 6, 14, colors[1]) + SvgRect(11, 9, 14, 6, colors[1]);
        break;
    }
    // The picture is 96 x 64, twice the shown size, and the viewBox scales the 36 x 24 grid up to
    // it.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(static_cast<int>(WIDTH * 2)) + "\" height=\""
        + std::to_string(static_cast<int>(HEIGHT * 2)) + "\" viewBox=\"0 0 " + std::to_string(W) + " " + std::to_string(H) + "\">" + body
        + "</svg>";
}

std::optional<Picture> CountryFlag::Of(std::string_view countryCode)
{
    const std::string key = Key(countryCode);
    if (key.empty())
        return std::nullopt;
    std::string svg = Svg(key);
    if (svg.empty())
        return std::nullopt;
    // " FR " and "fr" both give the name "Flags/fr". The bytes are the SVG text without a
    // terminating null.
    return Picture::FromBytes("Flags/" + key, std::vector<std::uint8_t>(svg.begin(), svg.end()));
}

}
