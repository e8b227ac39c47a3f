#pragma once

#include "ui/PopupCommon.h"

#include <functional>

namespace chainly {

// The contract of the settings, a popup of a higher layer: PopupController fills the fields
// below before the popup starts.
class PopupSettingBase : public PopupCommon {
public:
    using PopupCommon::PopupCommon;

    std::function<void()> actionGetCouponCoin;
};

}
