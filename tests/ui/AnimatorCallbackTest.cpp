/*
 * Plays clips through a callback component and checks when, how often and whether the action given
 * with the clip runs. The fixture puts the component beside an animator on one view, the driver
 * steps the stage frame by frame, and the actions write their names into a log that the tests
 * compare. Play starts the clip and a wait on the stage's clock; the action sits in a field that
 * the wait reads when it ends, and that EndAction runs and clears early.
 */
#include "engine/Animator.h"
#include "engine/HeadlessDriver.h"
#include "engine/Stage.h"
#include "ui/AnimatorCallback.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace chainly {

namespace {

// A coin view with an animator holding "Coin1" (0.5 s) and a callback component beside it.
struct CallbackFixture : ::testing::Test {
    // Members are built in this order: the driver and the views need the stage, and the animator
    // and callback need the coin.
    Stage stage;
    HeadlessDriver driver { stage };
    View* coin { stage.Root().Add<View>("Coin") };
    Animator* animator { coin->Add<Animator>(stage.Tweens()) };
    AnimatorCallback* callback { coin->Add<AnimatorCallback>(stage.Clock()) };
    std::vector<std::string> log;

    // 0.5 s at 60 frames a second.
    static constexpr int CLIP_FRAMES { 30 };

    void SetUp() override
    {
        // The tween lasts only 0.3 s, yet the wait follows the clip's stated 0.5 s: the action
        // comes at frame 30, not 18.
        animator->AddClip("Coin1", 0.5f, [](View& object, TweenManager& tweens, SequenceRef& timeline) {
            object.SetScale(0.0f);
            timeline.Append(tweens.Scale(object, 1.0f, 0.3f));
        });
    }
    std::function<void()> Note(std::string name)
    {
        return [this, name] { log.push_back(name); };
    }
};

}

TEST_F(CallbackFixture, TheActionRunsWhenTheClipHasHadTimeToEnd)
{
    callback->Play("Coin1", Note("done"));
    EXPECT_TRUE(animator->IsPlaying());
    driver.Frames(CLIP_FRAMES - 1);
    EXPECT_TRUE(log.empty());
    driver.Frames(1);
    EXPECT_EQ(log, (std::vector<std::string> { "done" }));
    EXPECT_TRUE(callback->HasAction()) << "the routine does not clear the action";
    // The action is still stored, so a second clip length shows that the wait does not repeat.
    driver.Frames(CLIP_FRAMES);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(CallbackFixture, AnUnknownClipRunsTheActionNextFrame)
{
    callback->Play("Attack", Note("done"));
    EXPECT_TRUE(log.empty());
    driver.Frames(1);
    EXPECT_EQ(log, (std::vector<std::string> { "done" }));
}

TEST_F(CallbackFixture, TheWaitIsTheFirstClipOfTheName)
{
    // The clip from SetUp stands first with 0.5 s; waiting for this one would take 180 frames, not
    // 30.
    animator->AddClip("Coin1", 3.0f, {});
    callback->Play("Coin1", Note("done"));
    driver.Frames(CLIP_FRAMES);
    EXPECT_EQ(log, (std::vector<std::string> { "done" }));
}

TEST_F(CallbackFixture, WithoutAnAnimatorTheActionIsKeptButNeverRun)
{
    auto* plain = stage.Root().Add<View>("Plain");
    auto* lonely = plain->Add<AnimatorCallback>(stage.Clock());
    lonely->Play("Coin1", Note("done"));
    driver.Frames(CLIP_FRAMES * 2);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(lonely->HasAction());
}

TEST_F(CallbackFixture, ASecondPlayBeforeTheFirstEndsRunsTheSecondActionTwice)
{
    callback->Play("Coin1", Note("first"));
    driver.Frames(10);
    callback->Play("Coin1", Note("second"));
    // Frame 30 ends the first wait, which finds "second" in the field. The second wait began at
    // frame 10, so it ends at frame 40.
    driver.Frames(CLIP_FRAMES - 10);
    EXPECT_EQ(log, (std::vector<std::string> { "second" })) << "the first routine reads the field when it ends";
    driver.Frames(10);
    EXPECT_EQ(log, (std::vector<std::string> { "second", "second" }));
}

TEST_F(CallbackFixture, EndActionRunsOnceAndLeavesTheRoutineNothing)
{
    callback->Play("Coin1", Note("done"));
    driver.Frames(CLIP_FRAMES - 2);
    callback->EndAction();
    EXPECT_EQ(log, (std::vector<std::string> { "done" }));
    EXPECT_FALSE(callback->HasAction());
    driver.Frames(CLIP_FRAMES);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(CallbackFixture, AClipEventAtTheLastFrameEndsTheAction)
{
    animator->AddClip("Coin5", 0.5f, [this](View&, TweenManager&, SequenceRef& timeline) {
        // The event comes at frame 29, one before the wait ends. EndAction has cleared the action
        // by then, so the log holds one entry, not two.
        timeline.InsertCallback(0.5f - 1.0f / 60.0f, [this] { callback->EndAction(); });
    });
    callback->Play("Coin5", Note("done"));
    driver.Frames(CLIP_FRAMES * 2);
    EXPECT_EQ(log, (std::vector<std::string> { "done" }));
}

TEST_F(CallbackFixture, StopKeepsTheActionWithoutRunningIt)
{
    callback->Play("Coin1", Note("first"));
    driver.Frames(5);
    // Two waits are now under way, and Stop has to end both for the log to stay empty.
    callback->Play("Coin1", Note("second"));
    callback->Stop();
    driver.Frames(CLIP_FRAMES * 2);
    EXPECT_TRUE(log.empty());
    ASSERT_TRUE(callback->HasAction());
    callback->EndAction();
    EXPECT_EQ(log, (std::vector<std::string> { "second" }));
}

TEST_F(CallbackFixture, TheActionIsPlayedAgainAfterStop)
{
    callback->Play("Coin1", Note("first"));
    callback->Stop();
    callback->Play("Coin1", Note("again"));
    driver.Frames(CLIP_FRAMES);
    EXPECT_EQ(log, (std::vector<std::string> { "again" }));
}

TEST_F(CallbackFixture, NothingRunsOnceTheViewIsGone)
{
    const struct {
        const char* name;
        bool wholeView;
    } cases[] = { { "the coin destroyed", true }, { "the component destroyed", false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass needs a new coin, as the one before lost its callback or was destroyed. The
        // count of pending waits shows that the wait itself is gone, not just that its action
        // stayed silent.
        coin = stage.Root().Add<View>("Coin");
        animator = coin->Add<Animator>(stage.Tweens());
        animator->AddClip("Coin1", 0.5f, {});
        callback = coin->Add<AnimatorCallback>(stage.Clock());
        callback->Play("Coin1", Note("done"));
        driver.Frames(5);
        if (c.wholeView)
            coin->Destroy();
        else
            callback->Destroy();
        driver.Frames(CLIP_FRAMES * 2);
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(stage.Clock().PendingCount(), 0u);
    }
}

}
