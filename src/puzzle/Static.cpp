/*
 * Passes each call straight on to ShortNumber or GameClock and keeps no state, so label and clock
 * behaviour is changed there.
 */
#include "puzzle/Static.h"

#include "data/GameClock.h"
#include "data/ShortNumber.h"

namespace chainly {

std::string Static::TierSuffix(int tier) { return ShortNumber::TierSuffix(tier); }

std::string Static::ShowDoubleInShortString(double iValue) { return ShortNumber::ShowDoubleInShortString(iValue); }

std::string Static::ShowDoubleInShortScore(double iValue) { return ShortNumber::ShowDoubleInShortScore(iValue); }

std::int64_t Static::NowTime()
{
    return GameClock::NowTime();
}

}
