#pragma once

#include "ui/ColorList.h"
#include "ui/PopupCommon.h"

#include <functional>

namespace chainly {

// The contract of the game-over popup, a popup of a higher layer: PopupController calls SetData with
// the opener's values and fills the fields below before the popup starts.
class PopupGameOverBase : public PopupCommon {
public:
    using PopupCommon::PopupCommon;

    virtual void SetData(int power, const ColorList& colors) = 0;

    std::function<void(int)> actionGetFreeCoin;
    std::function<void()> actionReplay;
    std::function<void()> actionContinue;
    std::function<void()> actionGoHome;
};

}
