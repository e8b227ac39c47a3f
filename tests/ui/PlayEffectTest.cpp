/*
 * Checks that callbacks on an animation clip's timeline make an effect play its two sounds, each
 * at its own time, with full volume, no delay and normal pitch, using a recorder in place of the
 * sound player.
 */
#include "engine/Animator.h"
#include "engine/HeadlessDriver.h"
#include "engine/Stage.h"
#include "ui/FxSounds.h"
#include "ui/PlayEffect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace chainly {

namespace {

struct RecordingFx final : FxSounds {
    struct Call {
        std::string clip;
        float volume;
        float delay;
        float pitch;
    };
    void PlayFx(std::string_view clip, float volume, float delay, float pitch) override
    {
        // The name is copied into a string because the view may not outlive the call.
        calls.push_back({ std::string(clip), volume, delay, pitch });
    }
    std::vector<Call> calls;
};

}

TEST(PlayEffect, ClipEventsPlayEachSoundAtFullVolumeAndPitch)
{
    Stage stage;
    HeadlessDriver driver(stage);
    RecordingFx fx;
    View* hammer = stage.Root().Add<View>("Hammer");
    auto* effect = hammer->Add<PlayEffect>(fx);
    effect->audioClip = "Hammer-Swing";
    effect->audioClip2 = "Hammer-Hit";
    auto* animator = hammer->Add<Animator>(stage.Tweens());
    animator->AddClip("Attack", 0.6f, [effect](View&, TweenManager&, SequenceRef& timeline) {
        timeline.InsertCallback(0.1f, [effect] { effect->PlaySound(); });
        timeline.InsertCallback(0.4f, [effect] { effect->PlaySound2(); });
    });

    animator->Play("Attack");
    driver.Seconds(0.2);
    ASSERT_EQ(fx.calls.size(), 1u);
    EXPECT_EQ(fx.calls[0].clip, "Hammer-Swing");
    // 0.2 + 0.4 s reaches 0.6 s, past the second callback at 0.4 s; after 0.2 s only the one at
    // 0.1 s had run.
    driver.Seconds(0.4);
    ASSERT_EQ(fx.calls.size(), 2u);
    EXPECT_EQ(fx.calls[1].clip, "Hammer-Hit");
    for (const auto& call : fx.calls) {
        EXPECT_EQ(call.volume, 1.0f);
        EXPECT_EQ(call.delay, 0.0f);
        EXPECT_EQ(call.pitch, 1.0f);
    }
}

}
