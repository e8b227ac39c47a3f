/*
 * Drives the popup controller through a headless stage and checks which popup takes the back key,
 * what closing one runs and when the question about leaving the game opens. The fixture puts a
 * tappable board scene under the popup layer and sends taps, sounds and callbacks into one log, so
 * a test can compare their order as a single list. A typical test shows popups, runs frames until
 * the animations have ended, then presses back or taps and looks at the log, the holders and the
 * back-key registry. The key acts only when a frame runs.
 */
#include "ui/PopupController.h"

#include "engine/Button.h"
#include "engine/HeadlessDriver.h"
#include "engine/Stage.h"
#include "engine/TextView.h"
#include "ui/BackKeyStack.h"
#include "ui/BackManager.h"
#include "ui/Localization.h"
#include "ui/PopupIndicator.h"
#include "ui/PopupLayer.h"
#include "ui/PopupMessage.h"
#include "ui/PopupOutOfMoveBase.h"
#include "ui/PopupReplayBase.h"
#include "ui/PopupSounds.h"
#include "ui/Scene.h"
#include "ui/SceneManager.h"
#include "ui/UiLayers.h"

#include "support/LoggedSounds.h"
#include "support/PopupPaths.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace chainly {

namespace {

const char* const ENGLISH_OK = R"({ "language": "English", "code": "en", "terms": {
    "Ui_Ok": "OK", "Ui_Yes": "Yes", "Ui_No": "No", "Ui_ExitDescript": "Leave the game for now?" } })";
const char* const KOREAN_OK = R"({ "language": "Korean", "code": "ko", "terms": { "Ui_Ok": "확인" } })";

using test::MESSAGE;

// A popup of a higher layer as the composition root would attach it: its close button is its back button.
class TestReplay : public PopupReplayBase {
public:
    explicit TestReplay(std::vector<std::string>& log)
        : PopupReplayBase("PopupReplay")
        , m_log(log)
    {
    }

    void SetData(const ColorList& blockColor, std::function<void(int)> actionGetFreeCoin,
        std::function<void(int, int)> actionGetStartPower) override
    {
        m_log.push_back("replay data " + std::to_string(blockColor.size()));
        getFreeCoin = std::move(actionGetFreeCoin);
        getStartPower = std::move(actionGetStartPower);
    }

    std::function<void(int)> getFreeCoin;
    std::function<void(int, int)> getStartPower;

protected:
    void OnOpen() override
    {
        auto* close = Root()->Add<Button>("ButtonClose");
        close->SetSize({ 120, 120 });
        close->SetPosition({ 250, 500 });
        // Logs before Close, which plays the click and then runs the close callback, so the log
        // reads "replay close button", "click", "replay closed".
        close->SetOnClick([this] {
            m_log.push_back("replay close button");
            Close();
        });
        // The back key presses this button, so the key and a tap take the same path.
        SetBackButton(close);
    }

private:
    std::vector<std::string>& m_log;
};

// The out-of-move offer: back means no thanks; it has no close callback of its own.
class TestOutOfMove : public PopupOutOfMoveBase {
public:
    using PopupOutOfMoveBase::PopupOutOfMoveBase;

    void SetData(std::function<void(int)>, std::function<void()>, std::function<void()>, std::function<void()> actionNoThanks) override
    {
        noThanks = std::move(actionNoThanks);
    }

    std::function<void()> noThanks;

protected:
    void OnOpen() override
    {
        auto* button = Root()->Add<Button>("ButtonNoThanks");
        button->SetSize({ 300, 90 });
        button->SetOnClick([this] {
            // Calling an empty std::function throws, so the check lets the popup close even when
            // no action was given.
            if (noThanks)
                noThanks();
            Close();
        });
        SetBackButton(button);
    }
};

using test::LoggedSounds;

// The whole canvas of the scene is a button, so a touch that gets past the popups shows in the log.
class BoardScene : public Scene {
public:
    explicit BoardScene(std::vector<std::string>& log)
        : Scene("Game")
        , m_log(log)
    {
    }
    void Enter() override
    {
        auto* board = Root()->Add<Button>("Board");
        board->SetSize({ 720, 1280 });
        board->SetOnClick([this] { m_log.push_back("board tap"); });
    }

private:
    std::vector<std::string>& m_log;
};

struct PopupControllerTest : ::testing::Test {
    // The opening time plus a margin of 0.05 s. Tests also wait this long after a close and then
    // expect the layer to be free of the old view.
    static constexpr double SETTLE = PopupLayer::OPEN_SECONDS + 0.05;
    // A point on the board that lies outside the popups' own controls, so a tap there meets the
    // backdrop or, without one, the board.
    static constexpr Vec2 CORNER { 30, 30 };

    PopupControllerTest()
    {
        EXPECT_TRUE(localization.AddLanguage(ENGLISH_OK));
        EXPECT_TRUE(localization.AddLanguage(KOREAN_OK));
        // Sounds go to the same log as the callbacks, which lets a test check that the click comes
        // before the close callback.
        layers.Popups().SetSounds(&sounds);
        // No fade: the exit question does not open while a scene fades in, so a fading scene would
        // hold up tests that press back at once.
        layers.Scenes().Show(std::make_unique<BoardScene>(log), 0.0f);
        popups.onQuit = [this] { log.push_back("quit"); };
    }

    void AttachReplay()
    {
        popups.Attach(popups.popupReplay, "PopupReplay", [this] { return std::make_unique<TestReplay>(log); });
    }
    void ShowReplay(std::function<void()> actionClose = {})
    {
        popups.ShowPopupReplay({ Color::White(), Color::Black() }, {}, {}, std::move(actionClose));
    }
    // The back key released, and the frame that dispatches it.
    void PressBack()
    {
        driver.Back();
        driver.Frames(1);
    }
    void Settle() { driver.Seconds(SETTLE); }
    // Null when the holder has no child or the child is of another type. The holder itself must
    // exist, so this cannot be used once popupMessage has been reset.
    PopupMessage* Message() const { return dynamic_cast<PopupMessage*>(popups.popupMessage->Child()); }
    std::size_t Registered() { return layers.BackKeys().Count(); }
    // Tells the exit question from other messages by its mode and its English text; a plain
    // message or a question such as "Sure?" gives false.
    bool ExitQuestionShown() const
    {
        PopupMessage* message = Message();
        return message && message->IsAsking() && message->textMessage->Text() == "Leave the game for now?";
    }
    std::function<void()> Logs(std::string line)
    {
        // The text is captured by value because the callback runs long after the parameter has
        // gone.
        return [this, line] { log.push_back(line); };
    }

    // Declaration order matters from here on: the driver and layers refer to the stage, the sounds
    // to the log, and the controller to the layers and the localization. Destruction runs in
    // reverse, so the controller goes first and the stage last.
    Stage stage;
    HeadlessDriver driver { stage };
    std::vector<std::string> log;
    LoggedSounds sounds { log };
    Localization localization;
    UiLayers layers { stage };
    PopupController popups { layers, localization };
};

}

TEST_F(PopupControllerTest, TheBackKeyClosesNestedPopupsTopFirstThenAsksWhetherToLeave)
{
    AttachReplay();
    popups.ShowPopupMessage("Below", Logs("message closed"));
    ShowReplay(Logs("replay closed"));
    Settle();
    ASSERT_EQ(Registered(), 2u);
    EXPECT_EQ(layers.BackKeys().Top(), popups.popupReplay->Child());

    PressBack();
    EXPECT_FALSE(popups.popupReplay->IsActive());
    EXPECT_TRUE(popups.popupMessage->IsActive());
    Settle();
    PressBack();
    EXPECT_FALSE(popups.popupMessage->IsActive());
    Settle();
    PressBack();
    EXPECT_TRUE(ExitQuestionShown());
    // Gives the exit question a frame in which to play its open sound, the last entry expected
    // below.
    driver.Frames(1);
    // The message was shown before the replay popup, yet both open sounds follow "replay data 2":
    // the message's sound is not played inside its Show call.
    EXPECT_EQ(log, (std::vector<std::string> { "replay data 2", "pop Popup-Open", "pop Popup-Open", "replay close button", "click",
                       "replay closed", "click", "message closed", "pop Popup-Open" }));
}

TEST_F(PopupControllerTest, TheKeyActsOnceInTheFrameAfterItsRelease)
{
    popups.ShowPopupMessage("Hello", Logs("closed"));
    Settle();
    driver.Back();
    // Two releases before one frame count as a single press.
    driver.Back();
    EXPECT_TRUE(popups.popupMessage->IsActive()); // nothing before the frame runs
    driver.Frames(1);
    EXPECT_FALSE(popups.popupMessage->IsActive());
    Settle();
    EXPECT_FALSE(ExitQuestionShown()); // the second release in the same frame did not reach the next entry
    EXPECT_EQ(std::count(log.begin(), log.end(), "closed"), 1);
}

TEST_F(PopupControllerTest, TheExitQuestionOpensOnlyWhenNoPopupOrShownPanelTakesTheKey)
{
    struct Case {
        const char* name;
        bool popupOpen;
        bool panelRegistered;
        bool panelShown;
        std::vector<std::string> heard;
        bool asks;
    };
    // heard lists what the key press adds to the log. A popup closes with a click before its
    // callback, while the panel's button runs its action without that sound.
    const std::vector<Case> cases {
        { "nothing open", false, false, false, {}, true },
        { "a shown panel", false, true, true, { "panel back" }, false },
        { "a hidden panel is skipped", false, true, false, {}, true },
        { "a popup over a shown panel", true, true, true, { "click", "message closed" }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        View* panelView = layers.Scenes().Current()->Root()->Add<View>("MainPanel");
        auto* home = panelView->Add<Button>("ButtonBack");
        home->SetOnClick(Logs("panel back"));
        BackManager panel(true);
        panel.SetObject(*panelView);
        panel.SetBackButton(home);
        if (c.panelRegistered)
            panel.Register(layers.BackKeys());
        // Hidden only after it was registered, so the third case shows that visibility is judged
        // when the key arrives, not at registration.
        panelView->SetVisible(c.panelShown);
        if (c.popupOpen)
            popups.ShowPopupMessage("Hello", Logs("message closed"));
        Settle();
        log.clear();

        PressBack();
        EXPECT_EQ(ExitQuestionShown(), c.asks);
        // Drops the open sound of the exit question, which is not a reaction being compared; asks
        // covers that popup.
        std::erase(log, "pop Popup-Open");
        EXPECT_EQ(log, c.heard);

        // Puts away the message or the exit question, whichever is up, so that the next case
        // starts without it.
        popups.popupMessage->SetActive(false);
        panelView->Destroy();
        Settle();
    }
}

TEST_F(PopupControllerTest, ATopPopupWhoseBackButtonCannotBePressedKeepsTheKeyFromEverythingBelow)
{
    struct Case {
        const char* name;
        std::function<void(PopupCommon&)> block;
    };
    const std::vector<Case> cases {
        { "disabled", [](PopupCommon& p) { p.BackButton()->SetInteractable(false); } },
        { "hidden by its own flag", [](PopupCommon& p) { p.BackButton()->SetVisible(false); } },
        { "absent", [](PopupCommon& p) { p.SetBackButton(nullptr); } },
    };
    AttachReplay();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        popups.ShowPopupMessage("Below", Logs("message closed"));
        ShowReplay(Logs("replay closed"));
        Settle();
        log.clear();
        // The back button is set in OnOpen, so the block has to come after the popup has been
        // shown.
        c.block(*popups.popupReplay->Child());

        PressBack();
        Settle();
        EXPECT_TRUE(popups.popupReplay->IsActive());
        EXPECT_TRUE(popups.popupMessage->IsActive());
        EXPECT_FALSE(Message()->IsAsking());
        // Empty means that the button was not pressed, no click was played and the message below
        // did not hear the key either.
        EXPECT_TRUE(log.empty());

        popups.popupReplay->SetActive(false);
        popups.popupMessage->SetActive(false);
        Settle();
    }
}

TEST_F(PopupControllerTest, AHiddenPopupStillTakesTheKeyAndLetsTouchesThroughToTheBoard)
{
    popups.Attach(popups.popupOutOfMove, "PopupOutOfMove", [] { return std::make_unique<TestOutOfMove>("PopupOutOfMove"); });
    popups.ShowPopupOutOfMove({}, {}, {}, Logs("no thanks"));
    Settle();
    log.clear();
    driver.Tap(CORNER);
    EXPECT_TRUE(log.empty()); // the dimmed backdrop holds touches while the offer is shown

    popups.SetVisiblePopupOutOfMove(false);
    EXPECT_FALSE(driver.IsShown("Popups/ModalBlocker"));
    driver.Tap(CORNER);
    EXPECT_EQ(log, (std::vector<std::string> { "board tap" }));

    // Hiding the popup differs from hiding its button: the key still presses the no-thanks button
    // here, whereas a button hidden by its own flag blocks the key.
    PressBack();
    EXPECT_EQ(log, (std::vector<std::string> { "board tap", "no thanks", "click" }));
    EXPECT_FALSE(popups.popupOutOfMove->IsActive());
}

TEST_F(PopupControllerTest, CloseVisiblePopupOutOfMoveClosesWithSoundAndNoCloseCallback)
{
    popups.Attach(popups.popupOutOfMove, "PopupOutOfMove", [] { return std::make_unique<TestOutOfMove>("PopupOutOfMove"); });
    popups.CloseVisiblePopupOutOfMove(); // nothing open: nothing to close
    popups.ShowPopupOutOfMove({}, {}, {}, Logs("no thanks"));
    Settle();
    log.clear();
    popups.CloseVisiblePopupOutOfMove();
    // The button is not pressed on this path, so the no-thanks action is absent and only the
    // closing sound is heard.
    EXPECT_EQ(log, (std::vector<std::string> { "click" }));
    EXPECT_FALSE(popups.popupOutOfMove->IsActive());
    EXPECT_EQ(Registered(), 0u);
}

TEST_F(PopupControllerTest, AnAbsentHolderMakesItsOperationDoNothing)
{
    int calls = 0;
    auto count = [&calls] { ++calls; };
    auto countInt = [&calls](int) { ++calls; };
    const ColorList colors { Color::White() };
    // These three holders work without an Attach call, so they have to be removed by hand; no
    // other popup is attached in this test.
    popups.popupMessage.reset();
    popups.popupIndicator.reset();
    popups.popupAdBg.reset();
    const std::vector<std::function<void()>> operations {
        [&] { popups.ShowPopupGameOver(3, colors, count, count, count, countInt, count); },
        [&] { popups.ShowPopupReplay(colors, countInt, [&](int, int) { ++calls; }, count); },
        [&] { popups.ShowPopupOutOfMove(countInt, count, count, count); },
        [&] { popups.SetVisiblePopupOutOfMove(false); },
        [&] { popups.CloseVisiblePopupOutOfMove(); },
        [&] { popups.ShowPopupPause(count, count, count); },
        [&] { popups.ShowPopupHighBlock(5, colors, countInt, count); },
        [&] { popups.ShowPopupAddNumber(5, colors, count); },
        [&] { popups.ShowPopupRemoveNumber(5, colors, count); },
        [&] { popups.ShowPopupDoubleBlock(true, 5, colors, count, countInt, count); },
        [&] { popups.ShowPopupNewSeason(60); },
        [&] { popups.ShowPopupTutorial(150.0f, colors, [](float t) { return t; }, stage.Root(), count); },
        [&] { popups.ShowPopupDailyBonus(count, count); },
        [&] { popups.ShowPopupDailyMission(count, count); },
        [&] { popups.ShowPopupGetReward(100, count); },
        [&] { popups.ShowPopupLeaderboard(count); },
        [&] { popups.ShowPopupLeaderboardBlock(colors, count); },
        [&] { popups.ShowPopupMailBox(count, count); },
        [&] { popups.ShowPopupProfile(colors, count, count); },
        [&] { popups.ShowPopupEditName(count); },
        [&] { popups.ShowPopupEditAvatar(count); },
        [&] { popups.ShowPopupSetting(count, count); },
        [&] { popups.ShowPopupLanguageSetting(); },
        [&] { popups.ShowPopupShare(9, colors, count); },
        [&] { popups.ShowPopupReview(count); },
        [&] { popups.ShowPopupCustomerService(4, count); },
        [&] { popups.ShowPopupStipulation(); },
        [&] { popups.ShowPopupStipulationEU(); },
        [&] { popups.ShowPopupAdBg(true); },
        [&] { popups.ShowPopupMessage("Hello", count); },
        [&] { popups.ShowPopupMessageForAsking("Sure?", [&](bool) { ++calls; }); },
        [&] { popups.ShowPopupExit(); },
        [&] { popups.ShowIndicator(true); },
    };
    for (const auto& operation : operations)
        operation();
    Settle();
    EXPECT_EQ(layers.Popups().ShownCount(), 0u);
    EXPECT_EQ(Registered(), 0u);
    // All the counted callbacks share one counter, so zero means that none ran: a missing popup
    // does not report itself as closed, and the question is not answered with a no.
    EXPECT_EQ(calls, 0);
}

TEST_F(PopupControllerTest, AHolderWhosePopupIsNotOfTheContractIsShownUnconfigured)
{
    struct Plain : PopupCommon {
        Plain()
            : PopupCommon("PopupReplay")
        {
        }
    };
    // Plain carries the expected name but does not derive from PopupReplayBase, so it is the type
    // that decides whether the popup is configured.
    popups.Attach(popups.popupReplay, "PopupReplay", [] { return std::make_unique<Plain>(); });
    int closes = 0;
    popups.ShowPopupReplay({}, {}, {}, [&closes] { ++closes; });
    ASSERT_TRUE(popups.popupReplay->IsActive());
    popups.popupReplay->Child()->Close();
    EXPECT_EQ(closes, 0);
}

TEST_F(PopupControllerTest, TwoMessagesWithoutACloseShareOneViewWithTheSecondTextAndAction)
{
    popups.ShowPopupMessage("First", Logs("first closed"));
    PopupMessage* view = Message();
    popups.ShowPopupMessage("Second", Logs("second closed"));
    EXPECT_EQ(Message(), view);
    EXPECT_EQ(Registered(), 1u);
    EXPECT_EQ(layers.Popups().ShownCount(), 1u);
    EXPECT_EQ(driver.TextOf(std::string(MESSAGE) + "TextMessage"), "Second");
    Settle();

    ASSERT_TRUE(driver.TapView(std::string(MESSAGE) + "ButtonOk/Button"));
    // One open sound for two Show calls, and no "first closed": the second call replaced the
    // action without closing the view.
    EXPECT_EQ(log, (std::vector<std::string> { "pop Popup-Open", "click", "second closed" }));
}

TEST_F(PopupControllerTest, AQuestionOverAPlainMessageAnswersAndThenRunsTheEarlierCloseAction)
{
    struct Case {
        const char* name;
        std::function<void(PopupControllerTest&)> answer;
        const char* heard;
    };
    const std::vector<Case> cases {
        { "yes", [](PopupControllerTest& t) { t.driver.TapView(std::string(MESSAGE) + "Buttons/ButtonYes"); }, "answer yes" },
        { "no", [](PopupControllerTest& t) { t.driver.TapView(std::string(MESSAGE) + "Buttons/ButtonNo"); }, "answer no" },
        { "back key", [](PopupControllerTest& t) { t.PressBack(); }, "answer no" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        popups.ShowPopupMessage("Saved.", Logs("message closed"));
        PopupMessage* view = Message();
        // Replaces the text, buttons and back action but leaves the close action of the plain
        // message in place, which is why "message closed" still ends each log.
        popups.ShowPopupMessageForAsking("Sure?", [this](bool yes) { log.push_back(yes ? "answer yes" : "answer no"); });
        EXPECT_EQ(Message(), view);
        EXPECT_TRUE(driver.IsShown(std::string(MESSAGE) + "Buttons/ButtonYes"));
        EXPECT_FALSE(driver.IsShown(std::string(MESSAGE) + "ButtonOk/Button"));
        Settle();
        log.clear();

        c.answer(*this);
        EXPECT_EQ(log, (std::vector<std::string> { c.heard, "click", "message closed" }));
        EXPECT_FALSE(popups.popupMessage->IsActive());
        Settle();
    }
}

TEST_F(PopupControllerTest, TheBackKeyOnAPlainMessageClosesItAndRunsItsAction)
{
    popups.ShowPopupMessageForAsking("Sure?", [this](bool) { log.push_back("answered"); });
    Settle();
    popups.ShowPopupMessage("Done.", Logs("message closed")); // the back button is bound to close again
    log.clear();
    PressBack();
    // No "answered": the earlier question is dropped without a reply once the plain message takes
    // over its view.
    EXPECT_EQ(log, (std::vector<std::string> { "click", "message closed" }));
}

TEST_F(PopupControllerTest, ACloseCallbackThatOpensAnotherPopupShowsItBeforeTheClosingOneGoes)
{
    AttachReplay();
    bool messageShownDuringCallback = false;
    popups.ShowPopupMessage("Game over", [&] {
        // Records whether the message is still active while its own callback runs; the close is
        // finished only after the callback returns.
        messageShownDuringCallback = popups.popupMessage->IsActive();
        ShowReplay();
    });
    Settle();
    PressBack();
    EXPECT_TRUE(messageShownDuringCallback);
    EXPECT_TRUE(popups.popupReplay->IsActive());
    EXPECT_FALSE(popups.popupMessage->IsActive());
    // The replay popup was registered above the closing message, and the message then left from
    // beneath it, so one entry remains.
    EXPECT_EQ(Registered(), 1u);
    EXPECT_EQ(layers.BackKeys().Top(), popups.popupReplay->Child());
    Settle();
    EXPECT_EQ(layers.Popups().ShownCount(), 1u);
    EXPECT_EQ(driver.Find("Popups/PopupMessage"), nullptr);
}

TEST_F(PopupControllerTest, ACloseCallbackThatShowsTheSameKindAgainLeavesNothingOpen)
{
    int reopenedCloses = 0;
    // The inner call comes while the closing message is still active, so it lands on that same
    // view instead of making a new one, and the close then goes on and takes it away.
    popups.ShowPopupMessage("First", [&] { popups.ShowPopupMessage("Again", [&reopenedCloses] { ++reopenedCloses; }); });
    Settle();
    PressBack();
    EXPECT_FALSE(popups.popupMessage->IsActive());
    EXPECT_EQ(Registered(), 0u);
    Settle();
    EXPECT_EQ(layers.Popups().ShownCount(), 0u);
    // The second callback was set on a view that was already closing, so it is not run.
    EXPECT_EQ(reopenedCloses, 0);
    PressBack();
    EXPECT_TRUE(ExitQuestionShown());
}

TEST_F(PopupControllerTest, AHolderShownAgainWhileItsOldViewFadesOutMakesAFreshView)
{
    popups.ShowPopupMessage("First", {});
    Settle();
    PopupMessage* old = Message();
    old->Close();
    EXPECT_FALSE(popups.popupMessage->IsActive());
    EXPECT_EQ(Registered(), 0u); // gone from the registry while it still fades out
    EXPECT_EQ(old->GetState(), PopupCommon::State::Closing);

    popups.ShowPopupMessage("Second", {});
    // The old view is still fading and so still exists; a different address therefore means a new
    // view.
    EXPECT_NE(Message(), old);
    EXPECT_EQ(Registered(), 1u);
    Settle();
    EXPECT_EQ(layers.Popups().ShownCount(), 1u);
    EXPECT_EQ(driver.TextOf(std::string(MESSAGE) + "TextMessage"), "Second");
}

TEST_F(PopupControllerTest, ShowingAnOpenPopupAgainKeepsItsPlaceForTheBackKey)
{
    AttachReplay();
    popups.ShowPopupMessage("Below", {});
    ShowReplay();
    popups.ShowPopupMessage("Below, again", {});
    Settle();
    // The message was shown last but was already open, so it keeps its place under the replay
    // popup.
    EXPECT_EQ(layers.BackKeys().Top(), popups.popupReplay->Child());
    PressBack();
    EXPECT_FALSE(popups.popupReplay->IsActive());
    EXPECT_TRUE(popups.popupMessage->IsActive());
}

TEST_F(PopupControllerTest, TheExitQuestionQuitsOnYesAndLeavesEverythingAsItWasOnNo)
{
    PressBack();
    ASSERT_TRUE(ExitQuestionShown());
    Settle();
    PressBack(); // back answers no
    Settle();
    EXPECT_EQ(layers.Popups().ShownCount(), 0u);
    EXPECT_EQ(Registered(), 0u);
    // Reaches the board only if the backdrop went away with the question.
    driver.Tap(CORNER);
    EXPECT_EQ(std::count(log.begin(), log.end(), "board tap"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "quit"), 0);

    PressBack();
    Settle();
    ASSERT_TRUE(driver.TapView(std::string(MESSAGE) + "Buttons/ButtonYes"));
    EXPECT_EQ(std::count(log.begin(), log.end(), "quit"), 1);
}

TEST_F(PopupControllerTest, TheExitQuestionWaitsWhileASceneFadesIn)
{
    // Uses the default fade, unlike the fixture, which shows its scene with none.
    layers.Scenes().Show(std::make_unique<BoardScene>(log));
    PressBack();
    EXPECT_FALSE(popups.popupMessage->IsActive());
    driver.Seconds(SceneManager::DEFAULT_FADE_SECONDS + 0.05);
    PressBack();
    EXPECT_TRUE(ExitQuestionShown());
}

TEST_F(PopupControllerTest, OneHideEndsAnyNumberOfIndicatorShows)
{
    popups.ShowIndicator(true);
    PopupCommon* indicator = popups.popupIndicator->Child();
    // Showing acts as a switch, not a counter: this second call keeps the same view, and the one
    // hide below ends both.
    popups.ShowIndicator(true);
    EXPECT_EQ(popups.popupIndicator->Child(), indicator);
    EXPECT_EQ(layers.Popups().ShownCount(), 1u);
    Settle();

    log.clear();
    // The indicator holds the tap and takes the key without acting on it, so neither the board nor
    // the exit question responds.
    driver.Tap(CORNER);
    PressBack();
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(ExitQuestionShown());
    View* spinner = static_cast<PopupIndicator*>(indicator)->Spinner();
    float turned = spinner->Rotation();
    driver.Seconds(0.5);
    EXPECT_NE(spinner->Rotation(), turned);

    popups.ShowIndicator(false);
    EXPECT_FALSE(popups.popupIndicator->IsActive());
    Settle();
    EXPECT_EQ(layers.Popups().ShownCount(), 0u);
    EXPECT_EQ(driver.Find("Popups/PopupIndicator"), nullptr);
}

TEST_F(PopupControllerTest, TheAdBackdropCoversTheGameAndHoldsTheBackKeyUntilHidden)
{
    popups.ShowPopupAdBg(true);
    Settle();
    EXPECT_TRUE(driver.IsShown("Popups/PopupAdBg/Backdrop"));
    PressBack();
    EXPECT_FALSE(ExitQuestionShown());
    popups.ShowPopupAdBg(false);
    Settle();
    PressBack();
    EXPECT_TRUE(ExitQuestionShown());
}

TEST_F(PopupControllerTest, AMessageWrapsToThePanelAndTheCardGrowsToHoldIt)
{
    struct Case {
        const char* text;
        int minLines;
    };
    const std::vector<Case> cases {
        { "Short", 1 },
        { "A message long enough to need three lines or more at the width of the message panel", 3 },
        { "First line\nSecond line\nThird line\nFourth line", 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The message is not closed between cases, so each text is laid out again in the view
        // already open and the card has to follow the new height.
        popups.ShowPopupMessage(c.text, {});
        auto* text = dynamic_cast<TextView*>(driver.Find(std::string(MESSAGE) + "TextMessage"));
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->Style().wrap);
        // Height of one line in the message's own style, so the four-line text must measure at
        // least four of these; 0.01 absorbs float rounding.
        float line = stage.Metrics().Measure("x", text->Style().size, text->Style().bold).y;
        EXPECT_GE(text->Size().y, c.minLines * line - 0.01f);
        EXPECT_LE(text->Size().x, PopupMessage::WIDTH);

        // Text and button inside the card, the text above the button.
        View* panel = driver.Find("Popups/PopupMessage/Panel");
        View* ok = driver.Find(std::string(MESSAGE) + "ButtonOk");
        // Positions are measured from the middle, so the card spans from minus to plus half its
        // height: 400 high means -200 to 200.
        float panelTop = panel->Size().y * 0.5f;
        EXPECT_LE(text->Position().y + text->Size().y * 0.5f, panelTop);
        EXPECT_GE(ok->Position().y - ok->Size().y * 0.5f, -panelTop);
        EXPECT_GT(text->Position().y - text->Size().y * 0.5f, ok->Position().y + ok->Size().y * 0.5f);
    }
}

TEST_F(PopupControllerTest, TheMessageButtonsFollowTheLanguage)
{
    popups.ShowPopupMessage("Hello", {});
    const std::string ok = std::string(MESSAGE) + "ButtonOk/Button/Label";
    EXPECT_EQ(driver.TextOf(ok), "OK");
    // The open message must change its labels at once, with no new Show call and no frame in
    // between.
    ASSERT_TRUE(localization.SetCurrentLanguage("Korean"));
    EXPECT_EQ(driver.TextOf(ok), "확인");
    EXPECT_EQ(driver.TextOf(std::string(MESSAGE) + "Buttons/ButtonYes/Label"), "Yes"); // no Korean term: English
}

TEST_F(PopupControllerTest, GoingAwayWithPopupsOpenLeavesTheLayerEmpty)
{
    AttachReplay();
    // A second controller on the same layers; the fixture's own one has nothing open, so the
    // counts below belong to this one.
    auto controller = std::make_unique<PopupController>(layers, localization);
    controller->ShowPopupMessage("Hello", {});
    controller->ShowIndicator(true);
    Settle();
    controller.reset();
    Settle();
    EXPECT_EQ(layers.Popups().ShownCount(), 0u);
    EXPECT_EQ(Registered(), 0u);
}

}
