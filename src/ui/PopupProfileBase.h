#pragma once

#include "ui/ColorList.h"
#include "ui/PopupCommon.h"

#include <functional>

namespace chainly {

// The contract of the profile, a popup of a higher layer: PopupController calls SetData with
// the opener's values before the popup starts.
class PopupProfileBase : public PopupCommon {
public:
    using PopupCommon::PopupCommon;

    virtual void SetData(const ColorList& blockColor, std::function<void()> actionLogin) = 0;
};

}
