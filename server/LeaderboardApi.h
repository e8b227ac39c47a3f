#pragma once

#include "ApiContext.h"

namespace chainly {

class Router;

// The eleven boards. Score boards rank the best score ever (global, and local to the player's
// country), or the running season's summed score; block boards rank the best power reached,
// then the count of blocks of the highest tier. The hall of fame keeps the top three of every
// finished season, newest first.
class LeaderboardApi {
public:
    static constexpr int kHallOfFameSeasons = 20;
    static constexpr int kHallOfFameTop = 3;

    static void Register(Router& router);
};

}
