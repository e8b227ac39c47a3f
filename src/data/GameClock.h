#pragma once

#include <cstdint>

namespace chainly {

// The clock of every stored time and server throttle: whole seconds since 2015-01-01 00:00:00
// UTC, read through the Clock seam. Static::NowTime is the game's name for it; the record and
// the network layer, which sit below the game, read it here.
class GameClock {
public:
    static constexpr std::int64_t EPOCH_2015 { 1420070400 };
    static std::int64_t NowTime();
};

}
