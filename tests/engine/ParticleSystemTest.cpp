/*
 * Plays bursts and timed emissions on a stage that is advanced frame by frame, then checks how
 * many particles are in flight, when a system counts as finished and what it draws. A test fills
 * in settings, calls Play, lets the driver pass time and reads the counts or a recorded drawing.
 * Particle time runs on the stage's tweens, so nothing ages until the driver runs frames.
 */
#include "engine/HeadlessDriver.h"
#include "engine/ParticleSystem.h"
#include "engine/RecordingPainter.h"
#include "engine/Stage.h"

#include <gtest/gtest.h>

namespace chainly {

namespace {

// The stage must be declared first, because the driver and the system are initialised from it in
// declaration order.
struct ParticleFixture : ::testing::Test {
    Stage stage;
    HeadlessDriver driver { stage };
    ParticleSystem* sparks { stage.Root().Add<ParticleSystem>(stage.Tweens(), "Sparks") };

    // Equal lifetime bounds leave no random spread, so the tests can say exactly when a burst
    // ends.
    static ParticleSystem::Settings Burst(int count, float lifetime)
    {
        ParticleSystem::Settings s;
        s.count = count;
        s.minLifetime = lifetime;
        s.maxLifetime = lifetime;
        return s;
    }
    std::size_t DrawnSquares()
    {
        RecordingPainter painter;
        stage.Draw(painter);
        return painter.Count(RecordingPainter::Kind::RoundedRect);
    }
};

}

TEST_F(ParticleFixture, ABurstLivesForItsParticlesLifetime)
{
    EXPECT_FALSE(sparks->IsAlive()) << "nothing before Play";
    sparks->SetSettings(Burst(8, 0.5f));
    sparks->Play();
    driver.Frames(1);
    EXPECT_EQ(sparks->LiveCount(), 8);
    EXPECT_EQ(DrawnSquares(), 8u);
    driver.Seconds(0.4);
    EXPECT_TRUE(sparks->IsAlive());
    driver.Seconds(0.2);
    EXPECT_FALSE(sparks->IsAlive());
    EXPECT_EQ(DrawnSquares(), 0u);
}

TEST_F(ParticleFixture, AnEmissionIsAliveInTheGapsBetweenParticles)
{
    // Four particles over 1 s, each living 0.05 s: most of the time none is in flight.
    ParticleSystem::Settings s = Burst(4, 0.05f);
    s.emitDuration = 1.0f;
    sparks->SetSettings(s);
    sparks->Play();
    driver.Seconds(0.15);
    EXPECT_EQ(sparks->LiveCount(), 0);
    EXPECT_TRUE(sparks->IsAlive());
    // One particle every 0.25 s puts the last at 0.75 s, gone by 0.80 s. At 0.85 s the system is
    // therefore finished, although the emit duration of 1 s has not passed.
    driver.Seconds(0.7);
    EXPECT_FALSE(sparks->IsAlive());
}

TEST_F(ParticleFixture, StopLetsTheParticlesInFlightLiveOut)
{
    ParticleSystem::Settings s = Burst(10, 0.3f);
    s.emitDuration = 1.0f;
    sparks->SetSettings(s);
    sparks->Play();
    driver.Seconds(0.25);
    int inFlight = sparks->LiveCount();
    ASSERT_GT(inFlight, 0);
    sparks->Stop();
    driver.Frames(1);
    EXPECT_LE(sparks->LiveCount(), inFlight) << "no new particle leaves";
    EXPECT_TRUE(sparks->IsAlive());
    // The youngest particle left no later than Stop at 0.25 s, so a lifetime of 0.3 s ends it by
    // 0.55 s.
    driver.Seconds(0.3);
    EXPECT_FALSE(sparks->IsAlive());
}

TEST_F(ParticleFixture, ASystemIsAliveWhileAnySystemUnderItIs)
{
    sparks->SetSettings(Burst(3, 0.1f));
    sparks->Play();
    auto* holder = sparks->Add<View>("Holder");
    auto* smoke = holder->Add<ParticleSystem>(stage.Tweens(), "Smoke");
    smoke->SetSettings(Burst(3, 1.0f));
    smoke->Play();
    driver.Seconds(0.5);
    // The flag chooses whether systems further down count. The smoke is found through a plain view
    // in between, and outlives the sparks' 0.1 s.
    EXPECT_FALSE(sparks->IsAlive(false));
    EXPECT_TRUE(sparks->IsAlive(true));
    driver.Seconds(0.6);
    EXPECT_FALSE(sparks->IsAlive(true));
}

TEST_F(ParticleFixture, ParticlesFallTintAndFade)
{
    ParticleSystem::Settings s = Burst(1, 1.0f);
    // Without speed or a change of size, a shift of the bounds can come only from falling.
    s.minSpeed = s.maxSpeed = 0.0f;
    s.startSize = s.endSize = 10.0f;
    s.startColor = Color::White();
    s.endColor = Color::White().WithAlpha(0.0f);
    sparks->SetSettings(s);
    sparks->SetColor(Color(1.0f, 0.0f, 0.0f));
    sparks->Play();

    auto sample = [this] {
        RecordingPainter painter;
        stage.Draw(painter);
        EXPECT_EQ(painter.Ops().size(), 1u);
        return painter.Ops().front();
    };
    driver.Seconds(0.2);
    RecordingPainter::Op early = sample();
    driver.Seconds(0.5);
    RecordingPainter::Op late = sample();
    EXPECT_GT(late.bounds.y0, early.bounds.y0) << "lower on the canvas (y down)";
    EXPECT_LT(late.color.a, early.color.a);
    EXPECT_FLOAT_EQ(early.color.g, 0.0f) << "tinted by the view's colour";
    EXPECT_FLOAT_EQ(early.color.r, 1.0f);
}

TEST_F(ParticleFixture, PlayingAgainStartsOver)
{
    sparks->SetSettings(Burst(5, 0.5f));
    sparks->Play();
    driver.Seconds(0.4);
    sparks->Play();
    driver.Seconds(0.4);
    // The first burst would have died at 0.5 s. The restart at 0.4 s carries the new one to 0.9 s,
    // and five rather than ten shows that it replaced the old one.
    EXPECT_EQ(sparks->LiveCount(), 5);
}

TEST_F(ParticleFixture, ASystemDestroyedInFlightStopsItsClock)
{
    sparks->SetSettings(Burst(5, 1.0f));
    sparks->Play();
    driver.Frames(2);
    sparks->Destroy();
    driver.Frames(2);
    EXPECT_EQ(stage.Tweens().ActiveCount(), 0u);
}

}
