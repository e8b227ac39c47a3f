#pragma once

#include "platform/Seam.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace chainly {

// Sound output: short effects that may overlap, and one looping music source.
// Clips are given as in-memory RIFF/WAVE PCM images. A backend without an output device
// still hands out clip handles and simply plays nothing, so the game runs on silently.
class Audio : public Seam<Audio> {
public:
    virtual ~Audio() = default;

    // A handle for the clip; nothing when the image is not a PCM WAVE the backend can read.
    virtual std::optional<int> LoadClip(const std::vector<std::uint8_t>& wav) = 0;

    // Starts an effect voice; -1 when nothing could start (no device, no free voice).
    // volume 0..1; pitch 1 plays the clip as it is.
    virtual int PlayEffect(int clip, float volume, float pitch) = 0;
    virtual bool IsEffectPlaying(int voice) = 0;
    virtual void SetEffectVolume(int voice, float volume) = 0;
    virtual void StopEffect(int voice) = 0;

    // The music source: PlayMusic replaces what it plays and loops it from the start.
    virtual void PlayMusic(int clip) = 0;
    virtual void SetMusicVolume(float volume) = 0;
    virtual void PauseMusic() = 0;
    virtual void ResumeMusic() = 0;
};

// Test double: keeps what was played; voices play until a test ends them.
class RecordingAudio final : public Audio {
public:
    struct Effect {
        int clip;
        float volume;
        float pitch;
        bool playing;
    };

    std::optional<int> LoadClip(const std::vector<std::uint8_t>& wav) override
    {
        if (wav.size() < 44)
            return std::nullopt;
        return loaded++;
    }
    int PlayEffect(int clip, float volume, float pitch) override
    {
        if (!canPlay)
            return -1;
        effects.push_back({ clip, volume, pitch, true });
        return static_cast<int>(effects.size()) - 1;
    }
    bool IsEffectPlaying(int voice) override { return Valid(voice) && effects[voice].playing; }
    void SetEffectVolume(int voice, float volume) override
    {
        if (Valid(voice))
            effects[voice].volume = volume;
    }
    void StopEffect(int voice) override
    {
        if (Valid(voice))
            effects[voice].playing = false;
    }
    void PlayMusic(int clip) override
    {
        musicClip = clip;
        musicPaused = false;
        ++musicStarts;
    }
    void SetMusicVolume(float volume) override { musicVolume = volume; }
    void PauseMusic() override { musicPaused = true; }
    void ResumeMusic() override { musicPaused = false; }

    // Ends every voice, as if their clips had run out.
    void FinishAll()
    {
        for (auto& e : effects)
            e.playing = false;
    }

    int loaded { 0 };
    bool canPlay { true };
    std::vector<Effect> effects;
    std::optional<int> musicClip;
    float musicVolume { 1.0f };
    bool musicPaused { false };
    int musicStarts { 0 };

private:
    bool Valid(int voice) const { return voice >= 0 && voice < static_cast<int>(effects.size()); }
};

}
