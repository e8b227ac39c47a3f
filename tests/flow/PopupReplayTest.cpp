/*
 * Drives the replay choice through PopupController on a headless stage, with a real record and
 * wallet behind it. Open() attaches a factory, shows the popup and records its three callbacks in
 * starts, freeCoins and closes. The tests then tap views by name and compare those records, and
 * the coin count, with what they expect.
 */
#include "flow/PopupReplay.h"

#include "engine/HeadlessDriver.h"
#include "engine/Stage.h"
#include "engine/TextView.h"
#include "flow/StartBlock.h"
#include "puzzle/BlockPalette.h"
#include "puzzle/BlockTile.h"
#include "puzzle/MemoryPuzzleRecord.h"
#include "rewards/Wallet.h"
#include "ui/Localization.h"
#include "ui/PopupController.h"
#include "ui/UiLayers.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace chainly {

namespace {

    // The choice on its own, opened through the controller as the game scene opens it.
    class PopupReplayTest : public ::testing::Test {
    protected:
        // The best power decides what the last button offers: with 30 it is 20, which costs 1100,
        // so 5000 coins are enough to pay for it.
        PopupReplayTest()
        {
            record.SetBestPowerRecord(30);
            record.SetCoinCount(5000);
        }
        PopupReplay& Open()
        {
            popups.Attach(popups.popupReplay, PopupReplay::NAME,
                [this] { return std::make_unique<PopupReplay>(record, wallet, localization, popups); });
            popups.ShowPopupReplay(BlockPalette::Default(), [this](int n) { freeCoins.push_back(n); },
                [this](int s, int t) { starts.emplace_back(s, t); }, [this] { ++closes; });
            // The tests tap views by name, so the popup gets half a second of frames to come up
            // before it is used.
            driver.Seconds(0.5);
            auto* popup = dynamic_cast<PopupReplay*>(popups.popupReplay->Child());
            EXPECT_NE(popup, nullptr);
            return *popup;
        }

        // Construction follows this order: wallet needs record, driver and layers need stage, and
        // popups needs layers and localization.
        MemoryPuzzleRecord record;
        Wallet wallet { record };
        Localization localization;
        Stage stage;
        HeadlessDriver driver { stage };
        UiLayers layers { stage };
        PopupController popups { layers, localization };
        std::vector<std::pair<int, int>> starts;
        std::vector<int> freeCoins;
        int closes { 0 };
    };

}

TEST_F(PopupReplayTest, TheBackKeyClosesItWithoutAStart)
{
    Open();
    // A selection alone must cost nothing: this button is priced at 1100, yet the record still
    // holds 5000 after the back key.
    ASSERT_TRUE(driver.TapView("StartBlock5"));
    driver.Back();
    driver.Seconds(0.5);
    EXPECT_EQ(layers.Popups().ShownCount(), 0u);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(starts.empty());
    EXPECT_EQ(record.CoinCount(), 5000);
}

TEST_F(PopupReplayTest, OnlyTheTappedButtonStaysSelectedAndThePreviewFollowsIt)
{
    PopupReplay& popup = Open();
    ASSERT_TRUE(driver.TapView("StartBlock2"));
    ASSERT_TRUE(driver.TapView("StartBlock5"));
    std::vector<bool> selected;
    for (StartBlock* button : popup.listStartBlocks)
        selected.push_back(button->isSelect);
    EXPECT_EQ(selected, (std::vector<bool> { false, false, false, false, false, true }));
    EXPECT_EQ(popup.textNumber->Text(), "1M"); // 2^20
    EXPECT_EQ(popup.imageBlockBg->GetColor(), BlockPalette::ColorOf(BlockPalette::Default(), 20));
    EXPECT_TRUE(popup.listStartBlocks[5]->objcSpecial->IsVisible());

    ASSERT_TRUE(driver.TapView("ButtonGetStart"));
    driver.Seconds(0.5);
    // The pair is the chosen power and the next start power that goes with it, 20 and 7 for the
    // last button.
    EXPECT_EQ(starts, (std::vector<std::pair<int, int>> { { 20, 7 } }));
    EXPECT_EQ(record.CoinCount(), 3900);
    // The spending is counted apart from the balance: 5000 - 1100 leaves 3900, and 1100 is added
    // to the coins used.
    EXPECT_EQ(record.UseCoin(), 1100);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(freeCoins.empty());
}

}
