#pragma once

#include "engine/Component.h"

#include <string>

namespace chainly {

class FxSounds;

// Lets an animation play one of two sounds at a chosen moment: a clip's event calls PlaySound or
// PlaySound2.
class PlayEffect final : public Component {
public:
    explicit PlayEffect(FxSounds& sounds, std::string name = "PlayEffect");

    void PlaySound();
    void PlaySound2();

    std::string audioClip;
    std::string audioClip2;

private:
    FxSounds& m_sounds;
};

}
