/*
 * Runs SoundBank with the two managers against audio backends that record, or refuse, what they
 * are given. Each test installs its backend through a ScopedSeam, builds the managers and the
 * bank, and then either loads in one call or starts loading and collects the clips later. What
 * reaches the backend shows the order of loading, what is skipped before a clip is ready, and what
 * still works without a device.
 */
#include "app/SoundBank.h"

#include "app/BgmManager.h"
#include "app/FxManager.h"
#include "platform/Audio.h"
#include "platform/Haptics.h"
#include "platform/Log.h"

#include <gtest/gtest.h>
#include <set>

namespace chainly {

namespace {

// An audio backend that could not open and takes no clips.
class NoDeviceAudio final : public Audio {
public:
    // Refusing each clip leaves its id at -1, the value the managers must treat as not playable.
    std::optional<int> LoadClip(const std::vector<std::uint8_t>&) override { return std::nullopt; }
    int PlayEffect(int, float, float) override { return -1; }
    bool IsEffectPlaying(int) override { return false; }
    void SetEffectVolume(int, float) override { }
    void StopEffect(int) override { }
    void PlayMusic(int) override { }
    void SetMusicVolume(float) override { }
    void PauseMusic() override { }
    void ResumeMusic() override { }
};

// Keeps the images it is given, in the order they came.
class CapturingAudio final : public Audio {
public:
    // The handle is the clip's index in wavs, so handles run 0, 1, 2 and can be compared with the
    // bank's order.
    std::optional<int> LoadClip(const std::vector<std::uint8_t>& wav) override
    {
        wavs.push_back(wav);
        return static_cast<int>(wavs.size()) - 1;
    }
    // The log holds clip handles while the return value numbers the effect: a first call with clip
    // 5 stores 5 and returns 0.
    int PlayEffect(int clip, float, float) override
    {
        played.push_back(clip);
        return static_cast<int>(played.size()) - 1;
    }
    bool IsEffectPlaying(int) override { return true; }
    void SetEffectVolume(int, float) override { }
    void StopEffect(int) override { }
    void PlayMusic(int clip) override { music.push_back(clip); }
    void SetMusicVolume(float) override { }
    void PauseMusic() override { }
    void ResumeMusic() override { }

    std::vector<std::vector<std::uint8_t>> wavs;
    std::vector<int> played;
    std::vector<int> music;
};

}

TEST(SoundBank, BackgroundRenderingLoadsTheSynthesizersOwnSamplesInOrder)
{
    CapturingAudio audio;
    // Declared after the backend and before the managers. Destruction runs in reverse, so the
    // managers and the bank go while the seam and its backend still exist.
    ScopedSeam<Audio> audioSeam { audio };
    FxManager fx;
    BgmManager bgm;
    SoundBank bank;
    bank.Load(fx, bgm);

    const auto reference = SoundBank::RenderAll();
    ASSERT_EQ(audio.wavs.size(), reference.size());
    ASSERT_EQ(bank.clips().size(), reference.size());
    for (std::size_t i = 0; i < reference.size(); ++i) {
        const SoundClip& clip = bank.clips()[i];
        EXPECT_EQ(clip.name, reference[i].name);
        EXPECT_EQ(clip.id, static_cast<int>(i)) << "handles follow the bank's order on every run";
        EXPECT_DOUBLE_EQ(clip.seconds, SoundSynth::Seconds(reference[i].pcm)) << clip.name;
        // Compared inside EXPECT_TRUE so that a mismatch prints the clip's name and not two whole
        // byte vectors.
        EXPECT_TRUE(audio.wavs[i] == SoundSynth::EncodeWav(reference[i].pcm)) << clip.name << " differs";
    }
}

TEST(SoundBank, SoundsAskedForBeforeTheyAreLoadedAreSkippedAndTheMusicWaits)
{
    CapturingAudio audio;
    ScopedSeam<Audio> audioSeam { audio };
    RecordingHaptics haptics;
    ScopedSeam<Haptics> hapticsSeam { haptics };
    FxManager fx;
    BgmManager bgm;
    SoundBank bank;
    // The managers get their clip pointers at once, but each id stays -1 until the bank loads the
    // clip on this thread.
    bank.StartLoading(fx, bgm);

    // Nothing is loaded before the bank is asked on this thread, however far the workers are.
    ASSERT_NE(fx.clickButton, nullptr);
    EXPECT_FALSE(bank.IsLoaded());
    fx.PlayClick();
    int dragCount = -1;
    fx.PlayNextLinkNote(dragCount);
    bgm.PlayBgm(bgm.m_bgm1);
    fx.Update(0.2);
    bgm.Update(0.016);
    EXPECT_TRUE(audio.played.empty());
    EXPECT_TRUE(audio.music.empty());
    EXPECT_EQ(haptics.impacts, (std::vector<HapticImpact> { HapticImpact::Light })) << "the click still taps";
    EXPECT_EQ(fx.PlayerCount(), 0u);

    // The music requested above starts from here, without a second PlayBgm call.
    bank.FinishLoading(bgm);
    EXPECT_TRUE(bank.IsLoaded());
    EXPECT_EQ(audio.music, (std::vector<int> { bgm.m_bgm1->id })) << "the waiting music starts once loaded";
    fx.PlayClick();
    // One entry only: the click made before loading was dropped, not queued as the music was.
    EXPECT_EQ(audio.played, (std::vector<int> { fx.clickButton->id }));
}

TEST(SoundBank, GoingAwayWhileRenderingStopsTheWorkers)
{
    RecordingAudio audio;
    ScopedSeam<Audio> audioSeam { audio };
    FxManager fx;
    BgmManager bgm;
    // The bank dies at the end of each round, possibly with workers still rendering, while the
    // managers live on into the next round.
    for (int round = 0; round < 3; ++round) {
        SoundBank bank;
        bank.StartLoading(fx, bgm);
        bank.LoadReady(bgm);
        bank.StartLoading(fx, bgm); // again, with the first render under way
        ASSERT_NE(fx.clickButton, nullptr);
        // The restart must leave the managers pointing at the clips the bank holds now, not at
        // those of the first start.
        EXPECT_EQ(fx.clickButton, bank.Find(FxManager::CLICK_NAME));
        EXPECT_EQ(fx.clickButton->id, -1) << "a new start's clips wait for their own render";
    }
}

TEST(SoundBank, FillsEveryClipOfTheManagers)
{
    RecordingAudio audio;
    ScopedSeam<Audio> audioSeam { audio };
    FxManager fx;
    BgmManager bgm;
    SoundBank bank;
    bank.Load(fx, bgm);

    ASSERT_EQ(fx.linkBlockSound.size(), SoundBank::LinkScale().size());
    // A set merges equal ids, so a clip shared by two fields, or a bank clip that no field uses,
    // makes the count differ from the bank's size.
    std::set<int> ids;
    for (const SoundClip* clip : fx.linkBlockSound)
        ids.insert(clip->id);
    for (const SoundClip* clip : { fx.mergeBlockSound, fx.mergeBestSound, fx.clickButton, fx.freeCoin, fx.outCoin,
             fx.coinDummy, fx.selectingSound, fx.noPlace, bgm.m_bgm1, bgm.m_bgm2, bank.jingle(), bank.popupOpen() }) {
        ASSERT_NE(clip, nullptr);
        ids.insert(clip->id);
    }
    EXPECT_EQ(ids.size(), bank.clips().size()) << "each field has a clip of its own";
    EXPECT_FALSE(ids.contains(-1));
    EXPECT_EQ(fx.clickButton->name, "Click-Button");
    // As many loads as clips, so none was loaded twice.
    EXPECT_EQ(audio.loaded, static_cast<int>(bank.clips().size()));
}

TEST(SoundBank, WithoutASoundDeviceTheGameRunsOnSilentlyAndClicksStillTap)
{
    NoDeviceAudio audio;
    ScopedSeam<Audio> audioSeam { audio };
    RecordingHaptics haptics;
    ScopedSeam<Haptics> hapticsSeam { haptics };
    MemoryLog log;
    ScopedSeam<Log> logSeam { log };
    FxManager fx;
    BgmManager bgm;
    SoundBank bank;
    bank.Load(fx, bgm);

    ASSERT_NE(fx.clickButton, nullptr);
    // The clip object exists without a device and only its id says it cannot play, so callers must
    // check the id as well as the pointer.
    EXPECT_EQ(fx.clickButton->id, -1);
    fx.PlayClick();
    int dragCount = -1;
    fx.PlayNextLinkNote(dragCount);
    bgm.PlayBgm(bgm.m_bgm1);
    fx.Update(0.016);
    bgm.Update(0.016);
    // A single tap, from the click; the link note and the music add none.
    EXPECT_EQ(haptics.impacts, (std::vector<HapticImpact> { HapticImpact::Light }));
    EXPECT_EQ(fx.PlayerCount(), 0u);
    EXPECT_TRUE(log.Contains("not loaded"));
}

}
