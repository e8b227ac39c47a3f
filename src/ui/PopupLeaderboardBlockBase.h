#pragma once

#include "ui/ColorList.h"
#include "ui/PopupCommon.h"

namespace chainly {

// The contract of the block leaderboard, a popup of a higher layer: PopupController calls SetData with
// the opener's values before the popup starts.
class PopupLeaderboardBlockBase : public PopupCommon {
public:
    using PopupCommon::PopupCommon;

    virtual void SetData(const ColorList& colors) = 0;
};

}
