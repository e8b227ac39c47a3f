/*
 * Moves one music volume towards a target and keeps it in step with the music setting. PlayBgm and
 * StopBgm note the wanted clip and begin a fade; Update advances it and compares the setting with
 * its last value, to fade out or restart the wanted clip. A clip whose id is still below 0 is
 * remembered as playing, and ClipLoaded hands it to Audio later.
 */
#include "app/BgmManager.h"

#include "platform/Audio.h"

#include <algorithm>

namespace chainly {

void BgmManager::SetSettings(const SoundSettings* settings)
{
    // Update follows whatever the new settings say: music playing under settings that say off fades out.
    m_settings = settings ? settings : &m_defaults;
}

void BgmManager::PlayBgm(const SoundClip* clip)
{
    if (!clip)
        return;
    m_wanted = clip;
    if (!m_settings->IsBgmOn()) {
        m_lastBgmOn = false; // starts when the setting turns on
        return;
    }
    Start(clip);
}

void BgmManager::Start(const SoundClip* clip)
{
    m_playing = clip;
    m_paused = false;
    if (Audio::IsInstalled() && clip->id >= 0)
        Audio::Get().PlayMusic(clip->id);
    ApplyVolume();
    FadeTo(MUSIC_VOLUME);
}

void BgmManager::StopBgm()
{
    // Forgotten, so that turning the setting back on does not restart stopped music.
    m_wanted = nullptr;
    FadeTo(0.0f);
}

void BgmManager::PauseBgm()
{
    if (!m_playing || m_paused)
        return;
    m_paused = true;
    if (Audio::IsInstalled())
        Audio::Get().PauseMusic();
}

void BgmManager::ResumeBgm()
{
    if (!m_playing || !m_paused)
        return;
    m_paused = false;
    if (Audio::IsInstalled())
        Audio::Get().ResumeMusic();
}

void BgmManager::FadeTo(float target)
{
    // Starting from the current volume avoids a jump when a fade is reversed halfway.
    m_fadeFrom = m_volume;
    m_fadeTo = target;
    m_fadeElapsed = 0.0;
}

void BgmManager::ApplyVolume()
{
    if (Audio::IsInstalled())
        Audio::Get().SetMusicVolume(m_volume);
}

void BgmManager::ClipLoaded(const SoundClip* clip)
{
    if (!clip || clip != m_playing || clip->id < 0 || !Audio::IsInstalled())
        return;
    Audio::Get().PlayMusic(clip->id);
    ApplyVolume();
    if (m_paused)
        Audio::Get().PauseMusic();
}

void BgmManager::Update(double deltaSeconds)
{
    const bool on = m_settings->IsBgmOn();
    // The target test lets this fire once; otherwise each Update would restart the fade and
    // stretch it out.
    if (!on && m_fadeTo > 0.0f)
        FadeTo(0.0f);
    if (on && !m_lastBgmOn && m_wanted)
        Start(m_wanted);
    m_lastBgmOn = on;

    if (m_fadeElapsed >= FADE_SECONDS)
        return;
    m_fadeElapsed = std::min(FADE_SECONDS, m_fadeElapsed + deltaSeconds);
    const double t = m_fadeElapsed / FADE_SECONDS;
    m_volume = static_cast<float>(m_fadeFrom + (m_fadeTo - m_fadeFrom) * t);
    ApplyVolume();
}

void BgmManager::Reset()
{
    m_volume = 0.0f;
    // Marks the fade as finished, or the next Update would carry on an interrupted one.
    m_fadeElapsed = FADE_SECONDS;
    ApplyVolume();
    m_wanted = m_playing = m_bgm1 = m_bgm2 = nullptr;
    m_paused = false;
}

}
