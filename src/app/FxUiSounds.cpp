#include "app/FxUiSounds.h"

#include "app/FxManager.h"
#include "app/SoundBank.h"

#include <string>

namespace chainly {

void FxUiSounds::PlayPop(std::string_view clip) { PlayFx(clip, 1.0f, 0.0f, 1.0f); }

void FxUiSounds::PlayClick() { m_fx.PlayClick(); }

void FxUiSounds::PlayFx(std::string_view clip, float volume, float delay, float pitch)
{
    // An unknown name finds no clip, and the manager plays nothing for none.
    m_fx.PlayFx(m_bank.Find(std::string(clip)), volume, delay, pitch);
}

}
