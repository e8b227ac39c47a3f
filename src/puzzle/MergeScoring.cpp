/*
 * Holds the scoring rules as functions of their arguments alone, so they can be called in any
 * order and give the same answer without a board.
 */
#include "puzzle/MergeScoring.h"

#include "data/GameData.h"
#include "puzzle/BoardGeometry.h"

#include <algorithm>
#include <cmath>

namespace chainly {

double MergeScoring::ScoreGain(int power)
{
    return std::ldexp(1.0, power);
}

int MergeScoring::NumberTier(int power)
{
    // The record's number type is this tier less one, and has none below tier 1.
    return GameData::NumberType(power).value_or(-1) + 1;
}

std::optional<int> MergeScoring::NumberType(int power)
{
    return GameData::NumberType(power);
}

int MergeScoring::ComboLevel(int chainLength)
{
    if (chainLength < COMBO_MIN_LENGTH)
        return 0;
    // Six blocks give level 1, nine give 4, and ten or more stay at 5.
    return std::min(chainLength - 5, COMBO_MAX_LEVEL);
}

std::optional<int> MergeScoring::CheerImage(int chainLength)
{
    int level = ComboLevel(chainLength);
    if (level == 0)
        return std::nullopt;
    return level - 1;
}

MergeScoring::AfterMerge MergeScoring::AfterMergeChoice(int endPower, int currentBestPower, int bestPower)
{
    // Tested first because bestPower is already raised: a 12 made over a best of 11 also equals
    // the new best and would otherwise count as DoubleSameBest.
    if (endPower > currentBestPower)
        return AfterMerge::NewBest;
    if (bestPower < 10)
        return AfterMerge::Plain;
    if (bestPower == endPower + 1)
        return AfterMerge::DoubleBelowBest;
    if (endPower < BoardGeometry::maxPower && endPower == bestPower)
        return AfterMerge::DoubleSameBest;
    return AfterMerge::Otherwise;
}

}
