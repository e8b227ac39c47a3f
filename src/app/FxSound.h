#pragma once

#include "app/SoundClip.h"

namespace chainly {

// One playing effect: its own voice on the audio backend, an optional fade-out, and the end
// watcher that lets its owner drop it once the voice has stopped.
class FxSound {
public:
    static constexpr double FADE_SECONDS { 0.3 };

    FxSound(float volume, float pitch)
        : m_volume(volume)
        , m_pitch(pitch)
    {
    }
    ~FxSound();
    FxSound(const FxSound&) = delete;
    FxSound& operator=(const FxSound&) = delete;

    void Play(const SoundClip& clip);
    // After `delay` seconds the volume falls to 0 over FADE_SECONDS.
    void FadeOutAfter(double delay);
    // Advances the fade; false once the voice has stopped (the player is done).
    bool Update(double deltaSeconds);

    const SoundClip* clip() const { return m_clip; }
    int m_audioSource { -1 };

private:
    const SoundClip* m_clip { nullptr };
    float m_volume { 1.0f };
    float m_pitch { 1.0f };
    double m_fadeDelay { -1.0 }; // below 0: no fade planned
    double m_fadeElapsed { 0.0 };
    float m_fadeFrom { 1.0f };
    bool m_fading { false };
};

}
