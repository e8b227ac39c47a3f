/*
 * Checks that work registered through a scope runs while the scope is open and is dropped once it
 * is closed or destroyed. A table of registrations covers timed calls, frame hooks, tweens,
 * sequences, signal listeners and wrapped callbacks, and one test runs the whole table against
 * three ways of leaving the scope. The other tests look at the edges: registering after closing,
 * stopping a tween halfway, and ending the scope from inside one of its own callbacks. The stage
 * is created before the scope and outlives it, so late work still has a chance to run and be
 * noticed.
 */
#include "engine/HeadlessDriver.h"
#include "engine/ImageView.h"
#include "engine/Scope.h"
#include "engine/Stage.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace chainly {

namespace {

// What a screen may leave behind that calls back later; `fire` makes it due (time passes, an emit, an answer).
struct Pending {
    const char* name;
    // Registers a callback counting into `runs`; returns what would make it run.
    std::function<std::function<void()>(Scope&, Stage&, Signal<>&, int& runs)> make;
};

// Two seconds is well past the longest delay in the table, 0.5 s, so whatever is still registered
// comes due.
void PassTime(Stage& stage)
{
    HeadlessDriver(stage).Seconds(2.0);
}

const std::vector<Pending>& PendingKinds()
{
    // The entries keep no state of their own. The functions they return hold references to the
    // caller's stage, signal and counter, so they must be fired while those still exist.
    static const std::vector<Pending> kinds {
        { "game-time call",
            [](Scope& s, Stage& st, Signal<>&, int& runs) { s.CallLater(0.5, [&runs] { ++runs; }); return std::function<void()>([&st] { PassTime(st); }); } },
        { "real-time call in a paused game",
            [](Scope& s, Stage& st, Signal<>&, int& runs) {
                // With game time frozen, the call can come due only if it is measured in real
                // time.
                st.Clock().SetTimeScale(0.0f);
                s.CallLater(0.5, [&runs] { ++runs; }, TimeKind::Real);
                return std::function<void()>([&st] { PassTime(st); });
            } },
        { "repeating call",
            [](Scope& s, Stage& st, Signal<>&, int& runs) { s.CallRepeating(0.25, [&runs] { ++runs; }); return std::function<void()>([&st] { PassTime(st); }); } },
        { "frame hook",
            [](Scope& s, Stage& st, Signal<>&, int& runs) { s.AddFrameHook(FramePhase::AfterClock, [&runs] { ++runs; }); return std::function<void()>([&st] { PassTime(st); }); } },
        { "tween completion",
            [](Scope& s, Stage& st, Signal<>&, int& runs) {
                auto* tile = st.Root().Add<ImageView>("Tile");
                // Both endings count, so a scope that killed the tween but still ran its kill
                // callback would fail the closed and destroyed cases.
                s.Own(st.Tweens().MoveX(*tile, 100.0f, 0.5f)).OnComplete([&runs] { ++runs; }).OnKill([&runs] { ++runs; });
                return std::function<void()>([&st] { PassTime(st); });
            } },
        { "sequence callback",
            [](Scope& s, Stage& st, Signal<>&, int& runs) {
                s.Own(st.Tweens().NewSequence()).AppendInterval(0.5f).AppendCallback([&runs] { ++runs; });
                return std::function<void()>([&st] { PassTime(st); });
            } },
        { "tween inside a sequence",
            [](Scope& s, Stage& st, Signal<>&, int& runs) {
                auto* tile = st.Root().Add<ImageView>("Tile");
                // The scope owns just the sequence. The tween inside must fall silent with it, its
                // kill callback included.
                s.Own(st.Tweens().NewSequence())
                    .Append(st.Tweens().MoveX(*tile, 100.0f, 0.5f).OnComplete([&runs] { ++runs; }).OnKill([&runs] { ++runs; }));
                return std::function<void()>([&st] { PassTime(st); });
            } },
        { "signal listener",
            [](Scope& s, Stage&, Signal<>& signal, int& runs) {
                s.Connect(signal, [&runs] { ++runs; });
                return std::function<void()>([&signal] { signal.Emit(); });
            } },
        { "wrapped answer",
            [](Scope& s, Stage&, Signal<>&, int& runs) {
                // The sum grows by one only if both arguments arrive intact, so a wrapper that
                // lost or changed them would leave the open case at zero.
                std::function<void(bool, std::string)> answer = s.Wrap([&runs](bool ok, const std::string& body) { runs += ok && body == "{}"; });
                // The answer is captured by copy and so outlives the scope, like a reply that
                // arrives after its screen has gone.
                return std::function<void()>([answer] { answer(true, "{}"); });
            } },
    };
    return kinds;
}

}

TEST(Scope, WhatItOwnsRunsWhileOpenAndNeverAfterItCloses)
{
    enum class Ending { StaysOpen, Close, Destroy };
    for (const Pending& kind : PendingKinds()) {
        for (Ending ending : { Ending::StaysOpen, Ending::Close, Ending::Destroy }) {
            SCOPED_TRACE(std::string(kind.name) + (ending == Ending::StaysOpen ? " / open" : ending == Ending::Close ? " / closed" : " / destroyed"));
            Stage stage;
            Signal<> signal;
            int runs = 0;
            auto scope = std::make_unique<Scope>(stage);
            // Registration comes before the ending and firing after it, so the callback is truly
            // pending when the scope goes.
            std::function<void()> fire = kind.make(*scope, stage, signal, runs);
            if (ending == Ending::Close)
                scope->Close();
            if (ending == Ending::Destroy)
                scope.reset();
            fire();
            if (ending == Ending::StaysOpen) {
                // A lower bound is enough, because repeating calls and frame hooks run many times
                // in two seconds while a listener runs once.
                EXPECT_GT(runs, 0);
            } else {
                EXPECT_EQ(runs, 0);
            }
            // A destroyed scope leaves a null pointer here, so the count can be read only after
            // Close.
            if (ending == Ending::Close) {
                EXPECT_EQ(scope->PendingCount(), 0u);
            }
        }
    }
}

TEST(Scope, ClosingTwiceIsHarmlessAndAClosedScopeTakesNothingNew)
{
    Stage stage;
    Signal<> signal;
    Scope scope(stage);
    scope.Close();
    scope.Close();
    EXPECT_TRUE(scope.IsClosed());

    int runs = 0;
    // A closed scope refuses by returning a handle that is already dead. The delay of zero would
    // otherwise come due at the first frame.
    EXPECT_FALSE(scope.CallLater(0.0, [&] { ++runs; }).IsPending());
    EXPECT_FALSE(scope.AddFrameHook(FramePhase::BeforeDraw, [&] { ++runs; }).IsPending());
    EXPECT_FALSE(scope.Connect(signal, [&] { ++runs; }).IsConnected());
    auto* tile = stage.Root().Add<ImageView>("Tile");
    // The tween already exists when the closed scope receives it, so it has to be stopped there.
    // Adding a callback to the dead reference must still be allowed, as callers chain without
    // checking.
    TweenRef late = scope.Own(stage.Tweens().MoveX(*tile, 100.0f, 0.1f)).OnComplete([&] { ++runs; });
    EXPECT_FALSE(late.IsActive());
    PassTime(stage);
    signal.Emit();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(tile->Position().x, 0.0f);
    EXPECT_EQ(scope.PendingCount(), 0u);
}

TEST(Scope, AKilledTweenStopsWhereItWasWithoutItsCallbacks)
{
    Stage stage;
    HeadlessDriver driver(stage);
    Scope scope(stage);
    auto* tile = stage.Root().Add<ImageView>("Tile");
    bool ended = false;
    scope.Own(stage.Tweens().MoveX(*tile, 100.0f, 1.0f)).OnComplete([&] { ended = true; }).OnKill([&] { ended = true; });
    driver.Seconds(0.5);
    float halfway = tile->Position().x;
    scope.Close();
    driver.Seconds(1.0);
    EXPECT_GT(halfway, 0.0f);
    EXPECT_LT(halfway, 100.0f);
    // Exact equality is intended: after Close nothing may write the position again, neither a
    // further step nor a jump to the end value.
    EXPECT_EQ(tile->Position().x, halfway);
    EXPECT_FALSE(ended);
    EXPECT_FALSE(stage.Tweens().IsTweening(*tile));
}

TEST(Scope, ACallbackMayCloseOrDestroyItsOwnScopeWhileRunning)
{
    struct Case {
        const char* name;
        bool destroy;
    };
    for (Case c : { Case { "close", false }, Case { "destroy", true } }) {
        SCOPED_TRACE(c.name);
        Stage stage;
        HeadlessDriver driver(stage);
        Signal<> signal;
        auto scope = std::make_unique<Scope>(stage);
        std::vector<std::string> ran;
        // Captures the pointer by reference, so it ends whichever scope is current in the sections
        // below. In the destroy case the pointer is null afterwards, and each later section starts
        // with a new scope.
        auto end = [&] {
            if (c.destroy)
                scope.reset();
            else
                scope->Close();
        };
        // Two calls due in the same step, two listeners on one signal: the first of each ends the scope.
        scope->CallLater(0.1, [&] { ran.push_back("call 1"); end(); });
        scope->CallLater(0.1, [&] { ran.push_back("call 2"); });
        driver.Seconds(0.2);
        EXPECT_EQ(ran, (std::vector<std::string> { "call 1" }));

        ran.clear();
        scope = std::make_unique<Scope>(stage);
        scope->Connect(signal, [&] { ran.push_back("listener 1"); end(); });
        scope->Connect(signal, [&] { ran.push_back("listener 2"); });
        signal.Emit();
        // The second emit shows that the first listener is gone too, not just the one whose turn
        // was cut off.
        signal.Emit();
        EXPECT_EQ(ran, (std::vector<std::string> { "listener 1" }));

        ran.clear();
        scope = std::make_unique<Scope>(stage);
        auto* tile = stage.Root().Add<ImageView>("Tile");
        scope->Own(stage.Tweens().MoveX(*tile, 10.0f, 0.1f)).OnComplete([&] { ran.push_back("tween"); end(); });
        scope->AddFrameHook(FramePhase::AfterClock, [&] { ran.push_back("hook"); });
        driver.Seconds(0.5);
        // The hook ran every frame until the tween ended the scope, and never after.
        ASSERT_FALSE(ran.empty());
        // Tweens advance before the AfterClock hooks of a frame. A last entry of "tween" therefore
        // proves that ending the scope also stopped the hook due later in that same frame.
        EXPECT_EQ(ran.back(), "tween");
        EXPECT_EQ(std::count(ran.begin(), ran.end(), "tween"), 1);
        EXPECT_GT(std::count(ran.begin(), ran.end(), "hook"), 0);
        // The end value was written before the completion callback ran, and ending the scope does
        // not take it back.
        EXPECT_EQ(tile->Position().x, 10.0f);
    }
}

TEST(Scope, AWrappedCallbackOutlivesItsScopeHarmlessly)
{
    Stage stage;
    std::vector<int> heard;
    std::function<void(int)> answer;
    {
        Scope scope(stage);
        answer = scope.Wrap([&heard](int code) { heard.push_back(code); });
        answer(10000);
    }
    // The scope has been destroyed by now, so this call must do nothing. The list lives outside
    // the block and keeps the one code heard earlier.
    answer(10001);
    EXPECT_EQ(heard, (std::vector<int> { 10000 }));
}

}
