/*
 * Checks which sounds and haptic taps FxManager gives for game events, using a recording audio
 * backend and recording haptics in place of real ones. A clip that has just started is guarded
 * against starting again for a short time, and that guard runs down only through Update, so the
 * tests pass time by calling it. Update also drops finished players and drives fades. Link notes
 * and chords pick from the scale in linkBlockSound by a counter that the caller keeps.
 */
#include "app/FxManager.h"

#include "platform/Audio.h"
#include "platform/Haptics.h"

#include <gtest/gtest.h>

namespace chainly {

class FxManagerTest : public ::testing::Test {
protected:
    FxManagerTest()
    {
        // All notes are added before any address is taken, since a growing vector may move its
        // elements and leave earlier pointers dangling. Clip ids run from 100 to 111, so an id
        // minus 100 is the note's place in the scale.
        for (int i = 0; i < 12; ++i)
            notes.push_back({ "Link-" + std::to_string(i), 100 + i, 0.9 });
        for (const auto& n : notes)
            fx.linkBlockSound.push_back(&n);
        fx.clickButton = &click;
        fx.freeCoin = &coin;
        fx.mergeBlockSound = &pop;
        fx.noPlace = &noPlace;
        fx.SetSettings(&settings);
    }

    // Clip ids of the effects started so far.
    std::vector<int> Played() const
    {
        // Ids come in the order the effects were started, and finished ones stay in the list until
        // a test clears it.
        std::vector<int> ids;
        for (const auto& e : audio.effects)
            ids.push_back(e.clip);
        return ids;
    }

    RecordingAudio audio;
    ScopedSeam<Audio> audioSeam { audio };
    RecordingHaptics haptics;
    ScopedSeam<Haptics> hapticsSeam { haptics };
    FixedSoundSettings settings;
    FxManager fx;

    std::vector<SoundClip> notes;
    SoundClip click { FxManager::CLICK_NAME, 1, 0.06 };
    SoundClip coin { "Free-Coin", 2, 0.7 };
    SoundClip pop { "Merge-Pop", 3, 0.3 };
    SoundClip noPlace { "No-Place", 4, 1.7 };
};

TEST_F(FxManagerTest, WhatEachEventPlaysUnderEachSetting)
{
    using H = HapticImpact;
    enum class Event { Click, LinkStep, Merge, Coin, NoMoveLeft };
    struct Case {
        Event event;
        bool fxOn, vibrationOn;
        std::vector<int> sounds;
        std::vector<H> taps;
    };
    // A link step is a light tap and the next note; a merge is the chord and a medium tap.
    const Case cases[] = {
        { Event::Click, true, true, { 1 }, { H::Light } },
        { Event::Click, true, false, { 1 }, {} },
        { Event::Click, false, true, {}, {} }, // the click's tap rides on its sound
        { Event::Click, false, false, {}, {} },
        { Event::LinkStep, true, true, { 100 }, { H::Light } },
        { Event::LinkStep, false, true, {}, { H::Light } },
        { Event::LinkStep, true, false, { 100 }, {} },
        { Event::LinkStep, false, false, {}, {} },
        { Event::Merge, true, true, { 100, 102, 104 }, { H::Medium } },
        { Event::Merge, false, true, {}, { H::Medium } },
        { Event::Merge, true, false, { 100, 102, 104 }, {} },
        { Event::Coin, true, true, { 2 }, {} },
        { Event::Coin, false, true, {}, {} },
        { Event::NoMoveLeft, true, false, { 4 }, {} },
        { Event::NoMoveLeft, false, false, {}, {} },
    };
    for (const auto& c : cases) {
        // Each row starts clean. Without clearing the guards, a clip played in the previous row
        // would still be blocked, because no time passes between rows.
        audio.effects.clear();
        haptics.impacts.clear();
        fx.ClearSameTimeClips();
        settings.fx = c.fxOn;
        settings.vibration = c.vibrationOn;
        // Starting from -1, the next link note is the one at place 0, clip 100.
        int dragCount = -1;
        switch (c.event) {
        case Event::Click:
            fx.PlayClick();
            break;
        case Event::LinkStep:
            fx.LightImpact();
            fx.PlayNextLinkNote(dragCount);
            break;
        case Event::Merge:
            fx.PlayMergeChord(0);
            fx.MediumImpact();
            break;
        case Event::Coin:
            fx.PlayFx(fx.freeCoin);
            break;
        case Event::NoMoveLeft:
            fx.PlayFx(fx.noPlace);
            break;
        }
        // c is a reference into the array, so the pointer difference gives the row's index.
        // Looping by value would break this.
        const int row = static_cast<int>(&c - cases);
        EXPECT_EQ(Played(), c.sounds) << "case " << row;
        EXPECT_EQ(haptics.impacts, c.taps) << "case " << row;
    }
}

TEST_F(FxManagerTest, SameClipWaitsOutItsGuardTime)
{
    struct Case {
        const SoundClip* clip;
        double gap;
        bool playsAgain;
    };
    // The click's guard is over at exactly 0.1 s, while 0.08 s is still too soon. The coin's guard
    // is shorter: blocked at 0.03 s and over by 0.06 s.
    const Case cases[] = {
        { &click, 0.08, false },
        { &click, 0.12, true },
        { &click, 0.1, true },
        { &coin, 0.03, false },
        { &coin, 0.06, true },
    };
    // For a gap of 0.08 the loop makes eight steps of 0.01. The small tolerance stops rounding
    // from adding a ninth, and the min keeps a last step from passing the gap.
    for (const auto& c : cases) {
        fx.ClearSameTimeClips();
        audio.effects.clear();
        fx.PlayFx(c.clip);
        // The gap passes in frames of 1/100 s or less, as a running game would see it.
        for (double t = 0.0; t + 1e-9 < c.gap; t += 0.01)
            fx.Update(std::min(0.01, c.gap - t));
        fx.PlayFx(c.clip);
        EXPECT_EQ(audio.effects.size(), c.playsAgain ? 2u : 1u) << c.clip->name << " after " << c.gap;
    }
}

TEST_F(FxManagerTest, CoinAskedThreeTimesWithinAFewHundredthsPlaysOnce)
{
    fx.PlayFx(&coin);
    fx.Update(0.015);
    fx.PlayFx(&coin);
    fx.Update(0.015);
    fx.PlayFx(&coin);
    EXPECT_EQ(Played(), (std::vector<int> { 2 }));
}

// Guards are kept per clip, so a coin does not hold back a merge sound in the same frame.
TEST_F(FxManagerTest, DifferentClipsInOneFrameOverlap)
{
    fx.PlayFx(&coin);
    fx.PlayFx(&pop);
    fx.Update(0.016);
    EXPECT_EQ(Played(), (std::vector<int> { 2, 3 }));
    EXPECT_TRUE(audio.effects[0].playing && audio.effects[1].playing);
    EXPECT_EQ(fx.PlayerCount(), 2u);
}

// The first click's guard would end at 0.10 s. The second click comes at 0.05 s and its guard ends
// at 0.15 s, so the third, at 0.11 s, must be refused. A leftover first timer would let it through
// and make three effects.
TEST_F(FxManagerTest, ClearingTheGuardsCancelsTheirTimersToo)
{
    fx.PlayClick();
    fx.Update(0.05);
    fx.ClearSameTimeClips();
    fx.PlayClick(); // allowed at once
    fx.Update(0.06); // the first guard would have run out here; the new one has 0.04 s left
    fx.PlayClick();
    EXPECT_EQ(audio.effects.size(), 2u);
}

TEST_F(FxManagerTest, FinishedPlayersAreDropped)
{
    fx.PlayFx(&pop);
    fx.PlayFx(&coin);
    // The entry is placed by hand to show that Update takes a clip off this list once its player
    // has finished.
    fx.m_playingClip = { &pop };
    fx.Update(0.016);
    EXPECT_EQ(fx.PlayerCount(), 2u);
    audio.effects[0].playing = false;
    fx.Update(0.016);
    EXPECT_EQ(fx.PlayerCount(), 1u);
    EXPECT_TRUE(fx.m_playingClip.empty());
    audio.FinishAll();
    fx.Update(0.016);
    EXPECT_EQ(fx.PlayerCount(), 0u);
}

// The third argument is the delay before the fade: full volume at 0.5 s, half at 0.65 s, silent at
// 0.8 s. The player is then stopped and dropped, though the backend never reported an end.
TEST_F(FxManagerTest, DelayFadesThePlayerOutOverThreeTenths)
{
    fx.PlayFx(&noPlace, 1.0f, 0.5f, 1.0f);
    ASSERT_EQ(audio.effects.size(), 1u);
    fx.Update(0.5);
    EXPECT_FLOAT_EQ(audio.effects[0].volume, 1.0f);
    fx.Update(0.15);
    EXPECT_NEAR(audio.effects[0].volume, 0.5f, 1e-4);
    fx.Update(0.15);
    EXPECT_FLOAT_EQ(audio.effects[0].volume, 0.0f);
    EXPECT_FALSE(audio.effects[0].playing);
    EXPECT_EQ(fx.PlayerCount(), 0u);
}

TEST_F(FxManagerTest, NothingPlaysWithoutClipOrBackend)
{
    fx.PlayFx(nullptr);
    EXPECT_TRUE(audio.effects.empty());
    // Install returns the backend it replaces, which is put back right after the click. With no
    // backend the click gives no haptic tap either.
    Audio* installed = Audio::Install(nullptr);
    fx.PlayClick();
    Audio::Install(installed);
    EXPECT_TRUE(audio.effects.empty());
    EXPECT_TRUE(haptics.impacts.empty());
    EXPECT_EQ(fx.PlayerCount(), 0u);
}

// The counter is passed by reference and moved on before the note is chosen. From 5, eight more
// steps reach 11, wrap to 0 and end at 1.
TEST_F(FxManagerTest, LinkNotesClimbWithEveryStepAndWrap)
{
    // A game starts at -1. Down, three extensions, one take-back, one more extension:
    // every step, forward or back, moves one note up.
    int dragCount = -1;
    for (int step = 0; step < 6; ++step) {
        fx.PlayNextLinkNote(dragCount);
        fx.Update(0.2);
    }
    EXPECT_EQ(Played(), (std::vector<int> { 100, 101, 102, 103, 104, 105 }));
    EXPECT_EQ(dragCount, 5);

    // A long chain runs off the top of the scale and starts again at the lowest note.
    audio.effects.clear();
    for (int step = 0; step < 8; ++step) {
        fx.PlayNextLinkNote(dragCount);
        fx.Update(0.2);
    }
    EXPECT_EQ(Played(), (std::vector<int> { 106, 107, 108, 109, 110, 111, 100, 101 }));

    // A counter left out of range by an earlier, longer scale starts over too.
    audio.effects.clear();
    dragCount = 40;
    fx.PlayNextLinkNote(dragCount);
    EXPECT_EQ(dragCount, 0);
    EXPECT_EQ(Played(), (std::vector<int> { 100 }));
}

// Each note lies two places above the one before, and a place past the end becomes 0 rather than
// wrapping by remainder. From 9 that gives 9, 11, then 0, since 13 is too high; from 10 it gives
// 10, 0, 2.
TEST_F(FxManagerTest, MergeChordPlaysThreeNotesTogether)
{
    struct Case {
        int dragCount;
        std::vector<int> notes;
    };
    const Case cases[] = {
        { 0, { 100, 102, 104 } },
        { 9, { 109, 111, 100 } },
        { 10, { 110, 100, 102 } },
        { -1, { 100, 102, 104 } },
    };
    for (const auto& c : cases) {
        audio.effects.clear();
        fx.ClearSameTimeClips();
        fx.PlayMergeChord(c.dragCount);
        EXPECT_EQ(Played(), c.notes) << c.dragCount;
    }

    // A note that falls twice in one chord is heard once.
    audio.effects.clear();
    fx.ClearSameTimeClips();
    // With two notes, a start at 1 gives 1, 0, 0, and the guard silences the repeat. With an empty
    // scale the chord adds nothing, so the list stays as it was.
    fx.linkBlockSound.resize(2);
    fx.PlayMergeChord(1);
    EXPECT_EQ(Played(), (std::vector<int> { 101, 100 }));
    fx.linkBlockSound.clear();
    fx.PlayMergeChord(0);
    EXPECT_EQ(Played(), (std::vector<int> { 101, 100 }));
}

}
