/*
 * Plays a one-second clip on a view through an Animator and reads the result from the view's scale
 * and a list of fired events. Play runs the clip's builder, which poses the object and fills a
 * timeline with tweens and callbacks; the driver then advances the stage so that the timeline
 * moves. The tests cover restarting, stopping, looking clips up by name, and the end of a clip
 * whose view goes away.
 */
#include "engine/Animator.h"
#include "engine/HeadlessDriver.h"
#include "engine/Stage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace chainly {

namespace {

// A coin that pops from nothing to full size in 0.5 s, with an event half-way, in a clip of 1 s.
struct AnimatorFixture : ::testing::Test {
    Stage stage;
    HeadlessDriver driver { stage };
    View* coin { stage.Root().Add<View>("Coin") };
    Animator* animator { coin->Add<Animator>(stage.Tweens()) };
    std::vector<std::string> events;

    void SetUp() override
    {
        // The builder runs at each Play and not when the clip is added, so the starting pose is
        // set afresh every time.
        animator->AddClip("Pop", 1.0f, [this](View& object, TweenManager& tweens, SequenceRef& timeline) {
            object.SetScale(0.0f);
            timeline.Append(tweens.Scale(object, 1.0f, 0.5f).SetEase(Ease::Linear));
            timeline.InsertCallback(0.25f, [this] { events.push_back("half"); });
        });
    }
};

}

TEST_F(AnimatorFixture, PlayStartsTheClipFromItsFirstPose)
{
    // A scale the clip never uses, so the zero read right after Play, before any frame, must come
    // from the builder.
    coin->SetScale(3.0f);
    ASSERT_TRUE(animator->Play("Pop"));
    EXPECT_FLOAT_EQ(coin->Scale().x, 0.0f);
    driver.Seconds(0.5);
    EXPECT_NEAR(coin->Scale().x, 1.0f, 1e-4);
    EXPECT_EQ(events, (std::vector<std::string> { "half" }));
}

TEST_F(AnimatorFixture, TheClipPlaysForItsWholeLength)
{
    animator->Play("Pop");
    driver.Seconds(0.9);
    EXPECT_TRUE(animator->IsPlaying()) << "the tweens are over but the clip is not";
    driver.Seconds(0.2);
    EXPECT_FALSE(animator->IsPlaying());
}

TEST_F(AnimatorFixture, PlayingAgainRestartsWithoutTheCutClipsEvents)
{
    animator->Play("Pop");
    driver.Seconds(0.2);
    animator->Play("Pop");
    EXPECT_FLOAT_EQ(coin->Scale().x, 0.0f);
    // By now 0.4 s have passed since the first Play, beyond its event at 0.25 s, but the second
    // run is only at 0.2 s. An event here would belong to the cut run.
    driver.Seconds(0.2);
    EXPECT_TRUE(events.empty());
    driver.Seconds(0.1);
    EXPECT_EQ(events, (std::vector<std::string> { "half" }));
}

TEST_F(AnimatorFixture, StopEndsTheClipWhereItIs)
{
    animator->Play("Pop");
    driver.Seconds(0.2);
    animator->Stop();
    float scale = coin->Scale().x;
    driver.Seconds(1.0);
    EXPECT_FLOAT_EQ(coin->Scale().x, scale);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(animator->IsPlaying());
}

TEST_F(AnimatorFixture, ClipsAreFoundByNameInTheOrderAdded)
{
    animator->AddClip("Pop", 0.1f, [this](View&, TweenManager&, SequenceRef&) { events.push_back("second"); });
    animator->AddClip("Spin", 0.3f, {});
    ASSERT_NE(animator->FindClip("Pop"), nullptr);
    EXPECT_FLOAT_EQ(animator->FindClip("Pop")->length, 1.0f);
    EXPECT_FLOAT_EQ(animator->FindClip("Spin")->length, 0.3f);
    EXPECT_EQ(animator->FindClip("Attack"), nullptr);

    // The second builder would log at once, inside Play, so no frame is needed to tell which clip
    // was chosen.
    animator->Play("Pop");
    EXPECT_TRUE(events.empty()) << "the first clip of the name plays";
}

TEST_F(AnimatorFixture, NothingPlaysForAnUnknownClipOrWithoutAView)
{
    EXPECT_FALSE(animator->Play("Attack"));
    EXPECT_FALSE(animator->IsPlaying());

    // Built outside the view tree, this animator has no object to pose, so Play refuses even a
    // clip it knows.
    Animator loose(stage.Tweens());
    loose.AddClip("Pop", 1.0f, {});
    EXPECT_FALSE(loose.Play("Pop"));
}

TEST_F(AnimatorFixture, TheClipEndsQuietlyWithItsView)
{
    animator->Play("Pop");
    driver.Frames(2);
    coin->Destroy();
    driver.Seconds(1.0);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(stage.Tweens().ActiveCount(), 0u);
}

TEST_F(AnimatorFixture, ComponentsAreFoundOnTheirViewAndDrawNothing)
{
    EXPECT_EQ(Component::On<Animator>(*coin), animator);
    EXPECT_EQ(animator->Object(), coin);
    EXPECT_EQ(Component::On<Animator>(stage.Root()), nullptr) << "only the view's own children";
    EXPECT_FALSE(animator->IsVisible());
}

}
