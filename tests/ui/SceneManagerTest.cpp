/*
 * Checks how the scene manager moves from one scene to the next: the fade, the input lock,
 * requests made during a fade, and when the old scene is freed. Each LoggingScene writes its
 * enter, exit, back and free to a shared log, and its tap and tick counters show whether it still
 * gets input and time. A switch exits the old scene and enters the new one at once, then keeps
 * both until the fade ends. Tests therefore look at the state halfway through a fade and again
 * shortly after it.
 */
#include "engine/Button.h"
#include "engine/HeadlessDriver.h"
#include "engine/Stage.h"
#include "ui/Scene.h"
#include "ui/SceneManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace chainly {

namespace {

// A scene with one button ("<name>/Button") and a timer ticking in its scope; it tells the log what it hears.
class LoggingScene : public Scene {
public:
    LoggingScene(std::string name, std::vector<std::string>& log)
        : Scene(name)
        , m_log(log)
    {
    }
    // Comes later than "exit", since a scene that has exited lives on under the fade.
    ~LoggingScene() override { m_log.push_back("free " + Name()); }

    void Enter() override
    {
        m_log.push_back("enter " + Name());
        auto* button = Root()->Add<Button>("Button");
        button->SetSize({ 200, 100 });
        button->SetOnClick([this] {
            // Counted before onTap runs, as onTap may switch scenes and take this button's view
            // away. Nothing here touches the scene after that call.
            ++taps;
            if (onTap)
                onTap();
        });
        // Real time, so the ticks show that the scope is alive and do not depend on the game's
        // time scale.
        GetScope().CallRepeating(0.05, [this] { ++ticks; }, TimeKind::Real);
    }
    void Exit() override { m_log.push_back("exit " + Name()); }
    void OnBackKey() override { m_log.push_back("back " + Name()); }

    int taps { 0 };
    int ticks { 0 };
    std::function<void()> onTap;

private:
    std::vector<std::string>& m_log;
};

struct SceneManagerFixture : ::testing::Test {
    // The middle of a 720 by 1280 canvas. The button is 200 by 100 around that point, so a tap
    // here hits whichever scene is on top and open to input.
    static constexpr Vec2 CENTRE { 360, 640 };
    static constexpr float FADE = 0.5f;

    Stage stage;
    HeadlessDriver driver { stage };
    std::vector<std::string> log; // before the scenes, which log as they go
    SceneManager scenes { stage, stage.Root() };

    // The manager takes ownership, so the pointer is read before the move. It is good until the
    // scene is freed, which for a replaced request can happen without it ever being shown.
    LoggingScene* Show(const std::string& name, float fade = FADE)
    {
        auto scene = std::make_unique<LoggingScene>(name, log);
        LoggingScene* raw = scene.get();
        scenes.Show(std::move(scene), fade);
        return raw;
    }
};

}

TEST_F(SceneManagerFixture, AShownSceneFadesInWithInputBlockedUntilTheFadeEnds)
{
    LoggingScene* boot = Show("Boot");
    EXPECT_EQ(scenes.Current(), boot);
    EXPECT_EQ(log, (std::vector<std::string> { "enter Boot" }));
    ASSERT_NE(driver.Find("Scenes/Boot/Button"), nullptr);

    driver.Seconds(FADE / 2);
    EXPECT_TRUE(scenes.IsTransitioning());
    float halfway = boot->Root()->Alpha();
    EXPECT_GT(halfway, 0.0f);
    EXPECT_LT(halfway, 1.0f);
    driver.Tap(CENTRE);
    EXPECT_EQ(boot->taps, 0);

    // Brings the total to 0.55 s, just past the 0.5 s fade.
    driver.Seconds(FADE / 2 + 0.05);
    EXPECT_FALSE(scenes.IsTransitioning());
    EXPECT_EQ(boot->Root()->Alpha(), 1.0f);
    driver.Tap(CENTRE);
    EXPECT_EQ(boot->taps, 1);
}

TEST_F(SceneManagerFixture, TheOldSceneStaysUnderTheFadeThenItsScopeClosesAndItsViewsGo)
{
    LoggingScene* boot = Show("Boot", 0.0f);
    driver.Seconds(0.2);
    LoggingScene* main = Show("Main");
    // Both calls happen inside Show(), the old scene's Exit() before the new one's Enter(), with
    // no frame in between.
    EXPECT_EQ(log, (std::vector<std::string> { "enter Boot", "exit Boot", "enter Main" }));

    int ticksAtSwitch = boot->ticks;
    // At 0.25 s into the fade a 0.05 s timer has had time for several ticks, so a count that stood
    // still would mean Boot's scope closed too early.
    driver.Seconds(FADE / 2);
    EXPECT_TRUE(driver.IsShown("Scenes/Boot/Button"));
    EXPECT_GT(boot->ticks, ticksAtSwitch); // still alive under the fade

    driver.Seconds(FADE / 2 + 0.05);
    EXPECT_EQ(driver.Find("Scenes/Boot"), nullptr);
    EXPECT_EQ(log.back(), "free Boot");
    EXPECT_EQ(scenes.Current(), main);
    EXPECT_TRUE(driver.IsShown("Scenes/Main/Button"));
}

TEST_F(SceneManagerFixture, SwitchesAskedForDuringAFadeWaitAndOnlyTheNewestIsShown)
{
    Show("Boot", 0.0f);
    Show("Main");
    driver.Seconds(FADE / 2);
    // Main is still fading in, so Shop has to wait, and Game then takes its place as the one
    // waiting request.
    Show("Shop");
    Show("Game");
    EXPECT_TRUE(scenes.HasPending());
    driver.Frames(1);
    // The replaced request is dropped without ever coming in.
    EXPECT_EQ(log, (std::vector<std::string> { "enter Boot", "exit Boot", "enter Main", "free Shop" }));

    // Main's fade ends at 0.5 s and the waiting switch starts by itself, so at 0.55 s Game is
    // current but still fading in.
    driver.Seconds(FADE / 2 + 0.05);
    EXPECT_EQ(scenes.Current()->Name(), "Game");
    EXPECT_TRUE(scenes.IsTransitioning()); // Main -> Game has begun
    EXPECT_EQ(driver.Find("Scenes/Boot"), nullptr);
    EXPECT_TRUE(driver.IsShown("Scenes/Main/Button"));
    driver.Seconds(FADE + 0.05);
    EXPECT_FALSE(scenes.IsTransitioning());
    // Scene objects are freed between frames, after the next scene has come in.
    EXPECT_EQ(log, (std::vector<std::string> { "enter Boot", "exit Boot", "enter Main", "free Shop", "exit Main", "enter Game",
                       "free Boot", "free Main" }));
    EXPECT_EQ(stage.Root().Find("Scenes")->ChildCount(), 2u); // Game and the input lock
}

TEST_F(SceneManagerFixture, AFadeRunsInRealTimeSoAPausedGameStillSwitches)
{
    Show("Boot", 0.0f);
    stage.Clock().SetTimeScale(0.0f);
    Show("Main");
    driver.Seconds(FADE + 0.05);
    EXPECT_FALSE(scenes.IsTransitioning());
    EXPECT_EQ(driver.Find("Scenes/Boot"), nullptr);
}

TEST_F(SceneManagerFixture, ASceneMaySwitchAwayAtOnceFromItsOwnButton)
{
    LoggingScene* boot = Show("Boot", 0.0f);
    // Show() runs inside Boot's own button handler and, with a fade of 0, removes Boot's views on
    // the spot. The write to ticks touches the scene after that, so the object has to stay alive
    // until the handler has returned.
    boot->onTap = [this, boot] {
        Show("Main", 0.0f);
        // Still here until the frame ends, though its views and scope are gone.
        boot->ticks += 1000;
    };
    driver.Tap(CENTRE);
    EXPECT_EQ(scenes.Current()->Name(), "Main");
    EXPECT_EQ(driver.Find("Scenes/Boot"), nullptr);
    driver.Frames(1);
    EXPECT_EQ(log, (std::vector<std::string> { "enter Boot", "exit Boot", "enter Main", "free Boot" }));
}

TEST_F(SceneManagerFixture, TheBackKeyGoesToTheCurrentSceneButNotDuringAFade)
{
    Show("Boot", 0.0f);
    // Called directly, as no back key stack is set up here. Of the three calls, the one made
    // during the fade reaches neither scene.
    scenes.OnBackKey();
    Show("Main");
    scenes.OnBackKey();
    driver.Seconds(FADE + 0.05);
    scenes.OnBackKey();
    EXPECT_EQ(log, (std::vector<std::string> { "enter Boot", "back Boot", "exit Boot", "enter Main", "free Boot", "back Main" }));
}

}

namespace chainly {

TEST(SceneManager, GoingAwayMidFadeTakesBothScenesAndEveryCallWithIt)
{
    Stage stage;
    HeadlessDriver driver(stage);
    std::vector<std::string> log;
    auto scenes = std::make_unique<SceneManager>(stage, stage.Root());
    scenes->Show(std::make_unique<LoggingScene>("Boot", log), 0.0f);
    scenes->Show(std::make_unique<LoggingScene>("Main", log));
    // Boot is now leaving, Main is fading in and Game is waiting, so the manager holds a scene in
    // each of the three states when it is destroyed.
    scenes->Show(std::make_unique<LoggingScene>("Game", log));
    driver.Frames(2);
    scenes.reset();
    // Time runs on after the manager is gone, so a call it left behind would get its chance to
    // fire.
    driver.Seconds(1.0);
    EXPECT_EQ(stage.Root().ChildCount(), 0u);
    EXPECT_EQ(stage.Clock().PendingCount(), 0u);
    EXPECT_EQ(stage.Tweens().ActiveCount(), 0u);
    // Main never finished coming in, Game never began; all three are freed, in no particular order.
    std::sort(log.begin() + 3, log.end());
    EXPECT_EQ(log, (std::vector<std::string> { "enter Boot", "exit Boot", "enter Main", "free Boot", "free Game", "free Main" }));
}

}
