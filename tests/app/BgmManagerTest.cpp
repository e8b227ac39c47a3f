/*
 * Tests the music manager's fades, its music setting and its pausing against a recording audio
 * device. PlayBgm, StopBgm and a changed setting choose where the volume is heading, and repeated
 * Update calls move it there, so a test makes a change, runs some time and reads what the device
 * was told.
 */
#include "app/BgmManager.h"

#include "platform/Audio.h"

#include <gtest/gtest.h>

namespace chainly {

class BgmManagerTest : public ::testing::Test {
protected:
    BgmManagerTest() { bgm.SetSettings(&settings); }

    void Run(double seconds)
    {
        // 0.15 / 0.05 can come out just under 3 in floating point; adding a half before the cut
        // keeps it at three steps.
        for (int i = 0; i < static_cast<int>(seconds / 0.05 + 0.5); ++i)
            bgm.Update(0.05);
    }

    RecordingAudio audio;
    ScopedSeam<Audio> audioSeam { audio };
    FixedSoundSettings settings;
    // Declared after the settings it points to, so it is destroyed before them.
    BgmManager bgm;
    SoundClip main { "Bgm-Main", 7, 24.0 };
    SoundClip game { "Bgm-Game", 8, 20.9 };
};

TEST_F(BgmManagerTest, PlayStartsTheClipAndFadesUpToThreeTenths)
{
    bgm.PlayBgm(&main);
    EXPECT_EQ(audio.musicClip, 7);
    EXPECT_FLOAT_EQ(audio.musicVolume, 0.0f);
    // The fade moves by 1.0 a second, so 0.15 seconds give 0.15. The next 0.3 would reach 0.45,
    // but the volume stops at MUSIC_VOLUME.
    Run(0.15);
    EXPECT_NEAR(audio.musicVolume, 0.15f, 1e-4);
    Run(0.3);
    EXPECT_FLOAT_EQ(audio.musicVolume, BgmManager::MUSIC_VOLUME);
}

TEST_F(BgmManagerTest, MusicOffStartsNothing)
{
    settings.bgm = false;
    // No Update runs before PlayBgm, so the changed settings are handed over again here.
    bgm.SetSettings(&settings);
    bgm.PlayBgm(&main);
    Run(1.0);
    EXPECT_EQ(audio.musicStarts, 0);
    EXPECT_FLOAT_EQ(bgm.volume(), 0.0f);
    bgm.PlayBgm(nullptr);
    EXPECT_EQ(audio.musicStarts, 0);
}

TEST_F(BgmManagerTest, FollowsTheMusicSetting)
{
    bgm.PlayBgm(&main);
    Run(0.5);
    settings.bgm = false;
    Run(0.5);
    EXPECT_FLOAT_EQ(audio.musicVolume, 0.0f);
    EXPECT_EQ(audio.musicStarts, 1) << "fading out leaves the source running";

    settings.bgm = true;
    Run(0.5);
    // Turning the setting back on starts the same clip a second time instead of only raising the
    // volume.
    EXPECT_EQ(audio.musicStarts, 2);
    EXPECT_EQ(audio.musicClip, 7);
    EXPECT_FLOAT_EQ(audio.musicVolume, BgmManager::MUSIC_VOLUME);
}

TEST_F(BgmManagerTest, MusicAskedForWhileOffStartsWhenTurnedOn)
{
    settings.bgm = false;
    bgm.SetSettings(&settings);
    bgm.PlayBgm(&game);
    settings.bgm = true;
    Run(0.5);
    EXPECT_EQ(audio.musicClip, 8);
    EXPECT_FLOAT_EQ(audio.musicVolume, BgmManager::MUSIC_VOLUME);
}

TEST_F(BgmManagerTest, StopFadesOutAndIsNotUndoneByTheSetting)
{
    bgm.PlayBgm(&main);
    Run(0.5);
    bgm.StopBgm();
    Run(0.15);
    EXPECT_NEAR(audio.musicVolume, 0.15f, 1e-4);
    Run(0.2);
    EXPECT_FLOAT_EQ(audio.musicVolume, 0.0f);

    // The same off and on that restarts music in FollowsTheMusicSetting must do nothing after
    // StopBgm.
    settings.bgm = false;
    Run(0.1);
    settings.bgm = true;
    Run(0.5);
    EXPECT_EQ(audio.musicStarts, 1);
    EXPECT_FLOAT_EQ(audio.musicVolume, 0.0f);
}

TEST_F(BgmManagerTest, PauseAndResumeKeepThePlace)
{
    bgm.PauseBgm();
    EXPECT_FALSE(audio.musicPaused) << "nothing to pause yet";
    bgm.PlayBgm(&main);
    bgm.PauseBgm();
    EXPECT_TRUE(audio.musicPaused);
    EXPECT_TRUE(bgm.isPaused());
    bgm.ResumeBgm();
    EXPECT_FALSE(audio.musicPaused);
    // Still one start, so resuming did not begin the clip again.
    EXPECT_EQ(audio.musicStarts, 1);
}

TEST_F(BgmManagerTest, NewSettingsThatSayOffFadeOutWhatIsPlaying)
{
    bgm.PlayBgm(&main);
    Run(0.5);
    FixedSoundSettings off;
    off.bgm = false;
    bgm.SetSettings(&off);
    Run(0.5);
    EXPECT_FLOAT_EQ(audio.musicVolume, 0.0f);
    off.bgm = true;
    Run(0.5);
    EXPECT_FLOAT_EQ(audio.musicVolume, BgmManager::MUSIC_VOLUME);
    // The manager keeps the pointer and outlives `off`, so the fixture's settings go back in
    // before this scope ends.
    bgm.SetSettings(&settings);
}

}
