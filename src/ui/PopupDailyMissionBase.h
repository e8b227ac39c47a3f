#pragma once

#include "ui/PopupCommon.h"

#include <functional>

namespace chainly {

// The contract of the daily missions, a popup of a higher layer: PopupController calls SetData with
// the opener's values and fills the fields below before the popup starts.
class PopupDailyMissionBase : public PopupCommon {
public:
    using PopupCommon::PopupCommon;

    virtual void SetData() = 0;

    std::function<void()> actionGetReward;
};

}
