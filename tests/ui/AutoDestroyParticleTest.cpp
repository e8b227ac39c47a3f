/*
 * Checks that a view is removed once its particle system and those below it have no live
 * particles. The component looks at fixed intervals, not at the moment the last particle dies, so
 * the tests step the driver to points between and on the checks. AddTo attaches the component
 * already enabled, while a plain Add leaves it idle until SetEnabled.
 */
#include "engine/HeadlessDriver.h"
#include "engine/ParticleSystem.h"
#include "engine/Stage.h"
#include "ui/AutoDestroyParticle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace chainly {

namespace {

struct ParticleCleanupFixture : ::testing::Test {
    Stage stage;
    HeadlessDriver driver { stage };
    ParticleSystem* sparks { stage.Root().Add<ParticleSystem>(stage.Tweens(), "Sparks") };

    static constexpr double CHECK { AutoDestroyParticle::CHECK_SECONDS };

    void PlayBurst(ParticleSystem& system, float lifetime)
    {
        ParticleSystem::Settings s;
        s.count = 6;
        // Equal ends leave nothing to chance, so a burst ends at a known time.
        s.minLifetime = s.maxLifetime = lifetime;
        system.SetSettings(s);
        system.Play();
    }
    // Looks the view up by name, since the sparks pointer may no longer be valid once the view is
    // gone.
    bool Present() const { return driver.Find("Sparks") != nullptr; }
};

}

TEST_F(ParticleCleanupFixture, TheSystemGoesAtTheFirstCheckAfterItsParticles)
{
    PlayBurst(*sparks, 1.2f);
    AutoDestroyParticle::AddTo(*sparks, stage.Clock());
    // The particles end at 1.2 s, so no check may fall between then and 1.3 s; another
    // CHECK_SECONDS may need other times here.
    driver.Seconds(1.3);
    EXPECT_FALSE(sparks->IsAlive());
    EXPECT_TRUE(Present()) << "between checks";
    driver.Seconds(3 * CHECK - 1.3);
    EXPECT_FALSE(Present());
}

TEST_F(ParticleCleanupFixture, AChildSystemStillAliveKeepsItsParent)
{
    PlayBurst(*sparks, 0.2f);
    auto* smoke = sparks->Add<ParticleSystem>(stage.Tweens(), "Smoke");
    // The parent's own particles end at 0.2 s; the child's 1.7 s must lie between the third check
    // and the fourth.
    PlayBurst(*smoke, 1.7f);
    AutoDestroyParticle::AddTo(*sparks, stage.Clock());
    driver.Seconds(3 * CHECK);
    EXPECT_TRUE(Present());
    driver.Seconds(CHECK);
    EXPECT_FALSE(Present());
}

TEST_F(ParticleCleanupFixture, ChecksOnlyWhileEnabledAndStartOverOnEnabling)
{
    PlayBurst(*sparks, 0.1f);
    auto* component = sparks->Add<AutoDestroyParticle>(stage.Clock());
    driver.Seconds(2.0);
    EXPECT_TRUE(Present()) << "never enabled";

    component->SetEnabled(true);
    // By the next look, 0.5 + 0.9 = 1.4 intervals have passed since the first enabling, so a timer
    // that carried on would have fired. The last step reaches 1.1 intervals after the second.
    driver.Seconds(CHECK / 2);
    component->SetEnabled(false);
    component->SetEnabled(true);
    driver.Seconds(CHECK * 0.9);
    EXPECT_TRUE(Present()) << "the first check is a full interval after enabling";
    driver.Seconds(CHECK * 0.2);
    EXPECT_FALSE(Present());
}

TEST_F(ParticleCleanupFixture, AViewThatIsNoParticleSystemGoesAtTheFirstCheck)
{
    View* plain = stage.Root().Add<View>("Plain");
    AutoDestroyParticle::AddTo(*plain, stage.Clock());
    driver.Seconds(CHECK);
    EXPECT_EQ(driver.Find("Plain"), nullptr);
}

TEST_F(ParticleCleanupFixture, ASystemDestroyedByOthersStopsTheChecks)
{
    PlayBurst(*sparks, 5.0f);
    AutoDestroyParticle::AddTo(*sparks, stage.Clock());
    // Half an interval past the first check, with the 5 s particles alive, another check is still
    // waiting when the system goes.
    driver.Seconds(CHECK * 1.5);
    sparks->Destroy();
    driver.Seconds(CHECK * 3);
    EXPECT_EQ(stage.Clock().PendingCount(), 0u);
}

}
