#pragma once

#include <array>
#include <optional>

namespace chainly {

// The pure side of a merge's scoring: the gain, the number tier, the combo reward, the records and
// the best-number covers.
class MergeScoring {
public:
    static constexpr int COMBO_MIN_LENGTH { 6 };
    static constexpr int COMBO_MAX_LEVEL { 5 };
    static constexpr int COVER_MIN_BEST_POWER { 9 };

    // 2^p, the score a merged block of power p adds.
    static double ScoreGain(int power);

    // Thousands groups of 2^p: floor(p × log10(2) / 3); 2^10..2^19 are tier 1, 2^20..2^29 tier 2.
    static int NumberTier(int power);
    // The number-log type counted for a power: tier − 1, none below tier 1 (powers under 10).
    static std::optional<int> NumberType(int power);

    // Combo level of a chain of n blocks: 0 (none) below 6, else min(n − 5, 5). It is also the coin
    // amount, and level L shows cheer image L − 1.
    static int ComboLevel(int chainLength);
    static int ComboCoins(int chainLength) { return ComboLevel(chainLength); }
    static std::optional<int> CheerImage(int chainLength);
    // The merged block shows "Combo x{0}" from six blocks on.
    static bool ShowsComboLabel(int chainLength) { return chainLength >= COMBO_MIN_LENGTH; }


    static bool IsNewBestScore(double bestScore, double currentScore) { return bestScore < currentScore; }
    static bool IsNewBestPower(int bestPower, int endPower) { return bestPower < endPower; }

    // Covers are set by a merge or a restore only once the best power is 9 or more.
    static bool CoversApply(int bestPower) { return bestPower >= COVER_MIN_BEST_POWER; }
    static bool HasBestCover(int power, int bestPower) { return power >= bestPower; }

    // Which branch of the after-merge step runs, for a merge of power p.
    enum class AfterMerge {
        NewBest,         // p beat the best before the merge (explosion and high block from 9 on)
        Plain,           // no popup: best still below 10
        DoubleBelowBest, // p is one below the best: double-block popup, isSameHigh false
        DoubleSameBest,  // p equals the best below the cap: double-block popup, isSameHigh true
        Otherwise,       // explosion only when the block is at the cap
    };
    // currentBestPower: the best at the release; bestPower: the best after the merge step.
    static AfterMerge AfterMergeChoice(int endPower, int currentBestPower, int bestPower);
};

}
