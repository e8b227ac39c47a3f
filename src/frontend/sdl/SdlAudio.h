#pragma once

#include "platform/Audio.h"

#include <memory>
#include <vector>

struct Mix_Chunk;

namespace chainly {

// SDL2_mixer output. Channel 0 is kept for the music; the others play effects. When no
// device opens (no sound card, the dummy driver refused), clips are still accepted and
// nothing is played, so the game runs on silently.
class SdlAudio final : public Audio {
public:
    static constexpr int EFFECT_VOICES { 32 };

    SdlAudio() = default;
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Opens the default output device; false (and logged) when there is none.
    bool Open();
    bool isOpen() const { return m_open; }

    std::optional<int> LoadClip(const std::vector<std::uint8_t>& wav) override;
    int PlayEffect(int clip, float volume, float pitch) override;
    bool IsEffectPlaying(int voice) override;
    void SetEffectVolume(int voice, float volume) override;
    void StopEffect(int voice) override;
    void PlayMusic(int clip) override;
    void SetMusicVolume(float volume) override;
    void PauseMusic() override;
    void ResumeMusic() override;

    bool IsMusicPlaying() const;

private:
    struct Pitched {
        int clip;
        int cents;
        std::vector<std::uint8_t> pcm;
        Mix_Chunk* chunk { nullptr };
    };

    Mix_Chunk* ChunkFor(int clip, float pitch);
    int ChannelOf(int voice) const;
    void Close();

    bool m_open { false };
    bool m_subsystemStarted { false };
    int m_outputChannels { 2 };
    bool m_canPitch { false };
    std::vector<Mix_Chunk*> m_clips;       // by handle; nullptr while closed
    std::vector<std::unique_ptr<Pitched>> m_pitched;
    std::vector<int> m_channelVoice;       // which voice each channel plays
    int m_nextVoice { 0 };
};

}
