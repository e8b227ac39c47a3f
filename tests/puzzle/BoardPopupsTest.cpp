/*
 * Puts BoardPopups between a real PopupController and callbacks that record what they are given,
 * so both ends of a request can be checked. A request goes to the popup attached to its holder,
 * and the board's closing callback runs when that popup closes, or at once if none is attached.
 * Messages go another way: a term is looked up in the localization and the text is read back from
 * the message popup.
 */
#include "puzzle/BoardPopups.h"

#include "engine/HeadlessDriver.h"
#include "engine/Stage.h"
#include "engine/TextView.h"
#include "ui/Localization.h"
#include "ui/PopupController.h"
#include "ui/PopupDoubleBlockBase.h"
#include "ui/PopupHighBlockBase.h"
#include "ui/PopupMessage.h"
#include "ui/UiLayers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace chainly {

namespace {

const char* const ENGLISH_COINS = R"({ "language": "English", "terms": { "Ui_NotEnoughCoin": "Not enough coins." } })";
const char* const KOREAN_COINS = R"({ "language": "Korean", "terms": { "Ui_NotEnoughCoin": "코인이 부족합니다." } })";

// The milestone popup as a higher layer writes it: it keeps what the board handed over.
class TestHighBlock : public PopupHighBlockBase {
public:
    TestHighBlock()
        : PopupHighBlockBase("PopupHighBlock")
    {
    }
    // Keeps the reward callback instead of running it, so the test decides when the reward is
    // given.
    void SetData(int power, const ColorList& color, std::function<void(int)> actionGetReward) override
    {
        shownPower = power;
        colors = color.size();
        getReward = std::move(actionGetReward);
    }
    int shownPower { 0 };
    std::size_t colors { 0 };
    std::function<void(int)> getReward;
};

struct BoardPopupsTest : ::testing::Test {
    BoardPopupsTest()
    {
        // Runs after all members are built, so the languages are added when the popups and the
        // board already refer to the localization.
        localization.AddLanguage(ENGLISH_COINS);
        localization.AddLanguage(KOREAN_COINS);
    }
    // Gives null when the holder has no child or one of another type, so tests assert on it before
    // use.
    TestHighBlock* HighBlock() const { return dynamic_cast<TestHighBlock*>(popups.popupHighBlock->Child()); }

    // The order matters: each member below takes references to ones above it, from the stage
    // through the layers and popups to the board.
    Stage stage;
    HeadlessDriver driver { stage };
    Localization localization;
    UiLayers layers { stage };
    PopupController popups { layers, localization };
    BoardPopups board { popups, localization };
    const ColorList colors { Color::White(), Color::Black(), Color::White() };
};

}

// Screens not in this build have no holder: the board gets its answer at once and never waits.
TEST_F(BoardPopupsTest, AnOfferWithoutItsPopupAnswersAtOnce)
{
    std::vector<std::string> calls;
    board.ShowPopupHighBlock(9, 0, colors, [&](int) { calls.push_back("reward"); }, [&] { calls.push_back("high closed"); });
    board.ShowPopupShare(11, colors, [&] { calls.push_back("share closed"); });
    board.ShowPopupDoubleBlock(true, 12, colors, [&] { calls.push_back("double"); }, [&](int) { calls.push_back("coins"); },
        [&] { calls.push_back("double closed"); });
    // The exact list also shows that no reward, doubling or coin callback ran: a missing popup
    // counts as closed, not as accepted.
    EXPECT_EQ(calls, (std::vector<std::string> { "high closed", "share closed", "double closed" }));
}

TEST_F(BoardPopupsTest, AnAttachedPopupGetsTheBoardsArgumentsAndClosesThroughItsOwnCallback)
{
    popups.Attach(popups.popupHighBlock, "PopupHighBlock", [] { return std::make_unique<TestHighBlock>(); });
    int closed = 0, rewarded = 0;
    board.ShowPopupHighBlock(10, 1, colors, [&](int n) { rewarded += n; }, [&] { ++closed; });
    ASSERT_NE(HighBlock(), nullptr);
    EXPECT_EQ(HighBlock()->shownPower, 10);
    EXPECT_EQ(HighBlock()->colors, colors.size());
    EXPECT_EQ(closed, 0) << "the board waits for the popup";

    // Rewarding and closing are separate steps: the first adds 30 and leaves the popup open, and
    // the second runs the board's closing callback once.
    HighBlock()->getReward(30);
    HighBlock()->Close();
    EXPECT_EQ(rewarded, 30);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(popups.popupHighBlock->IsActive());
}

TEST_F(BoardPopupsTest, MessagesShowTheirTermInTheCurrentLanguage)
{
    // Returns an empty text when no message popup is there, so the comparison fails instead of
    // reading through null.
    auto shown = [this] {
        auto* message = dynamic_cast<PopupMessage*>(popups.popupMessage->Child());
        return message ? message->textMessage->Text() : std::string();
    };
    board.ShowPopupMessage("Ui_NotEnoughCoin");
    EXPECT_EQ(shown(), "Not enough coins.");
    localization.SetCurrentLanguage("Korean");
    // Asking again after the switch must give the Korean text, so the term cannot stay fixed to
    // the language of the first call.
    board.ShowPopupMessage("Ui_NotEnoughCoin");
    EXPECT_EQ(shown(), "코인이 부족합니다.");
}

}
