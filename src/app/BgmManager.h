#pragma once

#include "app/SoundClip.h"
#include "app/SoundSettings.h"

namespace chainly {

// The background music: one looping source with short volume fades. It follows the music
// setting: turned off, the music fades out; turned back on, the music last asked for starts.
class BgmManager {
public:
    static constexpr float MUSIC_VOLUME { 0.3f };
    static constexpr double FADE_SECONDS { 0.3 };


    BgmManager() = default;
    BgmManager(const BgmManager&) = delete;
    BgmManager& operator=(const BgmManager&) = delete;

    void SetSettings(const SoundSettings* settings);

    // With music on and a clip given: the clip plays from its start and fades up to MUSIC_VOLUME.
    void PlayBgm(const SoundClip* clip);
    // Fades to silence; the source keeps running.
    void StopBgm();
    void PauseBgm();
    void ResumeBgm();

    // A clip loaded after the music asked for it (rendered in the background) starts playing now.
    void ClipLoaded(const SoundClip* clip);

    void Update(double deltaSeconds);
    bool IsFading() const { return m_fadeElapsed < FADE_SECONDS; }
    // Silences the music and forgets every clip (their owner is going away).
    void Reset();

    float volume() const { return m_volume; }
    const SoundClip* playing() const { return m_playing; }
    bool isPaused() const { return m_paused; }

    const SoundClip* m_bgm1 { nullptr };
    const SoundClip* m_bgm2 { nullptr };

private:
    void FadeTo(float target);
    void Start(const SoundClip* clip);
    void ApplyVolume();

    FixedSoundSettings m_defaults;
    const SoundSettings* m_settings { &m_defaults };
    bool m_lastBgmOn { true };

    // The music the game asked for last; started when the setting turns back on.
    const SoundClip* m_wanted { nullptr };
    const SoundClip* m_playing { nullptr };
    bool m_paused { false };

    float m_volume { 0.0f };
    float m_fadeFrom { 0.0f };
    float m_fadeTo { 0.0f };
    double m_fadeElapsed { FADE_SECONDS };
};

}
