/*
 * Turns the Clock seam's Unix seconds into game time: 1420070460 becomes 60.
 */
#include "data/GameClock.h"

#include "platform/Clock.h"

namespace chainly {

std::int64_t GameClock::NowTime() { return Clock::Get().UnixSeconds() - EPOCH_2015; }

}
