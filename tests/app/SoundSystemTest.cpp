/*
 * Runs the sound system as the game wires it, with settings read from GameData and time passed by
 * stage frames. SetUp opens the stores, starts the system and waits for its clips, so most tests
 * begin with everything loaded and the main music started. The recording audio and haptics show
 * what came out. Several tests start a second SoundSystem over the same managers, which then use
 * the newer one's clips.
 */
#include "app/SoundSystem.h"

#include "app/BgmManager.h"
#include "app/FxManager.h"
#include "app/FxUiSounds.h"
#include "app/GameDataSoundSettings.h"
#include "data/CustomStore.h"
#include "data/GameData.h"
#include "engine/Stage.h"
#include "platform/Audio.h"
#include "platform/FileSystem.h"
#include "platform/Haptics.h"
#include "platform/Preferences.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace chainly {

// The game's wiring: settings from the player record, timers on the stage's frames.
class SoundSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings read the player record through these stores, so they are opened before the
        // sound starts.
        for (auto* store : { &prefs, &numberPrefs, &puzzlePrefs })
            store->Init();
        sound.Start(stage, settings);
        // Makes the clip ids valid, so the tests do not depend on how fast the workers render.
        sound.WaitUntilLoaded();
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            stage.Frame(1.0 / 60.0);
    }

    MemoryFileSystem files;
    // The seams are declared ahead of the stores and managers, so they are in place before those
    // are built and until after they are destroyed.
    ScopedSeam<FileSystem> filesSeam { files };
    MemoryPreferences preferences;
    ScopedSeam<Preferences> preferencesSeam { preferences };
    RecordingAudio audio;
    ScopedSeam<Audio> audioSeam { audio };
    RecordingHaptics haptics;
    ScopedSeam<Haptics> hapticsSeam { haptics };

    CustomStore prefs { "/CustomPrefs.save" };
    CustomStore numberPrefs { "/CustomNumberPrefs.save" };
    CustomStore puzzlePrefs { "/CustomPuzzlePrefs.save" };
    GameData data { prefs, numberPrefs, puzzlePrefs };
    GameDataSoundSettings settings { data };
    Stage stage;
    FxManager fx;
    BgmManager bgm;
    // Last member, so it is destroyed first, while the managers, settings and stage it was given
    // still exist.
    SoundSystem sound { fx, bgm };
};

TEST_F(SoundSystemTest, PlayerRecordSettingsDecideAtEachSound)
{
    fx.PlayClick();
    EXPECT_EQ(audio.effects.size(), 1u);
    EXPECT_EQ(haptics.impacts.size(), 1u);

    data.SetIsFxOn(false);
    // Ten frames are about 0.17 s, past the 0.1 s click guard, so the silence that follows comes
    // from the setting.
    Frames(10);
    fx.PlayClick();
    fx.PlayFx(fx.mergeBestSound);
    EXPECT_EQ(audio.effects.size(), 1u);
    // With effects off the click does not tap either, though vibration is still on.
    EXPECT_EQ(haptics.impacts.size(), 1u);

    data.SetIsVibrationOn(false);
    fx.MediumImpact();
    EXPECT_EQ(haptics.impacts.size(), 1u);
}

TEST_F(SoundSystemTest, UiSoundsPlayBankClipsByNameAndIgnoreUnknownNames)
{
    FxUiSounds ui { fx, sound.bank() };
    ui.PlayPop(SoundBank::POPUP_OPEN_NAME);
    ASSERT_EQ(audio.effects.size(), 1u);
    EXPECT_EQ(audio.effects[0].clip, sound.bank().popupOpen()->id);
    Frames(10);
    // An unknown name must neither play nor crash; the effect count stays at one.
    ui.PlayFx("No-Such-Clip", 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(audio.effects.size(), 1u);
    ui.PlayFx("Free-Coin", 0.5f, 0.0f, 1.0f);
    ASSERT_EQ(audio.effects.size(), 2u);
    EXPECT_FLOAT_EQ(audio.effects[1].volume, 0.5f);
    Frames(10);
    ui.PlayClick();
    EXPECT_EQ(audio.effects.back().clip, fx.clickButton->id);
}

TEST_F(SoundSystemTest, GuardTimesRunOnTheStageFrames)
{
    fx.PlayClick();
    Frames(4); // about 0.067 s
    fx.PlayClick();
    // The refused click must not restart the guard. If it did, the next one would come only 0.05 s
    // later and be refused too.
    EXPECT_EQ(audio.effects.size(), 1u);
    Frames(3); // past 0.1 s
    fx.PlayClick();
    EXPECT_EQ(audio.effects.size(), 2u);
}

TEST_F(SoundSystemTest, MainMusicStartsWithTheSoundAndFollowsTheRecord)
{
    EXPECT_EQ(bgm.playing(), bgm.m_bgm1);
    EXPECT_EQ(audio.musicClip, bgm.m_bgm1->id);
    Frames(30);
    EXPECT_FLOAT_EQ(audio.musicVolume, BgmManager::MUSIC_VOLUME);
    data.SetIsBgmOn(false);
    // Half a second for the volume to reach its new level.
    Frames(30);
    EXPECT_FLOAT_EQ(audio.musicVolume, 0.0f);
}

TEST_F(SoundSystemTest, MusicOffInTheRecordKeepsTheStartSilent)
{
    data.SetIsBgmOn(false);
    SoundSystem restarted { fx, bgm };
    // The fixture has already started the music once, so the test compares with this count and not
    // with zero.
    const int starts = audio.musicStarts;
    restarted.Start(stage, settings);
    restarted.WaitUntilLoaded();
    Frames(30);
    EXPECT_EQ(audio.musicStarts, starts);
    EXPECT_FLOAT_EQ(audio.musicVolume, 0.0f);
}

TEST_F(SoundSystemTest, ClipsRenderedInTheBackgroundLoadOnLaterFrames)
{
    SoundSystem fresh { fx, bgm };
    fresh.Start(stage, settings);
    ASSERT_NE(bgm.m_bgm1, nullptr);
    // Each frame loads what has finished; the frame itself never waits for the synthesizer.
    for (int i = 0; i < 20000 && bgm.m_bgm2->id < 0; ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(audio.musicClip, bgm.m_bgm1->id) << "the music asked for at the start plays once it is loaded";
    EXPECT_GT(bgm.m_bgm1->seconds, 0.0);
    // The wait watches m_bgm2 alone, so this also requires that no other clip is still to load
    // once that one is ready.
    for (const SoundClip& clip : fresh.bank().clips())
        EXPECT_GE(clip.id, 0) << clip.name;
}

TEST_F(SoundSystemTest, StoppingLeavesTheManagersHoldingNothing)
{
    fx.PlayClick();
    bgm.PlayBgm(bgm.m_bgm1);
    {
        SoundSystem second { fx, bgm };
        // The managers now hold clips of the second system, and its end must clear them although
        // the fixture's system is still alive.
        second.Start(stage, settings);
    }
    EXPECT_EQ(fx.PlayerCount(), 0u);
    EXPECT_EQ(fx.clickButton, nullptr);
    EXPECT_TRUE(fx.linkBlockSound.empty());
    // The click began under the first system, yet it is stopped as well.
    EXPECT_FALSE(audio.effects[0].playing);
    EXPECT_EQ(bgm.playing(), nullptr);
    EXPECT_FLOAT_EQ(audio.musicVolume, 0.0f);
    fx.PlayClick(); // no clip any more: nothing, and no crash
    EXPECT_EQ(audio.effects.size(), 1u);
}

}
