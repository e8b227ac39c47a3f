#pragma once

#include "ui/ColorList.h"
#include "ui/PopupCommon.h"

#include <functional>

namespace chainly {

// The contract of the start-again popup with its start-number offer, a popup of a higher layer: PopupController calls SetData with
// the opener's values before the popup starts.
class PopupReplayBase : public PopupCommon {
public:
    using PopupCommon::PopupCommon;

    virtual void SetData(const ColorList& blockColor, std::function<void(int)> actionGetFreeCoin, std::function<void(int, int)> actionGetStartPower) = 0;
};

}
