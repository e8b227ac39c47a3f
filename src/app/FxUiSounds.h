#pragma once

#include "ui/FxSounds.h"
#include "ui/PopupSounds.h"

namespace chainly {

class FxManager;
class SoundBank;

// The UI layer's sounds played through the game's sound-effect manager: popup appear and close clicks,
// and the clips that animations name.
class FxUiSounds final : public PopupSounds, public FxSounds {
public:
    FxUiSounds(FxManager& fx, const SoundBank& bank)
        : m_fx(fx)
        , m_bank(bank)
    {
    }

    void PlayPop(std::string_view clip) override;
    void PlayClick() override;
    void PlayFx(std::string_view clip, float volume, float delay, float pitch) override;

private:
    FxManager& m_fx;
    const SoundBank& m_bank;
};

}
