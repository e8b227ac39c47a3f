#pragma once

#include "ui/ColorList.h"
#include "ui/PopupCommon.h"

#include <functional>

namespace chainly {

// The contract of the new-best-block popup, a popup of a higher layer: PopupController calls SetData with
// the opener's values before the popup starts.
class PopupHighBlockBase : public PopupCommon {
public:
    using PopupCommon::PopupCommon;

    virtual void SetData(int power, const ColorList& color, std::function<void(int)> actionGetReward) = 0;
};

}
