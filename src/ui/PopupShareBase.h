#pragma once

#include "ui/ColorList.h"
#include "ui/PopupCommon.h"

namespace chainly {

// The contract of the share popup, a popup of a higher layer: PopupController calls SetData with
// the opener's values before the popup starts.
class PopupShareBase : public PopupCommon {
public:
    using PopupCommon::PopupCommon;

    virtual void SetData(int bestPower, const ColorList& blockColors) = 0;
};

}
