#pragma once

#include "ui/PopupCommon.h"

namespace chainly {

// The contract of the nickname editor, a popup of a higher layer: PopupController calls SetData with
// the opener's values before the popup starts.
class PopupEditNameBase : public PopupCommon {
public:
    using PopupCommon::PopupCommon;

    virtual void SetData() = 0;
};

}
