#pragma once

#include "ui/ColorList.h"
#include "ui/PopupCommon.h"

namespace chainly {

// The contract of the popup announcing a number leaving the board, a popup of a higher layer: PopupController calls SetData with
// the opener's values before the popup starts.
class PopupRemoveNumberBase : public PopupCommon {
public:
    using PopupCommon::PopupCommon;

    virtual void SetData(int power, const ColorList& color) = 0;
};

}
