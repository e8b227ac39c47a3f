#pragma once

#include "ui/PopupCommon.h"

namespace chainly {

// The contract of the reward popup, a popup of a higher layer: PopupController calls SetData with
// the opener's values before the popup starts.
class PopupGetRewardBase : public PopupCommon {
public:
    using PopupCommon::PopupCommon;

    virtual void SetData(int rewardCount) = 0;
};

}
