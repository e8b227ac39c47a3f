/*
 * Counts how many frames a stage runs and how many of those it draws when frames are made on
 * demand. A cause such as a changed label, queued input or a due call is applied to a settled
 * scene, then the driver's OnDemand lets time pass and returns both counts. SecondsToNextFrame
 * tells how long the loop may sleep, with no value when nothing is waiting. Running and drawing
 * are kept apart, because a callback may need a frame without changing the picture. The last test
 * checks FrameClock's own answer to the same question of when to wake.
 */
#include "engine/Button.h"
#include "engine/HeadlessDriver.h"
#include "engine/ImageView.h"
#include "engine/InputField.h"
#include "engine/Stage.h"
#include "engine/TextView.h"
#include "engine/Toggle.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace chainly {

namespace {

    // A small scene, run until it has drawn its first frame and settled.
    struct SettledScene {
        SettledScene()
        {
            label = stage.Root().Add<TextView>("Label", "12");
            tile = stage.Root().Add<ImageView>("Tile");
            tile->SetPosition({ 0.0f, -300.0f });
            // The new views themselves ask for a frame. Running a second here uses it up, so later
            // counts hold just what the test causes.
            driver.OnDemand(1.0);
        }
        Stage stage;
        // Declared after the stage because it is built from it.
        HeadlessDriver driver { stage };
        TextView* label { nullptr };
        ImageView* tile { nullptr };
    };

}

TEST(FramesOnDemand, ASettledSceneRunsAndDrawsNothing)
{
    SettledScene scene;
    EXPECT_FALSE(scene.stage.SecondsToNextFrame().has_value());
    const auto count = scene.driver.OnDemand(10.0);
    EXPECT_EQ(count.frames, 0);
    EXPECT_EQ(count.drawn, 0);
}

TEST(FramesOnDemand, EachCauseGetsTheFramesItNeeds)
{
    // `frames` counts the frames run and `drawn` those that reached the screen. A delayed call
    // that changes nothing gives 1 and 0: it needs a frame to run in, but the picture stays as it
    // was.
    struct Case {
        const char* name;
        std::function<void(SettledScene&)> cause;
        int frames;
        int drawn;
    };
    const Case cases[] = {
        { "a changed label", [](SettledScene& s) { s.label->SetText("13"); }, 1, 1 },
        { "a label set to what it shows", [](SettledScene& s) { s.label->SetText("12"); }, 0, 0 },
        { "a colour", [](SettledScene& s) { s.tile->SetColor(Color::Hex(0x336699)); }, 1, 1 },
        { "a position", [](SettledScene& s) { s.tile->SetPosition({ 10.0f, -300.0f }); }, 1, 1 },
        { "hiding a view", [](SettledScene& s) { s.tile->SetVisible(false); }, 1, 1 },
        { "a size", [](SettledScene& s) { s.tile->SetSize({ 50.0f, 50.0f }); }, 1, 1 },
        { "a picture", [](SettledScene& s) { s.tile->SetPicture(Picture::FromFile("icons/app.svg")); }, 1, 1 },
        { "a fill", [](SettledScene& s) { s.tile->SetFillAmount(0.5f); }, 1, 1 },
        { "a child added", [](SettledScene& s) { s.tile->Add<View>("Child"); }, 1, 1 },
        { "a view destroyed", [](SettledScene& s) { s.tile->Destroy(); }, 1, 1 },
        { "the drawing order", [](SettledScene& s) { s.label->SetAsLastSibling(); }, 1, 1 },
        { "the colour behind everything", [](SettledScene& s) { s.stage.SetClearColor(Color::Hex(0x000000)); }, 1, 1 },
        { "a change off the stage", [](SettledScene&) { TextView detached; detached.SetText("x"); }, 0, 0 },
        { "a due delayed call that changes a label",
            [](SettledScene& s) { s.stage.Clock().CallLater(2.0, [&s] { s.label->SetText("14"); }); }, 1, 1 },
        { "a due delayed call that changes nothing", [](SettledScene& s) { s.stage.Clock().CallLater(2.0, [] { }); }, 1, 0 },
        { "a real-time call while the game is paused",
            [](SettledScene& s) {
                // With game time stopped the first call never falls due and must not wake the
                // loop. The real-time call alone accounts for the one frame.
                s.stage.Clock().SetTimeScale(0.0f);
                s.stage.Clock().CallLater(1.0, [] { }, TimeKind::Game);
                s.stage.Clock().CallLater(1.0, [&s] { s.label->SetText("15"); }, TimeKind::Real);
            },
            1, 1 },
        { "a touch on nothing", [](SettledScene& s) { s.stage.QueuePointerDown({ 10.0f, 10.0f }); }, 1, 1 },
        { "a frame hook's first run", [](SettledScene& s) { s.stage.AddFrameHook(FramePhase::AfterClock, [] { }); }, 1, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case, so that neither a changed time scale nor a leftover hook
        // reaches the next one.
        SettledScene scene;
        c.cause(scene);
        // Five seconds outlast the longest delay in the table, 2 s, and leave time to show that no
        // further frames follow.
        const auto count = scene.driver.OnDemand(5.0);
        EXPECT_EQ(count.frames, c.frames);
        EXPECT_EQ(count.drawn, c.drawn);
        EXPECT_FALSE(scene.stage.SecondsToNextFrame().has_value()) << "settles again";
    }
}

TEST(FramesOnDemand, ATweenDrawsEveryRefreshUntilItEnds)
{
    SettledScene scene;
    bool done = false;
    scene.stage.Tweens().Value(0.0f, 1.0f, 0.5f, [&](float v) { scene.tile->SetAlpha(v); }).OnComplete([&] { done = true; });
    const auto count = scene.driver.OnDemand(5.0);
    EXPECT_TRUE(done);
    EXPECT_EQ(count.drawn, count.frames);
    // Half a second at 60 frames a second is 30 frames; the upper bound allows two more for the
    // start and the end of the tween.
    EXPECT_GE(count.frames, 30);
    EXPECT_LE(count.frames, 32);
    EXPECT_FLOAT_EQ(scene.tile->Alpha(), 1.0f);
}

TEST(FramesOnDemand, ADelayedCallWakesTheLoopWhenItIsDueAndNotBefore)
{
    SettledScene scene;
    bool ran = false;
    scene.stage.Clock().CallLater(2.0, [&] { ran = true; });
    ASSERT_TRUE(scene.stage.SecondsToNextFrame().has_value());
    EXPECT_NEAR(*scene.stage.SecondsToNextFrame(), 2.0, 1e-9);
    // Counted from the last frame, which the scene ran in its first refresh; a second has passed since.
    EXPECT_EQ(scene.driver.OnDemand(0.9).frames, 0);
    EXPECT_FALSE(ran);
    // The clock now passes from 1.9 s to 2.1 s after the last frame, across the 2 s at which the
    // call is due.
    EXPECT_EQ(scene.driver.OnDemand(0.2).frames, 1);
    EXPECT_TRUE(ran);
}

TEST(FramesOnDemand, AButtonDrawsItsPressAndItsRelease)
{
    SettledScene scene;
    auto* button = scene.stage.Root().Add<Button>("Button");
    int clicks = 0;
    button->SetOnClick([&] { ++clicks; });
    // Draws the new button and settles again, so the press below is counted alone.
    scene.driver.OnDemand(1.0);
    const Vec2 at = button->CanvasCenter();

    scene.stage.QueuePointerDown(at);
    EXPECT_EQ(scene.stage.SecondsToNextFrame(), 0.0) << "input wakes the loop at once";
    // Nothing is released during this second, so the held look must cost one frame and not one per
    // refresh.
    auto count = scene.driver.OnDemand(1.0);
    EXPECT_EQ(count.frames, 1);
    EXPECT_EQ(count.drawn, 1);
    EXPECT_TRUE(button->IsHeld());

    scene.stage.QueuePointerUp(at);
    count = scene.driver.OnDemand(1.0);
    EXPECT_EQ(count.frames, 1);
    EXPECT_EQ(count.drawn, 1);
    EXPECT_EQ(clicks, 1);
}

TEST(FramesOnDemand, AFocusedFieldDrawsOnlyWhenItsCaretBlinks)
{
    SettledScene scene;
    auto* field = scene.stage.Root().Add<InputField>("Field");
    scene.driver.OnDemand(1.0);
    field->Focus();
    // Takes the frame that focusing itself causes out of the count that follows.
    scene.driver.OnDemand(0.1);
    const auto count = scene.driver.OnDemand(3.0);
    // Two changes a second over 3 s make 6 drawings. One more frame may run without drawing.
    EXPECT_EQ(count.drawn, 6) << "on and off, twice a second";
    EXPECT_LE(count.frames, 7);

    // Without focus the caret has no next blink to wait for, so the loop may sleep again.
    scene.stage.SetFocus(nullptr);
    scene.driver.OnDemand(0.1);
    EXPECT_EQ(scene.driver.OnDemand(3.0).frames, 0);
}

TEST(FramesOnDemand, AToggleDrawsWhenItFlips)
{
    SettledScene scene;
    auto* toggle = scene.stage.Root().Add<Toggle>("Toggle");
    scene.driver.OnDemand(1.0);
    toggle->SetIsOnWithoutNotify(!toggle->IsOn());
    EXPECT_EQ(scene.driver.OnDemand(1.0).drawn, 1);
    // Setting the value it already has must not mark anything as changed.
    toggle->SetIsOnWithoutNotify(toggle->IsOn());
    EXPECT_EQ(scene.driver.OnDemand(1.0).drawn, 0);
}

TEST(FramesOnDemand, AHookThatPollsGetsItsFramesWithoutDrawing)
{
    SettledScene scene;
    int polls = 0;
    CallHandle hook = scene.stage.AddFrameHook(FramePhase::AfterClock, [&] {
        ++polls;
        // Each run asks for the next one, and the tenth does not, so the polling ends by itself.
        // Nine waits of at most 0.25 s take 2.25 s, well inside the 10 s given.
        if (polls < 10)
            scene.stage.RequestFrameWithin(0.25);
    });
    const auto count = scene.driver.OnDemand(10.0);
    EXPECT_EQ(polls, 10);
    EXPECT_EQ(count.frames, 10);
    EXPECT_EQ(count.drawn, 0);
    hook.Cancel();
}

TEST(FrameClock, SecondsToNextDueCountsRealSecondsForEitherKindOfTime)
{
    struct Case {
        const char* name;
        float timeScale;
        double delay;
        TimeKind kind;
        bool cancelled;
        std::optional<double> expected;
    };
    const Case cases[] = {
        { "real time", 1.0f, 1.5, TimeKind::Real, false, 1.5 },
        { "game time at normal speed", 1.0f, 1.5, TimeKind::Game, false, 1.5 },
        { "game time at double speed", 2.0f, 1.5, TimeKind::Game, false, 0.75 },
        { "real time ignores the time scale", 2.0f, 1.5, TimeKind::Real, false, 1.5 },
        { "game time while paused never falls due", 0.0f, 1.5, TimeKind::Game, false, std::nullopt },
        { "a cancelled call", 1.0f, 1.5, TimeKind::Real, true, std::nullopt },
        { "a call for the next frame", 1.0f, 0.0, TimeKind::Game, false, 0.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameClock clock;
        // Moves the clock off zero, so that an absolute due time of 2.0 could not pass for the 1.5
        // s still to wait.
        clock.Step(0.5);
        clock.SetTimeScale(c.timeScale);
        CallHandle call = clock.CallLater(c.delay, [] { }, c.kind);
        if (c.cancelled)
            call.Cancel();
        // The answer is in real seconds: 1.5 s of game time at double speed pass in 0.75 s. In
        // paused game time the call has no due moment, so there is no value.
        const std::optional<double> next = clock.SecondsToNextDue();
        // Stops the test on a mismatch, so the expected value can be read below whenever there is
        // a result.
        ASSERT_EQ(next.has_value(), c.expected.has_value());
        if (next) {
            EXPECT_NEAR(*next, *c.expected, 1e-9);
        }
    }
}

}
