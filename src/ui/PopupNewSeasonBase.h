#pragma once

#include "ui/PopupCommon.h"

namespace chainly {

// The contract of the new-season notice, a popup of a higher layer: PopupController calls SetData with
// the opener's values before the popup starts.
class PopupNewSeasonBase : public PopupCommon {
public:
    using PopupCommon::PopupCommon;

    virtual void SetData(int remainTime) = 0;
};

}
