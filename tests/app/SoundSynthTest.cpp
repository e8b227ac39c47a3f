/*
 * Measures the synthesizer's output as numbers: length, peak, loudness, pitch, loop seams and the
 * WAV image. The clips come from SoundBank::RenderAll and the music from MusicScore::Render, so no
 * audio backend is involved. The last test adds clips together as overlapping voices and checks
 * the peak of the sum.
 */
#include "app/SoundSynth.h"

#include "app/MusicScore.h"
#include "app/SoundBank.h"

#include <cmath>
#include <gtest/gtest.h>

namespace chainly {

namespace {

// Frequency from the zero crossings of a stretch of the buffer.
double ZeroCrossingHz(const SoundSynth::Buffer& pcm, double from, double to)
{
    // The stretch must lie inside the clip. The end is cut to the buffer but the division below
    // still uses the full time, so a shorter clip would read too low.
    const auto a = static_cast<std::size_t>(from * SoundSynth::SAMPLE_RATE);
    const auto b = std::min(pcm.size(), static_cast<std::size_t>(to * SoundSynth::SAMPLE_RATE));
    int crossings = 0;
    for (std::size_t i = a + 1; i < b; ++i) {
        if ((pcm[i - 1] < 0.0f) != (pcm[i] < 0.0f))
            ++crossings;
    }
    // A cycle crosses zero twice: 440 Hz over 0.4 s gives 352 crossings, and 352 / 2 / 0.4 is 440
    // again.
    return crossings / 2.0 / (to - from);
}

}

TEST(SoundSynth, EveryClipIsAudibleUnclippedAndOfSensibleLength)
{
    for (const auto& r : SoundBank::RenderAll()) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        const bool music = r.name.rfind("Bgm-", 0) == 0;
        const double seconds = SoundSynth::Seconds(r.pcm);
        EXPECT_GE(seconds, music ? 15.0 : 0.04) << r.name;
        EXPECT_LE(seconds, music ? 40.0 : 2.0) << r.name;
        const float peak = SoundSynth::Peak(r.pcm);
        EXPECT_LE(peak, 0.9f) << r.name << " would clip in a mix";
        EXPECT_GE(peak, 0.15f) << r.name;
        EXPECT_GT(SoundSynth::Rms(r.pcm), 0.05) << r.name << " is nearly silent";
        // One flag for the whole clip, so a bad render gives one failure and not one per sample.
        bool finite = true;
        for (float v : r.pcm)
            finite = finite && std::isfinite(v);
        EXPECT_TRUE(finite) << r.name;
        // Starts and ends at rest, so no click at either edge (the loops are checked below).
        if (!music) {
            EXPECT_LT(std::fabs(r.pcm.front()), 0.01f) << r.name;
            EXPECT_LT(std::fabs(r.pcm.back()), 0.01f) << r.name;
        }
    }
}

TEST(SoundSynth, LinkNotesSoundAtTheirScalePitchAndRise)
{
    auto all = SoundBank::RenderAll();
    const auto& scale = SoundBank::LinkScale();
    double previous = 0.0;
    for (std::size_t i = 0; i < scale.size(); ++i) {
        // The link notes must be the bank's first clips, in scale order, because the index serves
        // both lists.
        ASSERT_EQ(all[i].name, "Link-" + std::to_string(i));
        // After the mallet's knock has died away the fundamental carries the note.
        const double measured = ZeroCrossingHz(all[i].pcm, 0.25, 0.65);
        const double expected = SoundSynth::MidiToFrequency(scale[i]);
        // Three percent is about half a semitone, so a neighbouring note fails: at 440 Hz the
        // margin is 13.2 Hz and the next semitone is 26 Hz away.
        EXPECT_NEAR(measured, expected, expected * 0.03) << all[i].name;
        EXPECT_GT(measured, previous) << all[i].name;
        previous = measured;
    }
}

TEST(SoundSynth, MusicLoopsWithoutASeam)
{
    for (const auto* track : { &MusicScore::Main(), &MusicScore::Game() }) {
        const auto pcm = MusicScore::Render(*track);
        // The render is as long as the score itself, so notes still ringing at the end cannot
        // lengthen it; the last check looks for them at the start.
        ASSERT_NEAR(SoundSynth::Seconds(pcm), MusicScore::LengthSeconds(*track), 1e-3);
        // The track's own steepest step is the yardstick, so the seam is judged against the music
        // and not a fixed limit.
        float largestStep = 0.0f;
        for (std::size_t i = 1; i < pcm.size(); ++i)
            largestStep = std::max(largestStep, std::fabs(pcm[i] - pcm[i - 1]));
        // The jump from the last sample back to the first is no larger than one within the track.
        EXPECT_LE(std::fabs(pcm.front() - pcm.back()), largestStep);
        EXPECT_GT(SoundSynth::Rms(SoundSynth::Buffer(pcm.begin(), pcm.begin() + SoundSynth::SAMPLE_RATE / 10)), 0.02)
            << "the loop's start carries what rang over from its end";
    }
}

TEST(SoundSynth, WavImageRoundTrips)
{
    // Includes both ends of the range and 1.5, which has to come back clamped to 1.0.
    SoundSynth::Buffer pcm { 0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 1.5f, 0.25f };
    const auto wav = SoundSynth::EncodeWav(pcm);
    // A 44-byte header and two bytes a sample, here 44 + 14 = 58.
    ASSERT_EQ(wav.size(), 44u + 2 * pcm.size());
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    // The rate is little-endian from byte 24; its fourth byte is left out, which matters only from
    // 2^24 Hz up.
    EXPECT_EQ(wav[24] | wav[25] << 8 | wav[26] << 16, SoundSynth::SAMPLE_RATE);

    auto back = SoundSynth::DecodeWav(wav);
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), pcm.size());
    for (std::size_t i = 0; i < pcm.size(); ++i)
        EXPECT_NEAR((*back)[i], std::clamp(pcm[i], -1.0f, 1.0f), 1.0 / 16384) << i;

    auto cut = wav;
    // Keeps the header and three of the seven samples, so the data is shorter than the header says
    // and decoding must refuse it.
    cut.resize(50);
    EXPECT_FALSE(SoundSynth::DecodeWav(cut).has_value());
}

TEST(SoundSynth, NormalizeLeavesSilenceAlone)
{
    auto quiet = SoundSynth::Silence(0.1);
    // Silence has a peak of zero, so scaling it up to the target would mean dividing by zero.
    SoundSynth::Normalize(quiet, 0.8f);
    EXPECT_EQ(SoundSynth::Peak(quiet), 0.0f);
}

TEST(SoundSynth, AFastChainEndingInAMergeStaysBelowFullScaleOverTheMusic)
{
    // The busiest moment of play, mixed as the mixer adds voices: twelve link steps 0.1 s apart,
    // then the merge chord and the pop, all over the game music at its volume of 0.3.
    auto all = SoundBank::RenderAll();
    // Returns a reference into all, which must therefore outlive each use and not be changed
    // meanwhile.
    auto find = [&](const std::string& name) -> const SoundSynth::Buffer& {
        for (const auto& r : all) {
            if (r.name == name)
                return r.pcm;
        }
        // A missing name fails the test but still returns a valid buffer, so the mix can go on.
        ADD_FAILURE() << name;
        return all.front().pcm;
    };
    auto mix = SoundSynth::Silence(3.0);
    // Plain addition with no limiting, so the peak shows the true sum; what runs past the end of
    // the mix is dropped.
    auto add = [&](const SoundSynth::Buffer& clip, double at, float gain) {
        const auto first = static_cast<std::size_t>(at * SoundSynth::SAMPLE_RATE);
        for (std::size_t i = 0; i < clip.size() && first + i < mix.size(); ++i)
            mix[first + i] += clip[i] * gain;
    };
    add(find("Bgm-Game"), 0.0, 0.3f);
    for (int i = 0; i < 12; ++i)
        add(find("Link-" + std::to_string(i)), 0.1 * i, 1.0f);
    // The chord is made of three link notes started together, 0.2 s after the last link step at
    // 1.1 s.
    for (int note : { 11, 0, 2 })
        add(find("Link-" + std::to_string(note)), 1.3, 1.0f);
    add(find("Merge-Pop"), 1.3, 1.0f);
    EXPECT_LT(SoundSynth::Peak(mix), 0.95f);
}

}
