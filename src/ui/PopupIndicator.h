#pragma once

#include "ui/PopupCommon.h"

namespace chainly {

class View;

// The busy indicator: a spinner on a small card over a backdrop that swallows touches, while the game
// waits for a server answer or a video. No back button: the back key waits too.
class PopupIndicator : public PopupCommon {
public:
    static constexpr const char* NAME = "PopupIndicator";
    static constexpr int DOTS { 12 };
    // The ring turns one dot per step, so the bright head walks round.
    static constexpr double STEP_SECONDS { 1.0 / 12.0 };

    PopupIndicator();

    View* Spinner() const { return m_spinner; }

protected:
    void OnOpen() override;

private:
    View* m_spinner { nullptr };
};

}
