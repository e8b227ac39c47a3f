/*
 * Reads a country code and an English language name from a locale string, written either as
 * "pt_BR.UTF-8" or as a tag like "zh-Hant-TW". Each method cuts the string at its separators and
 * checks the piece it needs. When nothing fits, Country returns an empty string and Language
 * returns "Unknown".
 */
#include "platform/LocaleName.h"

namespace chainly {

namespace {

    bool IsAsciiAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
    bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

    bool IsTerritory(std::string_view part)
    {
        bool letters = part.size() == 2 && IsAsciiAlpha(part[0]) && IsAsciiAlpha(part[1]);
        bool digits = part.size() == 3 && IsAsciiDigit(part[0]) && IsAsciiDigit(part[1]) && IsAsciiDigit(part[2]);
        return letters || digits;
    }

    std::string Upper(std::string_view text)
    {
        std::string out(text);
        for (char& c : out) {
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        }
        return out;
    }

}

std::string LocaleName::Country(std::string_view locale)
{
    const std::size_t first = locale.find_first_of("_.@-");
    // The first separator decides the form: "en_US.UTF-8" has a hyphen too, but its '_' comes
    // first, so it is not read as a tag.
    if (first != std::string_view::npos && locale[first] == '-') {
        // A language tag: the region is the first two-letter or three-digit subtag after the
        // language, past a four-letter script such as "Hant".
        std::size_t at = first;
        // `at` stands on the hyphen before the subtag being tested. For "zh-Hant-TW" it is 2,
        // where "Hant" is passed over as a script, then 7, where "TW" is returned.
        while (at != std::string_view::npos) {
            std::size_t next = locale.find('-', at + 1);
            std::string_view part = locale.substr(at + 1, next == std::string_view::npos ? std::string_view::npos : next - at - 1);
            if (IsTerritory(part))
                return Upper(part);
            const bool script = part.size() == 4 && IsAsciiAlpha(part[0]) && IsAsciiAlpha(part[1]) && IsAsciiAlpha(part[2]) && IsAsciiAlpha(part[3]);
            // Stopping at any other subtag keeps extension keys from passing as regions:
            // "en-u-ca-buddhist" ends at "u" instead of giving "CA".
            if (!script)
                return {};
            at = next;
        }
        return {};
    }
    // Drop the modifier and the codeset; what is left is language[_territory].
    locale = locale.substr(0, locale.find('@'));
    // "de_DE.UTF-8@euro" is down to "de_DE" here, while "C.UTF-8" leaves "C", which has no '_' and
    // so no country.
    locale = locale.substr(0, locale.find('.'));
    auto sep = locale.find('_');
    if (sep == std::string_view::npos)
        return {};
    std::string_view territory = locale.substr(sep + 1);
    return IsTerritory(territory) ? Upper(territory) : std::string();
}

std::string LocaleName::Language(std::string_view locale)
{
    locale = locale.substr(0, locale.find_first_of("_.@-"));
    // A missing locale and the C library's default names count as English; "C.UTF-8" was already
    // cut to "C" above.
    if (locale.empty() || locale == "C" || locale == "POSIX")
        return "English";
    static const struct {
        std::string_view code, name;
    } NAMES[] { { "en", "English" }, { "ko", "Korean" }, { "ja", "Japanese" }, { "zh", "Chinese" }, { "de", "German" },
        { "fr", "French" }, { "es", "Spanish" }, { "it", "Italian" }, { "pt", "Portuguese" }, { "ru", "Russian" } };
    // The comparison is exact, so the code must be in lower case: "EN" ends up as "Unknown".
    for (const auto& entry : NAMES) {
        if (entry.code == locale)
            return std::string(entry.name);
    }
    return "Unknown";
}

}
