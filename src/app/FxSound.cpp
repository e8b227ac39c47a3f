#include "app/FxSound.h"

#include "platform/Audio.h"

#include <algorithm>

namespace chainly {

FxSound::~FxSound()
{
    // A player destroyed before its clip ended takes its voice with it.
    if (m_audioSource >= 0 && Audio::IsInstalled())
        Audio::Get().StopEffect(m_audioSource);
}

void FxSound::Play(const SoundClip& clip)
{
    m_clip = &clip;
    if (!Audio::IsInstalled() || clip.id < 0)
        return;
    m_audioSource = Audio::Get().PlayEffect(clip.id, m_volume, m_pitch);
}

void FxSound::FadeOutAfter(double delay)
{
    m_fadeDelay = delay;
    m_fadeElapsed = 0.0;
    m_fading = false;
}

bool FxSound::Update(double deltaSeconds)
{
    if (m_audioSource < 0 || !Audio::IsInstalled() || !Audio::Get().IsEffectPlaying(m_audioSource)) {
        m_audioSource = -1;
        return false;
    }
    if (m_fadeDelay < 0.0)
        return true;
    if (!m_fading) {
        m_fadeDelay -= deltaSeconds;
        if (m_fadeDelay > 0.0)
            return true;
        m_fading = true;
        m_fadeFrom = m_volume;
        deltaSeconds = -m_fadeDelay; // the part of the frame past the delay
    }
    m_fadeElapsed += deltaSeconds;
    const double t = std::min(1.0, m_fadeElapsed / FADE_SECONDS);
    m_volume = static_cast<float>(m_fadeFrom * (1.0 - t));
    Audio::Get().SetEffectVolume(m_audioSource, m_volume);
    if (t >= 1.0) {
        // Silent from here on: give the voice back rather than play nothing to the end.
        Audio::Get().StopEffect(m_audioSource);
        m_audioSource = -1;
        return false;
    }
    return true;
}

}
