#include "engine/CharClass.h"

#include <algorithm>
#include <iterator>

namespace chainly {

namespace {

struct Range {
    char32_t first;
    char32_t last;
};

// Sorted and disjoint, so a binary search finds the range.
template <std::size_t N>
bool InRanges(const Range (&ranges)[N], char32_t code)
{
    auto it = std::upper_bound(std::begin(ranges), std::end(ranges), code, [](char32_t c, const Range& r) { return c < r.first; });
    return it != std::begin(ranges) && code <= std::prev(it)->last;
}

// East Asian Width "wide" and "full-width" blocks, less the combining marks inside them.
constexpr Range WIDE[] = {
    { 0x1100, 0x115F },   // Hangul leading consonants
    { 0x2E80, 0x3029 },   // CJK radicals, ideographic punctuation
    { 0x3030, 0x303E },
    { 0x3041, 0x3096 },   // hiragana
    { 0x309B, 0x33FF },   // kana, bopomofo, Hangul compatibility jamo, enclosed CJK
    { 0x3400, 0x4DBF },   // CJK extension A
    { 0x4E00, 0x9FFF },   // CJK unified ideographs
    { 0xA960, 0xA97F },   // Hangul leading consonants, extended
    { 0xAC00, 0xD7A3 },   // Hangul syllables
    { 0xF900, 0xFAFF },   // CJK compatibility ideographs
    { 0xFE30, 0xFE4F },   // CJK compatibility forms
    { 0xFF00, 0xFF60 },   // full-width forms
    { 0xFFE0, 0xFFE6 },
    { 0x20000, 0x3FFFD }, // CJK extensions B and on
};

constexpr Range JOINING[] = {
    { 0x0300, 0x036F }, // combining diacritics
    { 0x1160, 0x11FF }, // Hangul vowels and final consonants
    { 0x1AB0, 0x1AFF },
    { 0x1DC0, 0x1DFF },
    { 0x200D, 0x200D }, // zero-width joiner
    { 0x20D0, 0x20FF },
    { 0x302A, 0x302F }, // ideographic tone marks
    { 0x3099, 0x309A }, // kana voicing marks
    { 0xD7B0, 0xD7FF }, // Hangul vowels and final consonants, extended
    { 0xFE00, 0xFE0F }, // variation selectors
    { 0xFE20, 0xFE2F },
};

constexpr Range CLOSING[] = {
    { 0x0021, 0x0021 }, // !
    { 0x0029, 0x0029 }, // )
    { 0x002C, 0x002C }, // ,
    { 0x002E, 0x002E }, // .
    { 0x003A, 0x003B }, // : ;
    { 0x003F, 0x003F }, // ?
    { 0x005D, 0x005D }, // ]
    { 0x007D, 0x007D }, // }
    { 0x00BB, 0x00BB }, // »
    { 0x2019, 0x2019 }, // ’
    { 0x201D, 0x201D }, // ”
    { 0x2026, 0x2026 }, // …
    { 0x203A, 0x203A }, // ›
    { 0x3001, 0x3002 }, // 、 。
    { 0x3009, 0x3009 }, // 〉
    { 0x300B, 0x300B }, // 》
    { 0x300D, 0x300D }, // 」
    { 0x300F, 0x300F }, // 』
    { 0x3011, 0x3011 }, // 】
    { 0x3015, 0x3015 }, // 〕
    { 0x3017, 0x3017 },
    { 0x3019, 0x3019 },
    { 0x301B, 0x301B },
    { 0xFF01, 0xFF01 }, // ！
    { 0xFF09, 0xFF09 }, // ）
    { 0xFF0C, 0xFF0C }, // ，
    { 0xFF0E, 0xFF0E }, // ．
    { 0xFF1A, 0xFF1B }, // ： ；
    { 0xFF1F, 0xFF1F }, // ？
    { 0xFF3D, 0xFF3D }, // ］
    { 0xFF5D, 0xFF5D }, // ｝
};

constexpr Range OPENING[] = {
    { 0x0028, 0x0028 }, // (
    { 0x005B, 0x005B }, // [
    { 0x007B, 0x007B }, // {
    { 0x00AB, 0x00AB }, // «
    { 0x2018, 0x2018 }, // ‘
    { 0x201C, 0x201C }, // “
    { 0x2039, 0x2039 }, // ‹
    { 0x3008, 0x3008 }, // 〈
    { 0x300A, 0x300A }, // 《
    { 0x300C, 0x300C }, // 「
    { 0x300E, 0x300E }, // 『
    { 0x3010, 0x3010 }, // 【
    { 0x3014, 0x3014 }, // 〔
    { 0x3016, 0x3016 },
    { 0x3018, 0x3018 },
    { 0x301A, 0x301A },
    { 0xFF08, 0xFF08 }, // （
    { 0xFF3B, 0xFF3B }, // ［
    { 0xFF5B, 0xFF5B }, // ｛
};

}

bool CharClass::IsWide(char32_t code)
{
    return InRanges(WIDE, code);
}

bool CharClass::JoinsPrevious(char32_t code)
{
    return InRanges(JOINING, code);
}

bool CharClass::IsClosing(char32_t code)
{
    return InRanges(CLOSING, code);
}

bool CharClass::IsOpening(char32_t code)
{
    return InRanges(OPENING, code);
}

}
