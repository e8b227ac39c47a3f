#include "app/FxPopupSounds.h"

#include "app/FxManager.h"
#include "app/SoundBank.h"

#include <string>

namespace chainly {

void FxPopupSounds::PlayPop(std::string_view clip)
{
    // A clip the bank lacks, or one still rendering, only silences the popup.
    if (const SoundClip* found = m_bank.Find(std::string(clip)))
        m_fx.PlayFx(found, 1.0f, 0.0f, 1.0f);
}

void FxPopupSounds::PlayClick()
{
    m_fx.PlayClick();
}

}
