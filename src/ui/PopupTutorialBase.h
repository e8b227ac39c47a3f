#pragma once

#include "engine/Ease.h"
#include "ui/ColorList.h"
#include "ui/PopupCommon.h"

namespace chainly {

class View;

// The contract of the tutorial, a popup of a higher layer: PopupController calls SetData with
// the opener's values before the popup starts.
class PopupTutorialBase : public PopupCommon {
public:
    using PopupCommon::PopupCommon;

    virtual void SetData(float blockSize, const ColorList& blockColor, EaseFunction moveCurve, const View& uiCamera) = 0;
};

}
