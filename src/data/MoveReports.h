#pragma once

#include <functional>

namespace chainly {

// The fire-and-forget server reports a move makes, apart from the record's values so the board can
// run without a network: the game hands it the sync, headless runs a counting double.
class MoveReports {
public:
    virtual ~MoveReports() = default;

    // The end-of-move upload of the stored board (throttled by the network side).
    virtual void SetUserDataEndBlockLateUpdate(std::function<void(int)> returnValue) = 0;
    // The season gain of one merge; the callback refreshes the season strip.
    virtual void SetLeaderboardSeasonLateUpdate(double getScore, std::function<void(int)> returnValue) = 0;
};

}
