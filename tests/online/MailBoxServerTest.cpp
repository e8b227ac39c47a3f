// The mailbox against a real chainly-server process on 127.0.0.1: the operator sends the mails with
// the server's own commands, the player claims them on the screen.

#include "ads/ConfigManager.h"
#include "engine/Button.h"
#include "engine/HeadlessDriver.h"
#include "engine/Stage.h"
#include "engine/TextView.h"
#include "online/AccountSync.h"
#include "online/ListMailBox.h"
#include "online/PopupMailBox.h"
#include "platform/Random.h"
#include "rewards/PopupGetReward.h"
#include "rewards/Wallet.h"
#include "support/ServerPlayerRecord.h"
#include "support/ShippedLanguages.h"
#include "support/PopupPaths.h"
#include "ui/CustomListAdapter.h"
#include "ui/Localization.h"
#include "ui/PopupController.h"
#include "ui/PopupLayer.h"
#include "ui/UiLayers.h"

#include <gtest/gtest.h>

#if defined(CHAINLY_SERVER_BIN) && __has_include("server/ServerProcess.h")
#include "server/ServerProcess.h"

#include <chrono>
#include <cstdio>

namespace chainly {
namespace {

    using test::MAILBOX_EMPTY;
    using test::REWARD_COUNT;

    // Joins the signed-in record of the base fixture to a headless stage with the mailbox and
    // reward popups. Mails enter through the server program's command line and leave through taps
    // on the popup, and both sides meet in the server's data directory. Waiting has to go through
    // Until, since the transport and the stage both need turns for a claim to finish.
    class MailBoxServerTest : public test::ServerPlayerRecord {
    protected:
        void SetUp() override
        {
            test::ServerPlayerRecord::SetUp();
            // A fatal failure inside the base SetUp returns from that function alone, so without
            // this check the sign-in below would run on a half-built fixture.
            if (HasFatalFailure())
                return;
            test::LoadShippedLanguages(localization);
            popups.Attach(popups.popupGetReward, PopupGetReward::NAME, [this] { return std::make_unique<PopupGetReward>(wallet, localization); });
            // The popup gets the fixture's own data and network, so a claim made on the screen
            // shows up in the coin count the tests read.
            popups.Attach(popups.popupMailBox, PopupMailBox::NAME,
                [this] { return std::make_unique<PopupMailBox>(data, network, sync, localization, popups); });
            ASSERT_TRUE(SignIn());
            ASSERT_TRUE(login.HasAccount());
        }
        bool SignIn()
        {
            bool returned = false;
            account.SignIn([&] { returned = true; });
            // The callback alone is not enough: requests may still be waiting when it runs, and
            // the tests go on to read what they bring.
            return Until([&] { return returned && www.PendingCount() == 0; });
        }
        // Frames of the game and of the transport until `done` (bounded).
        template <class Condition>
        bool Until(Condition done)
        {
            // Each turn runs one round of the transport and one frame of the stage, so answers
            // arrive and popups move on together. The result is false when the condition is not
            // met within the limit.
            return test::WaitFor(done, [this] {
                Frame();
                driver.Frames(1);
            }, 15000);
        }
        // The operator's command on the server's data; the id of the mail it added.
        std::int64_t SendMail(std::vector<std::string> args)
        {
            // The caller gives just the subcommand and its options. For "add-common" the full line
            // is the server program, "mail", "add-common", the options, then the data directory.
            args.insert(args.begin(), { CHAINLY_SERVER_BIN, "mail" });
            args.insert(args.end(), { "--data-dir", dir.String() });
            testing::RunResult r = testing::RunProgram(args);
            EXPECT_EQ(r.exitCode, 0) << r.out;
            // Stays -1 when the output does not have the expected form, which the caller's check
            // for an id above 0 turns into a failure.
            long long id = -1;
            std::sscanf(r.out.c_str(), "mail %lld added", &id);
            return id;
        }
        static std::string DaysAgo(int days)
        {
            // Uses the system clock rather than the game's, because the time is read by a separate
            // server process. Two days ago is the current second minus 172800.
            const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
            return std::to_string(now.count() - days * 86400);
        }
        PopupMailBox* Popup() const { return dynamic_cast<PopupMailBox*>(popups.popupMailBox->Child()); }
        bool OpenAndLoad()
        {
            popups.ShowPopupMailBox(nullptr, nullptr);
            // Popup() is tested first because it is null until the popup's child exists. Loading
            // has ended when the loading text is hidden and no request is waiting.
            const bool loaded = Until([this] { return Popup() && !Popup()->textLoading->IsVisible() && www.PendingCount() == 0; });
            // Past the opening animation, which holds touches.
            driver.Seconds(0.5);
            return loaded;
        }
        // Needs an open mailbox, since Popup() is used without a check. The pointers are for the
        // list as it stands, so the tests call this again after a claim instead of keeping them.
        std::vector<ListMailBox*> Rows() const
        {
            std::vector<ListMailBox*> rows;
            for (View* view : Popup()->listMailBoxAdapter->GetVisibleList())
                rows.push_back(dynamic_cast<ListMailBox*>(view));
            return rows;
        }
        // Claims the first row and takes the reward popup's coins, if any.
        bool ClaimFirst()
        {
            // at(0) throws on an empty list, so a missing mail fails the test here instead of
            // reading past the end.
            driver.Tap(Rows().at(0)->buttonGetReward->CanvasCenter());
            // Waits for the network and for the popup's own claiming state, as either may finish
            // first.
            if (!Until([this] { return www.PendingCount() == 0 && !Popup()->IsClaiming(); }))
                return false;
            driver.Seconds(0.5);
            // A mail without coins opens no reward popup, so OK is tapped only when the count is
            // on the screen.
            if (driver.IsShown(REWARD_COUNT)) {
                driver.TapView("Popups/PopupGetReward/Panel/ButtonOk");
                driver.Seconds(0.5);
            }
            return true;
        }
        void CloseMailBox()
        {
            driver.Back();
            driver.Seconds(0.5);
        }

        SeededRandom random { 11 };
        ScopedSeam<Random> randomSeam { random };
        ConfigManager config;
        AccountSync account { data, login, network, sync, config };
        Wallet wallet { data };
        Localization localization;
        Stage stage;
        HeadlessDriver driver { stage };
        UiLayers layers { stage };
        PopupController popups { layers, localization };
    };

    TEST_F(MailBoxServerTest, APersonalMailIsListedAndPaysOnceAndAnExpiredOneIsGone)
    {
        const std::string user = login.userId();
        const std::int64_t mailId = SendMail({ "add-user", "--user", user, "--title", "Welcome back", "--coins", "300", "--days", "3" });
        // Starts two days ago and lasts one day, so it ran out a day ago and must appear neither
        // in the count nor in the list.
        SendMail({ "add-user", "--user", user, "--title", "Too late", "--coins", "5", "--days", "1", "--starts", DaysAgo(2) });
        ASSERT_GT(mailId, 0);
        // The notice hears of it with the next sign-in.
        ASSERT_TRUE(SignIn());
        EXPECT_EQ(data.mailCount(), 1);
        // Read after the second sign-in, so the later checks measure the claim alone.
        const int coins = data.CoinCount();

        ASSERT_TRUE(OpenAndLoad());
        ASSERT_EQ(Rows().size(), 1u);
        EXPECT_EQ(Rows()[0]->textTitle->Text(), "Welcome back");
        EXPECT_EQ(Rows()[0]->textReward->Text(), "300");
        // Three days from the command, give or take the second it took.
        const std::string timer = Rows()[0]->textTimer->Text();
        const std::string left = localization.Term("RemainTime") + ": ";
        // Searching from position 0 for a match at 0 is a prefix test. It accepts 2D 23:59:50 to
        // 23:59:59, so up to ten seconds may pass between the command and the reading.
        EXPECT_TRUE(timer == left + "3D 00:00:00" || timer.rfind(left + "2D 23:59:5", 0) == 0) << timer;

        ASSERT_TRUE(ClaimFirst());
        EXPECT_EQ(data.CoinCount(), coins + 300);
        EXPECT_TRUE(driver.IsShown(MAILBOX_EMPTY));
        EXPECT_EQ(data.mailCount(), 0);

        // The same mail claimed once more pays nothing.
        bool claimed = true;
        // Goes straight to the network because the popup no longer lists the mail. The flag starts
        // as true, so a handler that does not run fails the check as surely as a second payment
        // would.
        network.GetUserMailBox(sync.Account(), static_cast<int>(mailId), [&](bool ok, std::optional<ServerAnswer::Json>) { claimed = ok; });
        ASSERT_TRUE(Until([this] { return www.PendingCount() == 0; }));
        EXPECT_FALSE(claimed);
        EXPECT_EQ(data.CoinCount(), coins + 300);

        CloseMailBox();
        // Opening again loads the list again, so the mail has to be gone there too and not just
        // removed from the earlier screen.
        ASSERT_TRUE(OpenAndLoad());
        EXPECT_TRUE(Rows().empty());
        EXPECT_TRUE(driver.IsShown(MAILBOX_EMPTY));
    }

    TEST_F(MailBoxServerTest, ACommonMailIsClaimedOnceByThisPlayer)
    {
        SendMail({ "add-common", "--title", "For everyone", "--coins", "50", "--unlimited" });
        const int coins = data.CoinCount();
        ASSERT_TRUE(OpenAndLoad());
        ASSERT_EQ(Rows().size(), 1u);
        // A mail sent with --unlimited shows a word where the other test's mail shows its
        // countdown.
        EXPECT_EQ(Rows()[0]->textTimer->Text(), localization.Term("RemainTime") + ": " + localization.Term("Unlimited"));
        ASSERT_TRUE(ClaimFirst());
        EXPECT_EQ(data.CoinCount(), coins + 50);
        CloseMailBox();

        ASSERT_TRUE(OpenAndLoad());
        // The mail is addressed to everyone, so its absence here has to come from this player's
        // claim.
        EXPECT_TRUE(Rows().empty());
        EXPECT_EQ(data.CoinCount(), coins + 50);
    }

}
}

#endif
