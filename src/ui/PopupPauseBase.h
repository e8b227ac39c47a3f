#pragma once

#include "ui/PopupCommon.h"

#include <functional>

namespace chainly {

// The contract of the pause menu, a popup of a higher layer: PopupController fills the fields
// below before the popup starts.
class PopupPauseBase : public PopupCommon {
public:
    using PopupCommon::PopupCommon;

    std::function<void()> actionReplay;
    std::function<void()> actionGoHome;
};

}
