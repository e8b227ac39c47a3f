#pragma once

#include <string>

namespace chainly {

// The short labels of the game's huge numbers, culture-invariant ("," groups thousands, "." is the
// decimal point). Blocks, scores and the leaderboards all show numbers through these.
class ShortNumber {
public:
    // Label of a block number (callers pass 2^power): "2", "1024", "2K", "65K", "1a", "bp"...
    static std::string ShowDoubleInShortString(double iValue);
    // Label of a score: whole with separators below ten million, then four to seven leading digits.
    static std::string ShowDoubleInShortScore(double iValue);
    // The suffix of a magnitude tier 1..99 ("K", "M", "B", "T", "a".."z", "aa".."az", "ba".."by", "ca".."cr").
    static std::string TierSuffix(int tier);
};

}
