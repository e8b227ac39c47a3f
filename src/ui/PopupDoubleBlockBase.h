#pragma once

#include "ui/ColorList.h"
#include "ui/PopupCommon.h"

#include <functional>

namespace chainly {

// The contract of the double-block offer, a popup of a higher layer: PopupController calls SetData with the
// opener's values before the popup starts; the popup keeps the close action itself.
class PopupDoubleBlockBase : public PopupCommon {
public:
    using PopupCommon::PopupCommon;

    virtual void SetData(bool isSameHigh, int power, const ColorList& color, std::function<void()> actionGetDouble,
        std::function<void(int)> actionGetFreeCoin, std::function<void()> actionClose) = 0;
};

}
