#pragma once

#include "data/GameClock.h"
#include "data/NumberFormat.h"
#include "platform/Random.h"

#include <cstdint>
#include <string>
#include <vector>

namespace chainly {

// Short labels for the huge numbers of the board, the game's clock and a list shuffle.
// Every text is culture-invariant: "," groups thousands, "." is the decimal point.
class Static {
public:
    // Label of a block number (callers pass 2^power): "2", "1024", "2K", "65K", "1a", "bp"...
    static std::string ShowDoubleInShortString(double iValue);
    // Label of a score: whole with separators below ten million, then four to seven leading digits.
    static std::string ShowDoubleInShortScore(double iValue);

    // Whole seconds since 2015-01-01 00:00:00 UTC, the clock of every stored time.
    static std::int64_t NowTime();

    // A new list with the elements in random order; the input is emptied.
    template <class T>
    static std::vector<T> ShuffleList(std::vector<T>& inputList)
    {
        std::vector<T> result;
        result.reserve(inputList.size());
        while (!inputList.empty()) {
            int index = Random::Get().Range(0, static_cast<int>(inputList.size()));
            result.push_back(std::move(inputList[static_cast<std::size_t>(index)]));
            inputList.erase(inputList.begin() + index);
        }
        return result;
    }

    // "{0:N0}": rounded to a whole number (halves away from zero) with thousands separators.
    static std::string FormatN0(double value) { return NumberFormat::FormatN0(value); }
    static std::string FormatN0(std::int64_t value) { return NumberFormat::FormatN0(value); }
    // "+{0:N0}", the form of rewards.
    static std::string FormatPlusN0(std::int64_t value) { return "+" + FormatN0(value); }

    // The suffix of a magnitude tier 1..99 ("K", "M", "B", "T", "a".."z", "aa".."az", "ba".."by", "ca".."cr").
    static std::string TierSuffix(int tier);

    static constexpr std::int64_t EPOCH_2015 { GameClock::EPOCH_2015 };
};

}
