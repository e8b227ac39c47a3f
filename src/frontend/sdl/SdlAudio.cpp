/*
 * Plays WAV clips through SDL2_mixer, with one channel for looping music and the rest for effects.
 * Open has to come before LoadClip for a clip to be heard: one loaded while closed gets a valid
 * handle but no sound data. PlayEffect gets the clip at the wanted pitch from ChunkFor, starts it
 * on a free channel and returns a voice number, which ChannelOf later maps back to the channel.
 * Pitched copies are kept until Close, which frees all chunks before closing the device.
 */
#include "frontend/sdl/SdlAudio.h"

#include "platform/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace chainly {

namespace {

constexpr int MUSIC_CHANNEL = 0;
constexpr std::size_t MAX_PITCHED = 32;

// Maps 0..1 to the mixer's 0..128, so 0.5 becomes 64; values outside are clamped.
int MixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}

SdlAudio::~SdlAudio() { Close(); }

bool SdlAudio::Open()
{
    if (m_open)
        return true;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Warning(std::string("No audio: ") + SDL_GetError() + "; the game plays silently");
            return false;
        }
        // Remembered so that audio is shut down only if it was started here, not when the host had
        // it running already.
        m_subsystemStarted = true;
    }
    // 512 frames: 12 ms of latency for the link notes, and SDL drains two buffers when the device closes.
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 512) != 0) {
        Log::Warning(std::string("No audio device: ") + Mix_GetError() + "; the game plays silently");
        if (m_subsystemStarted) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            m_subsystemStarted = false;
        }
        return false;
    }
    m_open = true;
    Mix_AllocateChannels(EFFECT_VOICES + 1);
    Mix_ReserveChannels(1); // channel 0: never picked for an effect
    // Indexed by channel, with -1 for a channel that has no voice yet.
    m_channelVoice.assign(EFFECT_VOICES + 1, -1);

    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    // Kept at 1 or more because ChunkFor divides by it.
    m_outputChannels = std::max(1, channels);
    // ChunkFor resamples the data as native 16-bit samples, so any other output format plays clips
    // unpitched.
    m_canPitch = format == AUDIO_S16SYS;
    return true;
}

void SdlAudio::Close()
{
    if (m_open) {
        Mix_HaltChannel(-1);
        // For these chunks the mixer frees only its own header; the samples belong to pcm and go
        // when m_pitched is cleared below.
        for (auto& p : m_pitched)
            Mix_FreeChunk(p->chunk);
        for (Mix_Chunk* chunk : m_clips) {
            if (chunk)
                Mix_FreeChunk(chunk);
        }
        Mix_CloseAudio();
        m_open = false;
    }
    m_pitched.clear();
    m_clips.clear();
    if (m_subsystemStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_subsystemStarted = false;
    }
}

std::optional<int> SdlAudio::LoadClip(const std::vector<std::uint8_t>& wav)
{
    // The size test comes first so that both compares stay inside the data.
    if (wav.size() < 44 || std::memcmp(wav.data(), "RIFF", 4) != 0 || std::memcmp(wav.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    Mix_Chunk* chunk = nullptr;
    if (m_open) {
        // Decoded and converted to the device format now; the bytes are not needed afterwards.
        chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
        if (!chunk) {
            Log::Error(std::string("Sound could not be decoded: ") + Mix_GetError());
            return std::nullopt;
        }
    }
    m_clips.push_back(chunk);
    // The handle is the index in m_clips, so entries must not be removed or reordered while
    // handles are in use.
    return static_cast<int>(m_clips.size()) - 1;
}

Mix_Chunk* SdlAudio::ChunkFor(int clip, float pitch)
{
    if (clip < 0 || clip >= static_cast<int>(m_clips.size()) || !m_clips[clip])
        return nullptr;
    Mix_Chunk* base = m_clips[clip];
    // Pitch 2 gives 1200 cents, 0.5 gives -1200 and 1 gives 0. The floor of 0.01 keeps zero and
    // negative pitches out of the logarithm, and rounding lets nearly equal pitches share one
    // copy.
    const int cents = static_cast<int>(std::lround(1200.0 * std::log2(std::max(0.01f, pitch))));
    if (cents == 0 || !m_canPitch)
        return base;

    for (auto& p : m_pitched) {
        if (p->clip == clip && p->cents == cents)
            return p->chunk;
    }
    if (m_pitched.size() >= MAX_PITCHED)
        return base; // a game that asks for this many pitches hears the plain clip

    // Linear resampling of the converted 16-bit frames; higher pitch, shorter clip.
    const double ratio = std::pow(2.0, cents / 1200.0);
    const auto* in = reinterpret_cast<const Sint16*>(base->abuf);
    const std::size_t frames = base->alen / sizeof(Sint16) / m_outputChannels;
    // An octave up has ratio 2, so 1000 frames become 500; at least one frame is kept.
    const std::size_t outFrames = std::max<std::size_t>(1, static_cast<std::size_t>(frames / ratio));
    auto pitched = std::make_unique<Pitched>();
    pitched->clip = clip;
    pitched->cents = cents;
    pitched->pcm.resize(outFrames * m_outputChannels * sizeof(Sint16));
    auto* out = reinterpret_cast<Sint16*>(pitched->pcm.data());
    for (std::size_t f = 0; f < outFrames; ++f) {
        // With ratio 1.5, output frame 1 reads position 1.5: half of input frame 1 and half of
        // frame 2. At the end both indices are held at the last frame.
        const double at = f * ratio;
        const std::size_t i0 = std::min(frames - 1, static_cast<std::size_t>(at));
        const std::size_t i1 = std::min(frames - 1, i0 + 1);
        const double frac = at - static_cast<double>(i0);
        for (int c = 0; c < m_outputChannels; ++c) {
            const double v = in[i0 * m_outputChannels + c] * (1.0 - frac) + in[i1 * m_outputChannels + c] * frac;
            out[f * m_outputChannels + c] = static_cast<Sint16>(std::lround(v));
        }
    }
    // The mixer does not copy this buffer, so pcm must stay unchanged for as long as the chunk
    // exists.
    pitched->chunk = Mix_QuickLoad_RAW(pitched->pcm.data(), static_cast<Uint32>(pitched->pcm.size()));
    if (!pitched->chunk)
        return base;
    m_pitched.push_back(std::move(pitched));
    return m_pitched.back()->chunk;
}

int SdlAudio::PlayEffect(int clip, float volume, float pitch)
{
    if (!m_open)
        return -1;
    Mix_Chunk* chunk = ChunkFor(clip, pitch);
    if (!chunk)
        return -1;
    // -1 asks for a free unreserved channel, which leaves out the music channel.
    const int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel < 0)
        return -1; // every voice busy: this one is dropped
    // A channel keeps the volume of its previous effect, so it is set on every start, once the
    // channel is known.
    Mix_Volume(channel, MixVolume(volume));
    const int voice = m_nextVoice++;
    m_channelVoice[channel] = voice;
    return voice;
}

int SdlAudio::ChannelOf(int voice) const
{
    // Without this test, -1 from a failed PlayEffect would match a channel marked as having no
    // voice.
    if (voice < 0)
        return -1;
    // Channels are reused; the voice number tells an old effect from the one playing now.
    for (int ch = 1; ch < static_cast<int>(m_channelVoice.size()); ++ch) {
        if (m_channelVoice[ch] == voice)
            return ch;
    }
    return -1;
}

bool SdlAudio::IsEffectPlaying(int voice)
{
    const int ch = ChannelOf(voice);
    // The voice entry stays after an effect ends by itself, so the mixer is asked as well.
    return ch > 0 && Mix_Playing(ch) != 0;
}

void SdlAudio::SetEffectVolume(int voice, float volume)
{
    const int ch = ChannelOf(voice);
    if (ch > 0)
        Mix_Volume(ch, MixVolume(volume));
}

void SdlAudio::StopEffect(int voice)
{
    const int ch = ChannelOf(voice);
    if (ch > 0) {
        Mix_HaltChannel(ch);
        // Later calls with this voice now find no channel.
        m_channelVoice[ch] = -1;
    }
}

void SdlAudio::PlayMusic(int clip)
{
    if (!m_open)
        return;
    Mix_Chunk* chunk = ChunkFor(clip, 1.0f);
    // Loops until halted, and replaces whatever the music channel was playing.
    if (chunk)
        Mix_PlayChannel(MUSIC_CHANNEL, chunk, -1);
}

void SdlAudio::SetMusicVolume(float volume)
{
    // The volume belongs to the channel, so it can be set before the music starts and carries over
    // to the next clip.
    if (m_open)
        Mix_Volume(MUSIC_CHANNEL, MixVolume(volume));
}

void SdlAudio::PauseMusic()
{
    if (m_open)
        Mix_Pause(MUSIC_CHANNEL);
}

void SdlAudio::ResumeMusic()
{
    if (m_open)
        Mix_Resume(MUSIC_CHANNEL);
}

bool SdlAudio::IsMusicPlaying() const
{
    // The mixer counts a paused channel as playing, hence the separate pause test.
    return m_open && Mix_Playing(MUSIC_CHANNEL) != 0 && Mix_Paused(MUSIC_CHANNEL) == 0;
}

}
