#pragma once

namespace chainly {

// What layout needs to know about a code point beyond its bytes: how wide it sets and where a line may
// break around it. Covers the scripts the game is worded in (Latin, Hangul) and the CJK blocks near them.
struct CharClass {
    // Hangul, CJK ideographs, kana, full-width forms: about one em wide in any font.
    static bool IsWide(char32_t code);
    // Combining marks and the vowel and final jamo of a decomposed syllable: they set on the code point
    // before them, take no width of their own and never start a line.
    static bool JoinsPrevious(char32_t code);
    // Closing brackets and punctuation that belongs to the word before it: never first on a line.
    static bool IsClosing(char32_t code);
    // Opening brackets and quotes: never last on a line.
    static bool IsOpening(char32_t code);
};

}
