/*
 * Steps a TweenManager in sixtieths of a second and checks the values it writes into views, along
 * with the callbacks and handles of its tweens. Most tests own a manager and plain views and
 * advance them with one helper that feeds both a scaled and a real time step. The cases cover end
 * values, delays, time scale, completing and killing, punches and loops. The destruction tests
 * make sure a tween lets go of a view that dies before it does.
 */
#include "engine/Stage.h"
#include "engine/TweenManager.h"
#include "engine/View.h"

#include <gtest/gtest.h>

namespace chainly {

namespace {

constexpr float FRAME = 1.0f / 60.0f;

// Adding 0.5 rounds to the nearest frame, so a quotient just under a whole number does not lose
// one: 0.5 seconds is 30 frames. Only the first argument of Update is scaled, and the second
// carries real time for unscaled tweens.
void Play(TweenManager& tweens, float seconds, float scale = 1.0f)
{
    int frames = static_cast<int>(seconds / FRAME + 0.5f);
    for (int i = 0; i < frames; ++i)
        tweens.Update(FRAME * scale, FRAME);
}

}

TEST(Tween, EachKindReachesItsEndValue)
{
    TweenManager tweens;
    View v;
    v.SetPosition({ 10, 20 });
    tweens.Move(v, { 100, -50 }, 0.5f);
    tweens.Scale(v, 2.0f, 0.5f).SetEase(Ease::OutBack);
    tweens.Rotate(v, 90.0f, 0.5f).SetEase(Ease::InOutCubic);
    tweens.ColorTo(v, Color(0.5f, 0.25f, 1.0f, 0.8f), 0.5f).SetEase(Ease::OutElastic);
    tweens.FadeGroup(v, 0.0f, 0.5f);
    float value = 0.0f;
    tweens.Value(3.0f, 7.0f, 0.5f, [&](float x) { value = x; }).SetEase(Ease::OutBounce);
    // Plays 0.1 seconds past the common duration, so that rounding in the summed steps cannot
    // leave a tween one frame short. The overshooting eases must land exactly on their end values
    // too.
    Play(tweens, 0.6f);
    EXPECT_EQ(v.Position(), Vec2(100, -50));
    EXPECT_EQ(v.Scale(), Vec2(2, 2));
    EXPECT_FLOAT_EQ(v.Rotation(), 90.0f);
    EXPECT_EQ(v.GetColor(), Color(0.5f, 0.25f, 1.0f, 0.8f));
    EXPECT_FLOAT_EQ(v.Alpha(), 0.0f);
    EXPECT_FLOAT_EQ(value, 7.0f);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST(Tween, AxisMovesAndFadeLeaveTheRestAlone)
{
    TweenManager tweens;
    View v;
    v.SetPosition({ 5, 6 });
    v.SetColor(Color(0.2f, 0.3f, 0.4f, 1.0f));
    tweens.MoveY(v, 100.0f, 0.2f);
    tweens.Fade(v, 0.0f, 0.2f);
    // Someone else moves x while y animates.
    v.SetPosition({ 50, 6 });
    // MoveY must write y alone and Fade alpha alone. A tween that stored the whole position would
    // put x back to 5.
    Play(tweens, 0.3f);
    EXPECT_EQ(v.Position(), Vec2(50, 100));
    EXPECT_EQ(v.GetColor(), Color(0.2f, 0.3f, 0.4f, 0.0f));
}

TEST(Tween, StartValueIsReadAfterTheDelay)
{
    TweenManager tweens;
    View v;
    tweens.MoveX(v, 10.0f, 0.1f).SetEase(Ease::Linear);
    tweens.MoveX(v, 30.0f, 0.1f).SetDelay(0.1f).SetEase(Ease::Linear);
    // The first tween ends at 0.1 seconds, and the second is then halfway from 10 to 30. Had it
    // read its start when it was created, it would be at 15.
    Play(tweens, 0.15f);
    // The second tween starts from 10, where the first ended, not from 0.
    EXPECT_NEAR(v.Position().x, 20.0f, 0.5f);
    Play(tweens, 0.1f);
    EXPECT_FLOAT_EQ(v.Position().x, 30.0f);
}

TEST(Tween, TimeScaleSlowsGameTweensButNotUnscaledOnes)
{
    TweenManager tweens;
    View game, real;
    bool gameDone = false, realDone = false;
    tweens.MoveX(game, 1.0f, 0.5f).OnComplete([&] { gameDone = true; });
    tweens.MoveX(real, 1.0f, 0.5f).SetUnscaled().OnComplete([&] { realDone = true; });
    // A scale of zero freezes game time, while the real step still adds up to a full second, twice
    // what the unscaled tween needs.
    Play(tweens, 1.0f, 0.0f);
    EXPECT_FALSE(gameDone);
    EXPECT_FLOAT_EQ(game.Position().x, 0.0f);
    EXPECT_TRUE(realDone);
}

TEST(Tween, CompleteJumpsToTheEndAndRunsCallbacksOnce)
{
    TweenManager tweens;
    View v;
    int completes = 0, kills = 0;
    TweenRef t = tweens.Move(v, { 10, 10 }, 2.0f).SetDelay(1.0f).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
    // Half a second is still inside the one-second delay, so Complete is called on a tween that
    // has not begun to move.
    Play(tweens, 0.5f);
    t.Complete();
    // The second call finds the tween finished and must not run the callbacks again. OnKill runs
    // for a completed tween as well as for a killed one.
    t.Complete();
    EXPECT_EQ(v.Position(), Vec2(10, 10));
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(t.IsActive());
}

TEST(Tween, KillStopsWhereItIsWithoutCompleting)
{
    TweenManager tweens;
    View v;
    bool completed = false, killed = false;
    TweenRef t = tweens.MoveX(v, 100.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { completed = true; }).OnKill([&] { killed = true; });
    Play(tweens, 0.5f);
    t.Kill();
    // Another second would be enough to reach 100 if the killed tween were still advancing.
    Play(tweens, 1.0f);
    EXPECT_NEAR(v.Position().x, 50.0f, 1.0f);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(killed);
}

TEST(Tween, CompleteTargetFinishesOnlyThatViewsTweens)
{
    TweenManager tweens;
    View a, b;
    tweens.Scale(a, 0.0f, 1.0f);
    tweens.MoveY(a, 50.0f, 1.0f);
    tweens.MoveY(b, 50.0f, 1.0f);
    Play(tweens, 0.1f);
    // The result is the number of tweens finished, here the scale and the move of a. The tween of
    // b keeps running and is still short of its end.
    EXPECT_EQ(tweens.CompleteTarget(a), 2);
    EXPECT_EQ(a.Scale(), Vec2(0, 0));
    EXPECT_FLOAT_EQ(a.Position().y, 50.0f);
    EXPECT_FALSE(tweens.IsTweening(a));
    EXPECT_TRUE(tweens.IsTweening(b));
    EXPECT_LT(b.Position().y, 50.0f);
}

TEST(Tween, PunchSwingsAndReturnsToTheStart)
{
    struct Case {
        int vibrato;
        float elasticity;
    };
    for (Case c : { Case { 1, 1.0f }, Case { 10, 1.0f }, Case { 4, 0.0f } }) {
        SCOPED_TRACE(c.vibrato);
        TweenManager tweens;
        View v;
        v.SetScale({ 1.0f, 1.0f });
        tweens.PunchScale(v, { 0.2f, 0.2f }, 0.5f, c.vibrato, c.elasticity);
        float highest = 1.0f, lowest = 1.0f;
        // 40 frames last about 0.67 seconds, so the half-second punch is over when the loop ends.
        // Sampling every frame catches the extremes on the way.
        for (int i = 0; i < 40; ++i) {
            tweens.Update(FRAME, FRAME);
            highest = std::max(highest, v.Scale().x);
            lowest = std::min(lowest, v.Scale().x);
        }
        EXPECT_EQ(v.Scale(), Vec2(1.0f, 1.0f));
        EXPECT_GT(highest, 1.05f);
        // The punch adds at most its 0.2 to the starting 1. With zero elasticity it may not swing
        // below the start, and otherwise it has to.
        EXPECT_LE(highest, 1.2f);
        if (c.elasticity == 0.0f)
            EXPECT_GE(lowest, 1.0f);
        else
            EXPECT_LT(lowest, 0.99f);
    }
}

TEST(Tween, PunchCompletedMidwayLeavesTheStartValue)
{
    TweenManager tweens;
    View v;
    TweenRef t = tweens.PunchScale(v, { 0.2f, 0.2f }, 0.5f, 1, 1.0f);
    Play(tweens, 0.1f);
    EXPECT_NE(v.Scale(), Vec2(1, 1));
    // The end value of a punch is its start value, so completing it undoes the swing and does not
    // stop at the peak.
    t.Complete();
    EXPECT_EQ(v.Scale(), Vec2(1, 1));
}

TEST(Tween, LoopsRestartAndYoyo)
{
    TweenManager tweens;
    View restart, yoyo;
    int completes = 0;
    tweens.MoveX(restart, 10.0f, 0.5f).SetEase(Ease::Linear).SetLoops(3);
    tweens.MoveX(yoyo, 10.0f, 0.5f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++completes; });
    // Each view is halfway through its second loop here: one climbs from 0 again, the other runs
    // back from 10, and both pass 5.
    Play(tweens, 0.75f);
    EXPECT_NEAR(restart.Position().x, 5.0f, 0.3f);
    EXPECT_NEAR(yoyo.Position().x, 5.0f, 0.3f);
    Play(tweens, 1.0f);
    // Three restarted loops end at 10, while the second yoyo loop ends where the first began.
    // OnComplete waits for the last loop and does not run after each.
    EXPECT_FLOAT_EQ(restart.Position().x, 10.0f);
    EXPECT_FLOAT_EQ(yoyo.Position().x, 0.0f);
    EXPECT_EQ(completes, 1);
}

TEST(Tween, EndlessLoopCompletesAtTheEndOfTheLoopInProgress)
{
    TweenManager tweens;
    View v;
    TweenRef spin = tweens.Rotate(v, 360.0f, 1.0f).SetEase(Ease::Linear).SetLoops(-1);
    // Two and a half turns leave the endless tween in the middle of its third loop. Complete
    // finishes that one and ends the tween, though its loop count never runs out.
    Play(tweens, 2.5f);
    EXPECT_TRUE(spin.IsActive());
    spin.Complete();
    EXPECT_FLOAT_EQ(v.Rotation(), 360.0f);
    EXPECT_FALSE(spin.IsActive());
}

TEST(Tween, DestroyedTargetEndsTheTweenQuietly)
{
    Stage stage;
    View* v = stage.Root().Add<View>("Doomed");
    bool completed = false, killed = false;
    stage.Tweens().Move(*v, { 100, 100 }, 1.0f).OnComplete([&] { completed = true; }).OnKill([&] { killed = true; });
    SequenceRef seq = stage.Tweens().NewSequence();
    seq.Append(stage.Tweens().Scale(*v, 3.0f, 0.5f)).AppendCallback([&] {});
    stage.Frame(0.1);
    // The view is freed at the end of the next frame, so the pointer may not be used from here on.
    // The two seconds that follow outlast both the move and the sequence, neither of which may
    // write to it.
    v->Destroy();
    for (int i = 0; i < 120; ++i)
        stage.Frame(1.0 / 60.0);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(killed);
    EXPECT_EQ(stage.Tweens().ActiveCount(), 0u);
}

TEST(Tween, CompletingAViewAfterItsDestructionIsHarmless)
{
    TweenManager tweens;
    // Declared outside the block so that the handle outlives the view it animates.
    TweenRef t;
    {
        View v;
        t = tweens.Fade(v, 0.0f, 1.0f);
        tweens.Update(FRAME, FRAME);
    }
    t.Complete();
    tweens.Update(FRAME, FRAME);
    EXPECT_FALSE(t.IsActive());
    // The tween ended because its target was gone, which does not count as having completed.
    EXPECT_FALSE(t.IsComplete());
}

}
