#pragma once

#include "ui/PopupSounds.h"

namespace chainly {

class FxManager;
class SoundBank;

// The popups' sounds through the game's sound manager: clips by name from the bank, the button click.
class FxPopupSounds final : public PopupSounds {
public:
    FxPopupSounds(FxManager& fx, const SoundBank& bank)
        : m_fx(fx)
        , m_bank(bank)
    {
    }

    void PlayPop(std::string_view clip) override;
    void PlayClick() override;

private:
    FxManager& m_fx;
    const SoundBank& m_bank;
};

}
