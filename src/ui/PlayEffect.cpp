/*
 * Each event method hands its own clip name, read at call time, to the shared FxSounds player.
 */
#include "ui/PlayEffect.h"

#include "ui/FxSounds.h"

namespace chainly {

PlayEffect::PlayEffect(FxSounds& sounds, std::string name)
    : Component(std::move(name))
    , m_sounds(sounds)
{
}

void PlayEffect::PlaySound()
{
    m_sounds.PlayFx(audioClip, 1.0f, 0.0f, 1.0f);
}

void PlayEffect::PlaySound2()
{
    m_sounds.PlayFx(audioClip2, 1.0f, 0.0f, 1.0f);
}

}
