/*
 * Drives popups through a headless stage and checks how they animate, hold input, queue up and
 * share the back key. The fixture puts a scene under a popup layer; popups, sounds and scene write
 * to one shared log, so comparing it with an expected list checks both what happened and in what
 * order. A typical test opens a popup, lets OPEN pass, acts on it and lets CLOSE pass before
 * looking at the result. That order matters, because input is dropped during both animations and a
 * closed popup is freed. The last test builds its own layer so that it can destroy it in mid-use.
 */
#include "engine/Button.h"
#include "engine/HeadlessDriver.h"
#include "engine/Stage.h"
#include "engine/TextMetrics.h"
#include "engine/TextView.h"
#include "engine/TextWrap.h"
#include "ui/BackKeyStack.h"
#include "ui/PopupCommon.h"
#include "ui/PopupLayer.h"
#include "ui/PopupSounds.h"
#include "ui/Scene.h"
#include "ui/SceneManager.h"
#include "ui/UiLayers.h"

#include "support/LoggedSounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace chainly {

namespace {

// A message-like popup: a panel with a wrapped text and an OK button ("<name>/Panel/ButtonOk") that closes
// it, the back button too. A timer in its scope counts while it is open.
class TestPopup : public PopupCommon {
public:
    // Keeps a reference to the log, and the destructor writes to it, so the log must outlive the
    // popup and whatever layer owns it.
    TestPopup(std::string name, std::vector<std::string>& log, std::string message = "Hello")
        : PopupCommon(std::move(name))
        , m_log(log)
        , m_message(std::move(message))
    {
        // Silent unless a test gives it a clip, so each log holds only what its test is about.
        SetAudioClip({});
    }
    ~TestPopup() override { m_log.push_back("free " + Name()); }

    void OnOpen() override
    {
        m_log.push_back("open " + Name());
        auto* panel = Root()->Add<View>("Panel");
        panel->SetSize({ 500, 400 });
        const TextMetrics& metrics = Root()->GetStage()->Metrics();
        auto* text = panel->Add<TextView>("Text", m_message);
        text->Style().wrap = true;
        // The height is measured at the same 440 width and font size the view gets; with a
        // different width the lines would break elsewhere and the box would not fit its text.
        text->SetSize({ 440, MeasureWrapped(m_message, 440, metrics, text->Style().size, false).y });
        auto* ok = panel->Add<Button>("ButtonOk");
        ok->SetSize({ 200, 80 });
        ok->SetPosition({ 0, -140 });
        // Logs before Close(), so "ok" comes ahead of whatever closing itself adds, such as
        // "click".
        ok->SetOnClick([this] {
            m_log.push_back("ok " + Name());
            Close();
        });
        // The back key presses this button, which is why a back press shows up in the log as "ok
        // <name>", just like a tap.
        SetBackButton(ok);
        // Real time keeps the count going when a test sets the clock's time scale to 0.
        GetScope().CallRepeating(0.05, [this] { ++ticks; }, TimeKind::Real);
    }

    int ticks { 0 };

private:
    std::vector<std::string>& m_log;
    std::string m_message;
};

using test::LoggedSounds;

// A scene whose whole canvas is a button, so a touch that gets past the popups is seen.
class TouchScene : public Scene {
public:
    TouchScene(std::vector<std::string>& log)
        : Scene("Game")
        , m_log(log)
    {
    }
    void Enter() override
    {
        auto* button = Root()->Add<Button>("Board");
        button->SetSize({ 720, 1280 });
        button->SetOnClick([this] { m_log.push_back("scene tap"); });
    }
    void OnBackKey() override { m_log.push_back("scene back"); }

private:
    std::vector<std::string>& m_log;
};

struct PopupFixture : ::testing::Test {
    // The panel is 500 by 400 around the middle of a 720 by 1280 canvas, so it covers x 110 to 610
    // and y 440 to 840; 40, 40 misses it but still lands on the scene's button.
    static constexpr Vec2 CORNER { 40, 40 }; // outside every popup panel
    // The extra 0.05 s carries the clock past the end of the animation, so the state has settled
    // when a test looks.
    static constexpr double OPEN = PopupLayer::OPEN_SECONDS + 0.05;
    static constexpr double CLOSE = PopupLayer::CLOSE_SECONDS + 0.05;

    // Order matters: members are destroyed last to first, so the layers go while the log their
    // popups and scene write to, and the stage they stand on, are still there. The three
    // references below point into layers.
    Stage stage;
    HeadlessDriver driver { stage };
    std::vector<std::string> log;
    LoggedSounds sounds { log };
    UiLayers layers { stage };
    BackKeyStack& backKeys = layers.BackKeys();
    SceneManager& scenes = layers.Scenes();
    PopupLayer& popups = layers.Popups();

    PopupFixture()
    {
        popups.SetSounds(&sounds);
        // A fade of 0 puts the scene in place at once, so no scene transition blocks input when a
        // test begins.
        scenes.Show(std::make_unique<TouchScene>(log), 0.0f);
    }

    // The layer owns the popup. The reference is good until the closing animation is over and the
    // popup is freed, so tests read state before they let CLOSE pass.
    TestPopup& Open(const std::string& name)
    {
        return popups.Open(std::make_unique<TestPopup>(name, log));
    }
    void TapOk(const std::string& name) { driver.TapView("Popups/" + name + "/Panel/ButtonOk"); }
};

}

TEST_F(PopupFixture, InputIsBlockedWhileAPopupOpensAndTheBlockerHoldsTouchesForItAfter)
{
    TestPopup& popup = Open("Message");
    EXPECT_EQ(popup.GetState(), PopupCommon::State::Opening);
    // An OK tap, a back press and a tap beside the panel all come during the opening animation,
    // and none of them may leave a line in the log.
    TapOk("Message");
    driver.Back();
    driver.Tap(CORNER);
    EXPECT_EQ(log, (std::vector<std::string> { "open Message" }));

    driver.Seconds(OPEN);
    EXPECT_EQ(popup.GetState(), PopupCommon::State::Open);
    EXPECT_EQ(popup.Root()->Alpha(), 1.0f);
    EXPECT_EQ(popup.Root()->Scale().x, 1.0f);
    driver.Tap(CORNER); // on the modal blocker, not the scene below
    EXPECT_EQ(log, (std::vector<std::string> { "open Message" }));

    TapOk("Message");
    driver.Seconds(CLOSE);
    // The same tap the blocker held back earlier now reaches the scene, which shows that the
    // blocker left with the popup.
    driver.Tap(CORNER);
    EXPECT_EQ(log, (std::vector<std::string> { "open Message", "ok Message", "click", "free Message", "scene tap" }));
    EXPECT_FALSE(driver.IsShown("Popups/ModalBlocker"));
}

TEST_F(PopupFixture, ClosingRunsSoundThenCallbackThenAnimatesOutAndDropsEverythingTheScopeHeld)
{
    TestPopup& popup = Open("Message");
    // Set after Open() has returned but before time moves on, which is still early enough for the
    // opening sound.
    popup.SetAudioClip("pop");
    popup.SetCallback([this] { log.push_back("closed callback"); });
    driver.Seconds(OPEN);
    int ticks = popup.ticks;
    EXPECT_GT(ticks, 0);

    // Only the first Close() counts: the log below has one "click" and one "closed callback". The
    // state is read before CLOSE passes, as the popup is gone afterwards.
    popup.Close();
    popup.Close(); // harmless
    driver.Back(); // swallowed while it animates out: the scene does not hear it
    EXPECT_EQ(popup.GetState(), PopupCommon::State::Closing);
    EXPECT_TRUE(driver.IsShown("Popups/Message/Panel")); // animating out
    driver.Seconds(CLOSE);
    EXPECT_EQ(driver.Find("Popups/Message"), nullptr);
    EXPECT_EQ(popups.ShownCount(), 0u);
    // The clip given right after opening is the one it starts with.
    EXPECT_EQ(log, (std::vector<std::string> { "open Message", "pop pop", "click", "closed callback", "free Message" }));
}

TEST_F(PopupFixture, APopupOpensOnTimeWhenTheGameIsPausedAndCanCloseWhileOpening)
{
    // With game time standing still, the popup reaches Open only if its animation runs on real
    // time.
    stage.Clock().SetTimeScale(0.0f);
    TestPopup& popup = Open("Pause");
    driver.Seconds(OPEN);
    EXPECT_EQ(popup.GetState(), PopupCommon::State::Open);

    TestPopup& second = Open("Message");
    // Closes from the Opening state, with no wait for the animation to finish. Passing false
    // leaves no "click" in the log.
    second.Close(false);
    EXPECT_EQ(second.GetState(), PopupCommon::State::Closing);
    driver.Seconds(CLOSE);
    EXPECT_EQ(log, (std::vector<std::string> { "open Pause", "open Message", "free Message" }));
    EXPECT_EQ(popups.Top(), &popup);
}

TEST_F(PopupFixture, ACloseCallbackThatOpensAPopupShowsItAboveTheOneClosing)
{
    TestPopup& first = Open("First");
    // Runs inside First's Close(), so Second is added while First is still on the layer; that is
    // why two popups are shown right after the tap.
    first.SetCallback([this] { Open("Second"); });
    driver.Seconds(OPEN);
    TapOk("First");
    EXPECT_EQ(popups.Top()->Name(), "Second");
    EXPECT_EQ(popups.ShownCount(), 2u);
    // This one wait covers both Second opening and First animating out, which brings the count
    // from 2 back to 1.
    driver.Seconds(OPEN);
    EXPECT_EQ(popups.ShownCount(), 1u);
    EXPECT_TRUE(driver.IsShown("Popups/Second/Panel"));
    // The blocker sits right behind the top popup.
    View& layer = popups.Layer();
    EXPECT_EQ(layer.Find("ModalBlocker")->SiblingIndex() + 1, layer.Find("Second")->SiblingIndex());
}

TEST_F(PopupFixture, QueuedPopupsOpenOneAfterAnotherAsEachCloses)
{
    // The first popup finds the layer empty and opens at once, leaving 1 shown and 2 queued.
    for (const char* name : { "DailyBonus", "Mission", "Reward" })
        popups.Enqueue(std::make_unique<TestPopup>(name, log));
    EXPECT_EQ(popups.ShownCount(), 1u);
    EXPECT_EQ(popups.QueuedCount(), 2u);

    std::vector<std::string> order;
    for (int i = 0; i < 3; ++i) {
        driver.Seconds(OPEN);
        ASSERT_NE(popups.Top(), nullptr);
        // The name is copied before the tap, because the popup it belongs to is freed during the
        // CLOSE wait. The next in the queue then takes its place as Top() for the following round.
        order.push_back(popups.Top()->Name());
        EXPECT_EQ(popups.ShownCount(), 1u);
        TapOk(order.back());
        driver.Seconds(CLOSE);
    }
    EXPECT_EQ(order, (std::vector<std::string> { "DailyBonus", "Mission", "Reward" }));
    EXPECT_EQ(popups.ShownCount(), 0u);
    EXPECT_EQ(popups.QueuedCount(), 0u);
}

TEST_F(PopupFixture, TheBackKeyWalksThePopupsTopFirstThenTheScene)
{
    Open("Below");
    Open("Above");
    driver.Seconds(OPEN);
    for (int i = 0; i < 3; ++i) {
        driver.Back();
        // Without this wait the next press would be swallowed by the popup still animating out.
        // The three presses reach Above, Below and then the scene.
        driver.Seconds(CLOSE);
    }
    EXPECT_EQ(log, (std::vector<std::string> { "open Below", "open Above", "ok Above", "click", "free Above", "ok Below", "click",
                       "free Below", "scene back" }));
}

// What counts is the back button's own state: hidden, not interactable or missing, it makes the
// press do nothing, while a hidden parent or popup root does not stop it. Even when the top popup
// ignores the press, it goes neither to the popup below nor to onUnclaimed.
TEST_F(PopupFixture, TheTopPopupAloneDecidesWhatTheBackKeyDoes)
{
    struct Case {
        const char* name;
        std::function<void(TestPopup&)> change;
        bool closes;
    };
    const std::vector<Case> cases {
        { "back button not interactable", [](TestPopup& p) { p.BackButton()->SetInteractable(false); }, false },
        { "back button hidden", [](TestPopup& p) { p.BackButton()->SetVisible(false); }, false },
        { "no back button", [](TestPopup& p) { p.SetBackButton(nullptr); }, false },
        { "popup itself hidden", [](TestPopup& p) { p.Root()->SetVisible(false); }, true },
        { "button's parent hidden", [](TestPopup& p) { p.Root()->FindChild("Panel")->SetVisible(false); }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These locals hide the fixture's members of the same name, giving each case a fresh stage
        // and log. The layer is declared last, so it is destroyed first, while the log its popups
        // write to still exists.
        Stage stage;
        HeadlessDriver driver(stage);
        BackKeyStack backKeys;
        backKeys.Install(stage);
        std::vector<std::string> log;
        backKeys.onUnclaimed = [&] { log.push_back("unclaimed"); };
        PopupLayer popups(stage, stage.Root(), backKeys);
        popups.Open(std::make_unique<TestPopup>("Below", log));
        TestPopup& top = popups.Open(std::make_unique<TestPopup>("Top", log));
        driver.Seconds(OPEN);
        // Applied once the popup is open, since the button and panel are created in OnOpen().
        c.change(top);
        driver.Back();
        driver.Seconds(CLOSE);
        EXPECT_EQ(std::count(log.begin(), log.end(), "ok Top"), c.closes ? 1 : 0);
        // Below stays in either case, so 1 is left when Top closes and 2 when it does not.
        EXPECT_EQ(popups.ShownCount(), c.closes ? 1u : 2u);
        EXPECT_EQ(std::count(log.begin(), log.end(), "ok Below"), 0);
        EXPECT_EQ(std::count(log.begin(), log.end(), "unclaimed"), 0);
    }
}

TEST_F(PopupFixture, PanelsTakeTheBackKeyWhenNoPopupIsOpenWhileTheyAreShown)
{
    auto* panelView = scenes.Current()->Root()->Add<View>("MainPanel");
    auto* home = panelView->Add<Button>("ButtonHome");
    home->SetOnClick([this] { log.push_back("home"); });
    BackManager panel(true);
    panel.SetObject(*panelView);
    panel.SetBackButton(home);
    panel.Register(backKeys);

    Open("Message");
    driver.Seconds(OPEN);
    driver.Back(); // the popup first
    driver.Seconds(CLOSE);
    driver.Back();
    driver.Frames(1);
    // A hidden panel lets the key through to the scene, unlike a hidden popup, which still takes
    // it.
    panelView->SetVisible(false);
    driver.Back();
    driver.Frames(1);
    EXPECT_EQ(log, (std::vector<std::string> { "open Message", "ok Message", "click", "free Message", "home", "scene back" }));
}

TEST_F(PopupFixture, APopupThatClosesItsOwnScopeStillAnimatesOutAndGoes)
{
    TestPopup& popup = Open("Message");
    driver.Seconds(OPEN);
    // Ends the popup's timers early. Closing must still work, so its animation and removal cannot
    // depend on this scope.
    popup.GetScope().Close();
    TapOk("Message");
    driver.Seconds(CLOSE);
    EXPECT_EQ(popups.ShownCount(), 0u);
    EXPECT_EQ(driver.Find("Popups/Message"), nullptr);
}

TEST_F(PopupFixture, APopupLaysOutItsWrappedTextHeadless)
{
    popups.Open(std::make_unique<TestPopup>("Message", log, "A message long enough to need three lines or more at this width"));
    auto* text = dynamic_cast<TextView*>(driver.Find("Popups/Message/Panel/Text"));
    ASSERT_NE(text, nullptr);
    float line = stage.Metrics().Measure("x", text->Style().size, false).y;
    // The 0.01 allows for float rounding in the sum of the line heights.
    EXPECT_GE(text->Size().y, 3 * line - 0.01f);
}

}

namespace chainly {

TEST(PopupLayer, GoingAwayWithPopupsOpenClosingAndQueuedLeavesNothingBehind)
{
    Stage stage;
    HeadlessDriver driver(stage);
    std::vector<std::string> log;
    BackKeyStack backKeys;
    backKeys.Install(stage);
    // Held by pointer so it can be destroyed mid-test; the stage, log and back key stack are
    // declared earlier and outlive it.
    auto popups = std::make_unique<PopupLayer>(stage, stage.Root(), backKeys);
    TestPopup& closing = popups->Open(std::make_unique<TestPopup>("Closing", log));
    popups->Open(std::make_unique<TestPopup>("Open", log));
    popups->Enqueue(std::make_unique<TestPopup>("Queued", log));
    driver.Seconds(PopupFixture::OPEN);
    closing.Close();
    // One frame gets the closing animation under way, so the layer goes with one popup closing,
    // one open and one still queued.
    driver.Frames(1);
    popups.reset();
    // Gives a leftover timer or tween time to fire on the freed popups before the counts are
    // checked.
    driver.Seconds(1.0);
    EXPECT_EQ(stage.Root().ChildCount(), 0u);
    EXPECT_EQ(backKeys.Count(), 0u);
    EXPECT_EQ(stage.Clock().PendingCount(), 0u);
    EXPECT_EQ(stage.Tweens().ActiveCount(), 0u);
    EXPECT_EQ(std::count(log.begin(), log.end(), "open Queued"), 0);
    // Three, because the queued popup is freed too, although it was never opened.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.starts_with("free"); }), 3);
}

}
