#pragma once

#include <string_view>

namespace chainly {

// The game's sound-effect manager as the UI layer sees it: a clip by name, with the manager's own
// volume, fade delay and pitch. A name the manager does not know plays nothing.
class FxSounds {
public:
    virtual ~FxSounds() = default;
    virtual void PlayFx(std::string_view clip, float volume, float delay, float pitch) = 0;
};

}
