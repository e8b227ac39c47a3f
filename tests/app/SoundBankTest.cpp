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
    std::set<int> ids;
    for (const SoundClip* clip : fx.linkBlockSound)
        ids.insert(clip->id);
    for (const SoundClip* clip : { fx.mergeBlockSound, fx.mergeBestSound, fx.clickButton, fx.freeCoin, fx.outCoin,
             fx.coinDummy, fx.selectingSound, fx.noPlace, bgm.m_bgm1, bgm.m_bgm2, bank.jingle() }) {
        ASSERT_NE(clip, nullptr);
        ids.insert(clip->id);
    }
    EXPECT_EQ(ids.size(), bank.clips().size()) << "each field has a clip of its own";
    EXPECT_FALSE(ids.contains(-1));
    EXPECT_EQ(fx.clickButton->name, "Click-Button");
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
    EXPECT_EQ(fx.clickButton->id, -1);
    fx.PlayClick();
    int dragCount = -1;
    fx.PlayNextLinkNote(dragCount);
    bgm.PlayBgm(bgm.m_bgm1);
    fx.Update(0.016);
    bgm.Update(0.016);
    EXPECT_EQ(haptics.impacts, (std::vector<HapticImpact> { HapticImpact::Light }));
    EXPECT_EQ(fx.PlayerCount(), 0u);
    EXPECT_TRUE(log.Contains("not loaded"));
}

}
