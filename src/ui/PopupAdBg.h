#pragma once

#include "ui/PopupCommon.h"

namespace chainly {

// A plain full-screen backdrop over the game (the coin break's video plays over it). No back button, so
// the back key does nothing while it is up.
class PopupAdBg : public PopupCommon {
public:
    static constexpr const char* NAME = "PopupAdBg";

    PopupAdBg();

protected:
    void OnOpen() override;
};

}
