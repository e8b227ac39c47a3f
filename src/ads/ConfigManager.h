#pragma once

#include "engine/Signal.h"

#include <nlohmann/json.hpp>

namespace chainly {

// The few values the game server can change without an update. Several answers carry a "config"
// object; each one replaces every value (a key left out becomes 0 or false). In memory only: until the
// first answer of a run, the defaults hold.
class ConfigManager {
public:
    int LIMIT_DRAG { 0 };
    bool COUPONPANEL_ENABLED { false };
    bool MAILBOX_ENABLED { false };
    // Seconds of play between two timed coin breaks.
    int ADS_LAUNCH_TIME { 180 };
    // The season label of the season leaderboard: a quarter name when 0 or more, then the year.
    int QUARTER_INDEX { -1 };
    int YEAR { 0 };

    // Each value is sent as a text of decimal digits; one that is absent or does not read as a 32-bit
    // integer counts as 0. A bool is true only for exactly 1.
    void Apply(const nlohmann::json& config);
    // The coupon panel opens once the player has dragged more chains than the server's limit.
    bool AllowsCouponPanel(int totalDragCount) const { return COUPONPANEL_ENABLED && LIMIT_DRAG < totalDragCount; }

    // After every Apply. Those who only read the values may still listen.
    mutable Signal<> changed;

    static int ReadNumber(const nlohmann::json& config, const char* key);
};

}
