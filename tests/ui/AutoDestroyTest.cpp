/*
 * Checks that a view is destroyed after a delay drawn from a range of seconds. Start draws the
 * delay through the installed Random and keeps it in destroyTime; the stage's clock then counts it
 * down as the driver steps frames. Some tests read only the drawn value, others follow the view
 * until it is gone.
 */
#include "engine/HeadlessDriver.h"
#include "engine/Stage.h"
#include "platform/Random.h"
#include "ui/AutoDestroy.h"

#include <gtest/gtest.h>

namespace chainly {

namespace {

// Always the bottom or always the top of the range asked for.
class EdgeRandom final : public Random {
public:
    explicit EdgeRandom(bool top)
        : m_top(top)
    {
    }
    int Range(int minInclusive, int maxExclusive) override { return m_top ? maxExclusive - 1 : minInclusive; }
    // The largest float below 1, for a draw that stops short of 1 itself.
    float Value() override { return m_top ? 0.99999994f : 0.0f; }

private:
    bool m_top;
};

struct AutoDestroyFixture : ::testing::Test {
    Stage stage;
    HeadlessDriver driver { stage };
    // The fixed seed gives the same draws on each run; the seam comes after it, so it is taken
    // down while the generator still exists.
    SeededRandom random { 7 };
    ScopedSeam<Random> seam { random };
    View* effect { stage.Root().Add<View>("Explosion") };
};

}

TEST_F(AutoDestroyFixture, EqualEndsDestroyTheViewExactlyThen)
{
    effect->Add<View>("Spark");
    AutoDestroy& component = AutoDestroy::AddTo(*effect, stage.Clock(), 2.0f, 2.0f);
    EXPECT_EQ(component.destroyTime, 2.0f);
    // 2 s are 120 frames: the view is there after 119 and gone with its child on the next.
    driver.Frames(119);
    EXPECT_NE(driver.Find("Explosion"), nullptr);
    driver.Frames(1);
    EXPECT_EQ(driver.Find("Explosion"), nullptr);
    EXPECT_EQ(driver.Find("Spark"), nullptr);
}

TEST_F(AutoDestroyFixture, TheDrawReachesBothEndsOfTheRange)
{
    const struct {
        bool top;
        float expected;
    } cases[] = { { false, 1.0f }, { true, 3.0f } };
    for (const auto& c : cases) {
        EdgeRandom edge(c.top);
        // Takes the place of the fixture's generator for one pass. The component sits on no view
        // and the clock is not stepped, so only the draw is tested.
        ScopedSeam<Random> edgeSeam(edge);
        AutoDestroy component(stage.Clock(), 1.0f, 3.0f);
        component.Start();
        EXPECT_FLOAT_EQ(component.destroyTime, c.expected);
    }
}

TEST_F(AutoDestroyFixture, TheDelayIsDrawnInsideTheRange)
{
    for (int i = 0; i < 50; ++i) {
        AutoDestroy component(stage.Clock(), 0.5f, 1.5f);
        component.Start();
        EXPECT_GE(component.destroyTime, 0.5f);
        EXPECT_LE(component.destroyTime, 1.5f);
    }
}

TEST_F(AutoDestroyFixture, TheDefaultsDestroyWithinASecond)
{
    auto* component = effect->Add<AutoDestroy>(stage.Clock());
    // Added without AddTo, so the test calls Start itself.
    component->Start();
    driver.Seconds(1.0);
    EXPECT_EQ(driver.Find("Explosion"), nullptr);
}

TEST_F(AutoDestroyFixture, AViewDestroyedFirstLeavesNothingToDo)
{
    AutoDestroy::AddTo(*effect, stage.Clock(), 1.0f, 1.0f);
    driver.Frames(10);
    effect->Destroy();
    // Runs well past the 1 s delay, so a destruction left behind would have come due on a view
    // that no longer exists.
    driver.Seconds(2.0);
    EXPECT_EQ(stage.Clock().PendingCount(), 0u);
}

}
