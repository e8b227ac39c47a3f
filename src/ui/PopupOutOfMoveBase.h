#pragma once

#include "ui/PopupCommon.h"

#include <functional>

namespace chainly {

// The contract of the out-of-move offer (hammer, switch or no thanks), a popup of a higher layer: PopupController calls SetData with
// the opener's values before the popup starts.
class PopupOutOfMoveBase : public PopupCommon {
public:
    using PopupCommon::PopupCommon;

    virtual void SetData(std::function<void(int)> actionGetFreeCoin, std::function<void()> actionHammer, std::function<void()> actionSwitch, std::function<void()> actionNoThanks) = 0;
};

}
