/*
 * Checks the country code and English language name taken from POSIX locale names (ko_KR.UTF-8)
 * and language tags (ko-KR). Without a country the answer is empty; without a language it is
 * English, and an unlisted language code gives Unknown.
 */
#include "platform/LocaleName.h"

#include <gtest/gtest.h>

namespace chainly {

TEST(LocaleName, CountryFromPosixNamesAndLanguageTags)
{
    struct Case {
        const char* locale;
        const char* country;
    };
    // A country is two letters, returned in upper case, or three digits, so USA and U1 give
    // nothing. A script is stepped over (zh-Hant-TW gives TW), but a region after the variant 1996
    // is not taken.
    const Case cases[] = {
        { "ko_KR.UTF-8", "KR" },
        { "en_US", "US" },
        { "de_DE@euro", "DE" },
        { "de_DE.ISO-8859-15@euro", "DE" },
        { "pt_br.utf8", "BR" },
        { "es_419.UTF-8", "419" },
        { "sr_RS@latin", "RS" },
        { "C", "" },
        { "C.UTF-8", "" },
        { "POSIX", "" },
        { "en", "" },
        { "en_", "" },
        { "en_USA", "" },
        { "en_U1", "" },
        { "", "" },
        { "ko-KR", "KR" },
        { "en-us", "US" },
        { "es-419", "419" },
        { "zh-Hant-TW", "TW" },
        { "fr", "" },
        { "en-Latn", "" },
        { "de-1996-DE", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocaleName::Country(c.locale), c.country) << c.locale;
}

TEST(LocaleName, LanguageFromPosixNamesAndLanguageTags)
{
    struct Case {
        const char* locale;
        const char* language;
    };
    // kor gives Unknown although ko is Korean: the whole code has to match, not its beginning.
    const Case cases[] = {
        { "ko_KR.UTF-8", "Korean" },
        { "ko", "Korean" },
        { "en_GB.UTF-8", "English" },
        { "C", "English" },
        { "POSIX", "English" },
        { "C.UTF-8", "English" },
        { "", "English" },
        { "de_DE@euro", "German" },
        { "tlh_KL", "Unknown" },
        { "kor_KR", "Unknown" },
        { "ko-KR", "Korean" },
        { "zh-Hant-TW", "Chinese" },
        { "en", "English" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocaleName::Language(c.locale), c.language) << c.locale;
}

}
