#pragma once

#include "rewards/DailyBonusRule.h"

#include <cstdint>

namespace chainly {

class GameData;

// The daily bonus over the player record: checks the state and writes the resets it asks for, and
// records a bonus taken.
class DailyBonusBook {
public:
    explicit DailyBonusBook(GameData& data)
        : m_data(data)
    {
    }

    // The state at `now`; a broken run is reset in the record before this returns.
    DailyBonusRule::Check Check(std::int64_t now);
    // The run so far; a damaged negative count reads as a new run.
    int Count() const;
    // A bonus was taken at `now`: the next one a day later, one more day in the run.
    void Take(std::int64_t now);

private:
    GameData& m_data;
};

}
