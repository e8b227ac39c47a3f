/*
 * Checks how a stage orders the work of a frame and how queued touches, keys, text and focus
 * changes reach views. Input is only queued at first and takes effect when a frame runs, either
 * directly or through the headless driver. The text tests share a fixture with one input field and
 * record what the field and the stage report: changed text, finished edits, the keyboard request
 * and the back key. Toggles and the driver's own reading functions are covered at the end.
 */
#include "engine/HeadlessDriver.h"
#include "engine/ImageView.h"
#include "engine/InputField.h"
#include "engine/Stage.h"
#include "engine/TextView.h"
#include "engine/Toggle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace chainly {

TEST(Stage, AFrameRunsInputHooksClockAndTweensInOrder)
{
    Stage stage;
    std::vector<std::string> log;
    auto* tile = stage.Root().Add<ImageView>("Tile");
    tile->onPointerDown = [&](const TouchEvent&) { log.push_back("input"); };
    // The hooks are registered in the reverse of their running order, so the log can match only if
    // the phase decides.
    stage.AddFrameHook(FramePhase::BeforeDraw, [&] { log.push_back("before draw"); });
    stage.AddFrameHook(FramePhase::AfterClock, [&] { log.push_back("after clock"); });
    stage.AddFrameHook(FramePhase::AfterInput, [&] { log.push_back("after input"); });
    stage.Clock().CallLater(0.0, [&] { log.push_back("delayed call"); });
    // A duration far below one frame finishes in a single step, so the tween logs once.
    stage.Tweens().Value(0, 1, 0.001f, [&](float) { log.push_back("tween"); });
    stage.QueuePointerDown({ 360, 640 });
    stage.Frame(1.0 / 60.0);
    EXPECT_EQ(log, (std::vector<std::string> { "input", "after input", "delayed call", "tween", "after clock", "before draw" }));
}

TEST(Stage, HooksRunEveryFrameUntilCancelledAndNewOnesWaitAFrame)
{
    Stage stage;
    int a = 0, b = 0;
    CallHandle hookB;
    CallHandle hookA = stage.AddFrameHook(FramePhase::AfterClock, [&] {
        ++a;
        // The guard adds the second hook once. Frame 1 gives a=1, b=0, frame 2 gives a=2, b=1, and
        // after the cancel frame 3 gives a=2, b=2.
        if (a == 1)
            hookB = stage.AddFrameHook(FramePhase::AfterClock, [&] { ++b; });
    });
    stage.Frame(0.01);
    EXPECT_EQ(b, 0);
    stage.Frame(0.01);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    hookA.Cancel();
    stage.Frame(0.01);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);
    EXPECT_TRUE(hookB.IsPending());
}

TEST(Stage, InputWaitsForTheNextFrame)
{
    Stage stage;
    bool down = false, back = false;
    auto* tile = stage.Root().Add<ImageView>("Tile");
    tile->onPointerDown = [&](const TouchEvent&) { down = true; };
    stage.onBackKey = [&] { back = true; };
    stage.QueuePointerDown({ 360, 640 });
    stage.QueueKey(Key::Back);
    EXPECT_FALSE(down);
    EXPECT_FALSE(back);
    // A frame of zero length still delivers the queued input.
    stage.Frame(0.0);
    EXPECT_TRUE(down);
    EXPECT_TRUE(back);
}

TEST(Stage, FocusChangesAreReportedInOrder)
{
    Stage stage;
    std::vector<bool> seen;
    ScopedConnection heard = stage.applicationFocusChanged.Connect([&](bool focused) { seen.push_back(focused); });
    stage.QueueFocus(false);
    stage.QueueFocus(true);
    stage.Frame(0.0);
    // Both changes were queued before the same frame. They must arrive one by one rather than be
    // merged into the final state.
    EXPECT_EQ(seen, (std::vector<bool> { false, true }));
}

struct TextEntry : ::testing::Test {
    Stage stage;
    HeadlessDriver driver { stage };
    InputField* field { nullptr };
    std::vector<std::string> changes, ends;
    std::vector<bool> keyboard;
    bool back { false };

    void SetUp() override
    {
        field = stage.Root().Add<InputField>("InputNickname");
        // Placed off the centre so that another view at the opposite offset can be tapped without
        // hitting the field.
        field->SetPosition({ 0, 300 });
        field->onValueChanged = [this](const std::string& t) { changes.push_back(t); };
        field->onEndEdit = [this](const std::string& t) { ends.push_back(t); };
        stage.onTextInputActive = [this](bool on) { keyboard.push_back(on); };
        stage.onBackKey = [this] { back = true; };
    }
};

TEST_F(TextEntry, TypingGoesToTheTappedFieldOnly)
{
    driver.Type("lost");
    // No field has the focus yet, so the text is dropped and not kept for the field tapped next.
    EXPECT_EQ(field->Text(), "");
    driver.TapView("InputNickname");
    EXPECT_TRUE(field->IsFocused());
    driver.Type("Hé");
    driver.Type("llo");
    EXPECT_EQ(field->Text(), "Héllo");
    // A change is reported once per piece of typed text, with the full new content, not once per
    // character.
    EXPECT_EQ(changes, (std::vector<std::string> { "Hé", "Héllo" }));
    driver.KeyPress(Key::Enter);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ends, std::vector<std::string> { "Héllo" });
    EXPECT_EQ(keyboard, (std::vector<bool> { true, false }));
}

TEST_F(TextEntry, BackspaceRemovesWholeCodePoints)
{
    driver.TapView("InputNickname");
    // The three characters take one, two and three bytes in UTF-8, so removing single bytes would
    // leave broken text.
    driver.Type("aé€");
    driver.KeyPress(Key::Backspace);
    EXPECT_EQ(field->Text(), "aé");
    driver.KeyPress(Key::Backspace);
    driver.KeyPress(Key::Backspace);
    // The text is already empty by this press, which must do nothing.
    driver.KeyPress(Key::Backspace);
    EXPECT_EQ(field->Text(), "");
}

TEST_F(TextEntry, LimitAndContentTypeFilterWhatIsTyped)
{
    struct Case {
        ContentType type;
        int limit;
        const char* typed;
        const char* kept;
    };
    // A limit of 0 means no limit. Limits count characters, not bytes, so three Japanese
    // characters of three bytes each fit a limit of 3. Rejected characters do not use up the
    // limit: "1a2b3c4d5" still yields four digits. Control characters such as tab are dropped even
    // from standard text.
    const Case cases[] = {
        { ContentType::Standard, 5, "abcdefgh", "abcde" },
        { ContentType::Standard, 3, "日本語テキスト", "日本語" },
        { ContentType::Alphanumeric, 0, "AB-12 x_y!", "AB12xy" },
        { ContentType::IntegerNumber, 4, "1a2b3c4d5", "1234" },
        { ContentType::Standard, 0, "tab\there\x7f", "tabhere" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Empties the field, so the text kept from the previous case cannot use up this one's
        // limit.
        field->SetText("");
        field->SetContentType(c.type);
        field->SetCharacterLimit(c.limit);
        field->Focus();
        driver.Type(c.typed);
        EXPECT_EQ(field->Text(), c.kept);
        field->SetText(c.typed);
        EXPECT_EQ(field->Text(), c.kept) << "SetText filters the same way";
    }
}

TEST_F(TextEntry, TapElsewhereOrBackEndsTheEditBeforeTheBackKeyCounts)
{
    auto* elsewhere = stage.Root().Add<ImageView>("Elsewhere");
    elsewhere->SetPosition({ 0, -300 });
    driver.TapView("InputNickname");
    driver.Type("x");
    driver.TapView("Elsewhere");
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ends, std::vector<std::string> { "x" });

    driver.TapView("InputNickname");
    driver.Back();
    EXPECT_FALSE(field->IsFocused());
    // The field takes the first back press to end its edit, so the stage's handler sees the key
    // only when no edit is open.
    EXPECT_FALSE(back) << "the first back only closes the keyboard";
    driver.Back();
    EXPECT_TRUE(back);
}

TEST_F(TextEntry, AHiddenFieldLosesTheTyping)
{
    driver.TapView("InputNickname");
    // The field still had the focus when it was hidden, so being hidden alone must be enough to
    // refuse the text.
    field->SetVisible(false);
    driver.Type("x");
    EXPECT_EQ(field->Text(), "");
}

TEST(Toggle, ClickFlipsAndReportsOnlyRealChanges)
{
    Stage stage;
    HeadlessDriver driver(stage);
    auto* toggle = stage.Root().Add<Toggle>("ToggleSound");
    std::vector<bool> reported;
    toggle->onValueChanged = [&](bool on) { reported.push_back(on); };
    driver.TapView("ToggleSound");
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(toggle->Checkmark()->IsVisible());
    // The silent setter turns the toggle off unreported. The next call finds it off already, so
    // there is no change to report, and the last tap meets a disabled toggle. The single report is
    // the first tap's.
    toggle->SetIsOnWithoutNotify(false);
    toggle->SetIsOn(false);
    toggle->SetInteractable(false);
    driver.TapView("ToggleSound");
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_EQ(reported, std::vector<bool> { true });
}

TEST(HeadlessDriver, SecondsRoundToWholeFramesAndReadsViews)
{
    Stage stage;
    HeadlessDriver driver(stage);
    driver.Seconds(1.0);
    EXPECT_EQ(stage.Clock().FrameCount(), 60u);
    // At 60 frames a second, 0.01 s is 0.6 of a frame and rounds up to one.
    driver.Seconds(0.01);
    EXPECT_EQ(stage.Clock().FrameCount(), 61u);

    auto* panel = stage.Root().Add<View>("Panel");
    auto* label = panel->Add<TextView>("TextScore", "1,024");
    label->SetColor(Color::Hex(0xff8800));
    EXPECT_EQ(driver.TextOf("TextScore"), "1,024");
    EXPECT_EQ(driver.TextOf("Panel/TextScore"), "1,024");
    // A view that exists but holds no text gives an empty result rather than the text of its
    // child.
    EXPECT_EQ(driver.TextOf("Panel"), std::nullopt);
    EXPECT_EQ(driver.ColorOf("TextScore"), Color::Hex(0xff8800));
    EXPECT_TRUE(driver.IsShown("TextScore"));
    // The label's own visibility is not touched. It counts as not shown, and cannot be tapped,
    // because its parent is hidden.
    panel->SetVisible(false);
    EXPECT_FALSE(driver.IsShown("TextScore"));
    EXPECT_FALSE(driver.TapView("TextScore"));
    EXPECT_FALSE(driver.IsShown("Nothing"));
}

}
