/*
 * Lays tweens, pauses and callbacks out on a sequence's time line and checks when and in what
 * order they run. A small helper owns the tween manager and one view, steps time by hand and
 * records a name with the current time whenever a marked callback fires. Tests build a sequence,
 * run it for some seconds and compare the log, the stamps and the view's final state.
 */
#include "engine/TweenManager.h"
#include "engine/View.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace chainly {

namespace {

// Frames of 10 ms make timings easy to read.
constexpr float STEP = 0.01f;

struct Timeline {
    TweenManager tweens;
    View view;
    std::vector<std::string> log;
    float now { 0.0f };
    std::vector<std::pair<std::string, float>> stamps;

    // The callback keeps a pointer to this object, so the timeline must stay in place while its
    // tweens run.
    std::function<void()> Mark(std::string name)
    {
        return [this, name] {
            log.push_back(name);
            stamps.emplace_back(name, now);
        };
    }
    void Run(float seconds)
    {
        // Adding a half rounds to the nearest frame. Without it, a quotient such as 14.999 would
        // be cut to 14 steps instead of 15.
        int frames = static_cast<int>(seconds / STEP + 0.5f);
        for (int i = 0; i < frames; ++i) {
            // Time moves before the update, so a stamp gives the end of the step in which the
            // callback ran.
            now += STEP;
            tweens.Update(STEP, STEP);
        }
    }
    // Returns the first stamp of that name. The -1 for a name never logged lies far outside the
    // tolerances used below, so a missing callback fails the check.
    float StampOf(const std::string& name) const
    {
        for (const auto& [n, t] : stamps) {
            if (n == name)
                return t;
        }
        return -1.0f;
    }
};

}

TEST(Sequence, PlacesTweensByAppendJoinInsertAndInterval)
{
    Timeline tl;
    SequenceRef seq = tl.tweens.NewSequence();
    seq.Append(tl.tweens.MoveX(tl.view, 1.0f, 0.2f).OnComplete(tl.Mark("a")))      // 0.0 .. 0.2
        .Join(tl.tweens.MoveY(tl.view, 1.0f, 0.1f).OnComplete(tl.Mark("joined")))  // 0.0 .. 0.1
        .AppendInterval(0.3f)                                                      // end 0.5
        .Append(tl.tweens.Scale(tl.view, 2.0f, 0.2f).OnComplete(tl.Mark("b")))      // 0.5 .. 0.7
        .Insert(0.05f, tl.tweens.Rotate(tl.view, 5.0f, 0.1f).OnComplete(tl.Mark("inserted"))) // 0.05 .. 0.15
        .AppendCallback(tl.Mark("end"));                                           // 0.7
    seq.OnComplete(tl.Mark("sequence"));
    // The appended parts add up to 0.2 + 0.3 + 0.2. The joined and inserted tweens end earlier and
    // add nothing.
    EXPECT_FLOAT_EQ(seq.Get()->Duration(), 0.7f);
    tl.Run(1.0f);
    EXPECT_EQ(tl.log, (std::vector<std::string> { "joined", "inserted", "a", "b", "end", "sequence" }));
    // The tolerance is just over one step, so a callback may land one frame off through float
    // rounding.
    EXPECT_NEAR(tl.StampOf("joined"), 0.1f, 0.011f);
    EXPECT_NEAR(tl.StampOf("inserted"), 0.15f, 0.011f);
    EXPECT_NEAR(tl.StampOf("a"), 0.2f, 0.011f);
    EXPECT_NEAR(tl.StampOf("b"), 0.7f, 0.011f);
    EXPECT_NEAR(tl.StampOf("end"), 0.7f, 0.011f);
}

TEST(Sequence, CallbacksRunWhenThePlayheadReachesThem)
{
    Timeline tl;
    SequenceRef seq = tl.tweens.NewSequence();
    // Callbacks take no time, so "quarter" sits at 0.25 s. "tenth" is given an absolute time and
    // runs before it, although it is added later.
    seq.AppendCallback(tl.Mark("start"))
        .AppendInterval(0.25f)
        .AppendCallback(tl.Mark("quarter"))
        .InsertCallback(0.1f, tl.Mark("tenth"))
        .AppendInterval(0.25f);
    tl.Run(0.05f);
    EXPECT_EQ(tl.log, (std::vector<std::string> { "start" }));
    tl.Run(0.5f);
    EXPECT_EQ(tl.log, (std::vector<std::string> { "start", "tenth", "quarter" }));
    EXPECT_NEAR(tl.StampOf("tenth"), 0.1f, 0.011f);
    EXPECT_NEAR(tl.StampOf("quarter"), 0.25f, 0.011f);
}

TEST(Sequence, OneLongStepStillRunsEverythingInTimeOrder)
{
    Timeline tl;
    SequenceRef seq = tl.tweens.NewSequence();
    seq.Append(tl.tweens.MoveX(tl.view, 1.0f, 0.3f).OnComplete(tl.Mark("move")))
        .InsertCallback(0.1f, tl.Mark("at 0.1"))
        .Append(tl.tweens.MoveX(tl.view, 5.0f, 0.3f).OnComplete(tl.Mark("second move")))
        .InsertCallback(0.4f, tl.Mark("at 0.4"));
    // One update jumps past the whole 0.6 s. The order must come from the positions 0.1, 0.3, 0.4
    // and 0.6, not from the order of building.
    tl.tweens.Update(5.0f, 5.0f);
    EXPECT_EQ(tl.log, (std::vector<std::string> { "at 0.1", "move", "at 0.4", "second move" }));
    EXPECT_FLOAT_EQ(tl.view.Position().x, 5.0f);
}

TEST(Sequence, ChainedMovesOfOneViewStartWhereThePreviousEnded)
{
    Timeline tl;
    SequenceRef seq = tl.tweens.NewSequence();
    seq.Append(tl.tweens.MoveY(tl.view, 100.0f, 0.2f).SetEase(Ease::Linear))
        .Append(tl.tweens.MoveY(tl.view, 0.0f, 0.2f).SetEase(Ease::Linear));
    tl.Run(0.3f);
    // At 0.3 s the second move is halfway from 100 to 0. Had it taken its start value when it was
    // created, with y still 0, the view would be at 0 here.
    EXPECT_NEAR(tl.view.Position().y, 50.0f, 1.0f);
    tl.Run(0.2f);
    EXPECT_FLOAT_EQ(tl.view.Position().y, 0.0f);
}

TEST(Sequence, CompleteRunsTheRestAtOnceAndKillRunsNone)
{
    for (bool complete : { true, false }) {
        SCOPED_TRACE(complete);
        Timeline tl;
        SequenceRef seq = tl.tweens.NewSequence();
        seq.Append(tl.tweens.MoveX(tl.view, 10.0f, 1.0f))
            .AppendCallback(tl.Mark("callback"))
            .Append(tl.tweens.Scale(tl.view, 3.0f, 1.0f));
        tl.Run(0.1f);
        seq.Kill(complete);
        // Runs beyond the 2 s the sequence would have taken, so anything left over after the kill
        // would show up.
        tl.Run(3.0f);
        if (complete) {
            EXPECT_EQ(tl.log, std::vector<std::string> { "callback" });
            EXPECT_FLOAT_EQ(tl.view.Position().x, 10.0f);
            EXPECT_EQ(tl.view.Scale(), Vec2(3, 3));
        } else {
            EXPECT_TRUE(tl.log.empty());
            EXPECT_LT(tl.view.Position().x, 10.0f);
            EXPECT_EQ(tl.view.Scale(), Vec2(1, 1));
        }
        EXPECT_EQ(tl.tweens.ActiveCount(), 0u);
    }
}

TEST(Sequence, PrependIntervalDelaysEverything)
{
    Timeline tl;
    SequenceRef seq = tl.tweens.NewSequence();
    // The interval is added last but shifts what is already there, so "first" moves from 0 to 0.2
    // s.
    seq.AppendCallback(tl.Mark("first")).Append(tl.tweens.MoveX(tl.view, 1.0f, 0.1f)).PrependInterval(0.2f);
    tl.Run(0.15f);
    EXPECT_TRUE(tl.log.empty());
    tl.Run(0.1f);
    EXPECT_NEAR(tl.StampOf("first"), 0.2f, 0.011f);
}

TEST(Sequence, LoopsReplayCallbacks)
{
    Timeline tl;
    SequenceRef seq = tl.tweens.NewSequence();
    seq.AppendInterval(0.1f).AppendCallback(tl.Mark("tick")).Append(tl.tweens.MoveX(tl.view, 1.0f, 0.1f));
    // Three is the total number of plays, not extra repeats: ticks fall at about 0.1, 0.3 and 0.5
    // s, and the sequence is over by 0.6 s.
    seq.SetLoops(3);
    tl.Run(1.0f);
    EXPECT_EQ(tl.log.size(), 3u);
    EXPECT_FALSE(seq.IsActive());
}

}
