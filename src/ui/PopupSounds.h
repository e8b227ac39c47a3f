#pragma once

#include <string_view>

namespace chainly {

// The sounds popups make, played by whoever owns the game's sound effects.
class PopupSounds {
public:
    // The appear clip every popup plays unless it is given one of its own.
    static constexpr const char* APPEAR_CLIP = "Popup-Open";

    virtual ~PopupSounds() = default;
    // A popup's own appear clip.
    virtual void PlayPop(std::string_view clip) = 0;
    // The button click of a popup closing with sound.
    virtual void PlayClick() = 0;
};

}
