#pragma once

#include <string>
#include <string_view>

namespace chainly {

// Country and language of a locale, written either as POSIX names it ("ko_KR.UTF-8") or as
// a browser does ("ko-KR", "zh-Hant-TW").
class LocaleName {
public:
    // "ko_KR.UTF-8" and "ko-KR" -> "KR"; "C", "POSIX", "en" -> "". Territories are two letters or
    // a UN M.49 region number such as 419.
    static std::string Country(std::string_view locale);
    // "ko_KR.UTF-8" and "ko-KR" give "Korean"; "C" and "POSIX" give "English"; "Unknown" otherwise.
    static std::string Language(std::string_view locale);
};

}
