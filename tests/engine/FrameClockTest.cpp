/*
 * Drives a FrameClock by hand with Step and watches when its delayed and repeating calls run. Each
 * call counts in game time, which the time scale stretches or stops, or in real time, which
 * ignores it. The tests also fix how a call ends early, through its handle or with the view that
 * owns it, and in what order calls due in one step run.
 */
#include "engine/FrameClock.h"
#include "engine/View.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace chainly {

namespace {

struct ScaleCase {
    float timeScale;
    int gameFramesUntilRun; // -1: never within the frames tried
    int realFramesUntilRun;
};

// Steps 1/60 s frames until `fired`, up to `limit` frames; returns the frame number or -1.
template <class F>
int FramesUntil(FrameClock& clock, F fired, int limit)
{
    for (int i = 1; i <= limit; ++i) {
        clock.Step(1.0 / 60.0);
        if (fired())
            return i;
    }
    return -1;
}

}

TEST(FrameClock, GameTimeFollowsTheTimeScaleAndRealTimeDoesNot)
{
    // A 0.5 s call: 30 frames at scale 1, 15 at scale 2, never at scale 0 in game time.
    const ScaleCase cases[] = { { 1.0f, 30, 30 }, { 2.0f, 15, 30 }, { 0.0f, -1, 30 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timeScale);
        FrameClock clock;
        clock.SetTimeScale(c.timeScale);
        bool game = false, real = false;
        clock.CallLater(0.5, [&] { game = true; }, TimeKind::Game);
        clock.CallLater(0.5, [&] { real = true; }, TimeKind::Real);
        int gameAt = -1, realAt = -1;
        for (int i = 1; i <= 120; ++i) {
            clock.Step(1.0 / 60.0);
            // Keeps the first frame on which the flag was seen, as the loop goes on to frame 120
            // to check both clocks after 2 s.
            if (game && gameAt < 0)
                gameAt = i;
            if (real && realAt < 0)
                realAt = i;
        }
        EXPECT_EQ(gameAt, c.gameFramesUntilRun);
        EXPECT_EQ(realAt, c.realFramesUntilRun);
        EXPECT_NEAR(clock.RealTime(), 2.0, 1e-9);
        EXPECT_NEAR(clock.Time(), 2.0 * c.timeScale, 1e-6);
    }
}

TEST(FrameClock, CancelledCallsNeverRun)
{
    FrameClock clock;
    int runs = 0;
    CallHandle once = clock.CallLater(0.1, [&] { ++runs; });
    CallHandle again = clock.CallRepeating(0.1, [&] { ++runs; });
    EXPECT_TRUE(once.IsPending());
    once.Cancel();
    again.Cancel();
    EXPECT_FALSE(once.IsPending());
    // The condition is never met, so this simply runs 60 frames, one second, ten times the delay
    // of the cancelled calls.
    FramesUntil(clock, [] { return false; }, 60);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(clock.PendingCount(), 0u);
}

TEST(FrameClock, ACallOwnedByAViewIsDroppedWithIt)
{
    FrameClock clock;
    int runs = 0;
    auto kept = std::make_unique<View>("Kept");
    auto gone = std::make_unique<View>("Gone");
    clock.CallLater(0.1, [&] { ++runs; }, TimeKind::Game, kept->WeakRef());
    CallHandle h = clock.CallLater(0.1, [&] { ++runs; }, TimeKind::Real, gone->WeakRef());
    // The view dies before the step, so its call must be dropped although it would be due. Only
    // the call tied to the living view adds to the count.
    gone.reset();
    clock.Step(0.2);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(h.IsPending());
}

TEST(FrameClock, ACallCanCancelAnotherDueInTheSameStep)
{
    FrameClock clock;
    bool second = false;
    CallHandle victim;
    // The handle is captured by reference because it is assigned on the next line. Calls due at
    // the same time run in the order they were made, so this one gets to cancel the other first.
    clock.CallLater(0.1, [&] { victim.Cancel(); });
    victim = clock.CallLater(0.1, [&] { second = true; });
    clock.Step(0.2);
    EXPECT_FALSE(second);
}

TEST(FrameClock, DueCallsRunInDueOrderAndNewCallsWaitForTheNextStep)
{
    FrameClock clock;
    std::vector<std::string> log;
    clock.CallLater(0.3, [&] { log.push_back("late"); });
    clock.CallLater(0.1, [&] {
        log.push_back("early");
        clock.CallLater(0.0, [&] { log.push_back("made inside"); });
    });
    clock.CallLater(0.1, [&] { log.push_back("early tie"); });
    clock.Step(0.5);
    EXPECT_EQ(log, (std::vector<std::string> { "early", "early tie", "late" }));
    // A step of no length still runs what is already due, here the zero-delay call made during the
    // previous step.
    clock.Step(0.0);
    EXPECT_EQ(log.back(), "made inside");
}

TEST(FrameClock, RepeatingCallsTickOncePerIntervalAndDropMissedRuns)
{
    FrameClock clock;
    int ticks = 0;
    CallHandle h = clock.CallRepeating(1.0, [&] { ++ticks; });
    for (int i = 0; i < 180; ++i)
        clock.Step(1.0 / 60.0);
    // 180 frames make 3 s, and rounding in the summed steps must not push the third tick past the
    // last frame.
    EXPECT_EQ(ticks, 3);
    // Ten intervals fall within this step, yet the count rises by one.
    clock.Step(10.0); // a long stall counts once
    EXPECT_EQ(ticks, 4);
    EXPECT_TRUE(h.IsPending());
    h.Cancel();
    clock.Step(5.0);
    EXPECT_EQ(ticks, 4);
}

}
