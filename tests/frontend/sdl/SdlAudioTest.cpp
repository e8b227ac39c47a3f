/*
 * Plays bell tones built in memory through SDL audio, both as overlapping effects and as music
 * that can pause and resume. The fixture opens the device before each of its tests and skips the
 * test when that fails. The last test stands outside the fixture: it asks SDL for a driver that
 * does not exist and checks that clips still load while nothing plays.
 */
#ifdef CHAINLY_HAS_SDL

#include "frontend/sdl/SdlAudio.h"

#include "app/SoundSynth.h"
#include "platform/Log.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace chainly {

namespace {

// The silent buffer comes first because the note is added into it, and encoding comes last because
// LoadClip takes WAV bytes.
std::vector<std::uint8_t> Tone(double seconds)
{
    auto pcm = SoundSynth::Silence(seconds);
    SoundSynth::AddNote(pcm, SoundSynth::Bell(), 0.0, 660.0, seconds, 1.0);
    SoundSynth::Normalize(pcm, 0.5f);
    return SoundSynth::EncodeWav(pcm);
}

}

// Runs on SDL's dummy driver (the test script sets it); skipped where no device opens at all.
class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!audio.Open())
            GTEST_SKIP() << "no audio driver here";
    }

    // Declared before audio, the log and its seam are still in place when audio is destroyed.
    MemoryLog log;
    ScopedSeam<Log> logSeam { log };
    SdlAudio audio;
};

TEST_F(SdlAudioTest, EffectsOverlapAndAStoppedVoiceStaysStopped)
{
    // Two seconds of sound keep both voices running while the checks are made.
    auto clip = audio.LoadClip(Tone(2.0));
    ASSERT_TRUE(clip.has_value());
    const int a = audio.PlayEffect(*clip, 1.0f, 1.0f);
    const int b = audio.PlayEffect(*clip, 0.5f, 1.0f);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_NE(a, b);
    EXPECT_TRUE(audio.IsEffectPlaying(a));
    EXPECT_TRUE(audio.IsEffectPlaying(b));

    audio.StopEffect(a);
    EXPECT_FALSE(audio.IsEffectPlaying(a));
    // The freed channel goes to the next effect; the old voice must not look alive again.
    const int c = audio.PlayEffect(*clip, 1.0f, 1.0f);
    ASSERT_GE(c, 0);
    EXPECT_FALSE(audio.IsEffectPlaying(a));
    EXPECT_TRUE(audio.IsEffectPlaying(c));
}

TEST_F(SdlAudioTest, PitchedEffectsPlay)
{
    auto clip = audio.LoadClip(Tone(0.5));
    ASSERT_TRUE(clip.has_value());
    EXPECT_GE(audio.PlayEffect(*clip, 1.0f, 1.5f), 0);
    EXPECT_GE(audio.PlayEffect(*clip, 1.0f, 0.75f), 0);
}

TEST_F(SdlAudioTest, MusicPausesAndResumes)
{
    auto clip = audio.LoadClip(Tone(1.0));
    ASSERT_TRUE(clip.has_value());
    audio.PlayMusic(*clip);
    audio.SetMusicVolume(0.3f);
    EXPECT_TRUE(audio.IsMusicPlaying());
    audio.PauseMusic();
    EXPECT_FALSE(audio.IsMusicPlaying());
    audio.ResumeMusic();
    EXPECT_TRUE(audio.IsMusicPlaying());
}

TEST_F(SdlAudioTest, RefusesWhatIsNotAWave)
{
    EXPECT_FALSE(audio.LoadClip({ 1, 2, 3 }).has_value());
    std::vector<std::uint8_t> junk(64, 0);
    // The count of 12 carries the copy past the zero bytes inside the literal, so the tags are
    // right and the rest stays zero.
    std::copy_n("RIFF\0\0\0\0WAVE", 12, junk.begin());
    EXPECT_FALSE(audio.LoadClip(junk).has_value());
    EXPECT_EQ(audio.PlayEffect(99, 1.0f, 1.0f), -1);
}

TEST(SdlAudio, WithoutADeviceTakesClipsAndPlaysNothing)
{
    MemoryLog log;
    ScopedSeam<Log> logSeam { log };
    // Override priority wins even over a driver named in the environment.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "chainly-no-such-driver", SDL_HINT_OVERRIDE);
    {
        SdlAudio audio;
        EXPECT_FALSE(audio.Open());
        EXPECT_TRUE(log.Contains("plays silently"));
        auto clip = audio.LoadClip(Tone(0.2));
        ASSERT_TRUE(clip.has_value());
        EXPECT_EQ(audio.PlayEffect(*clip, 1.0f, 1.0f), -1);
        audio.PlayMusic(*clip);
        EXPECT_FALSE(audio.IsMusicPlaying());
    }
    // The block has already destroyed audio; tests that run later get their usual driver back.
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
}

}

#endif
