// Coupons and the review against a real chainly-server process on 127.0.0.1, the coupons made with
// the server's own admin command.

#include "ads/ConfigManager.h"
#include "data/LmCipher.h"
#include "data/LumioSettings.h"
#include "engine/HeadlessDriver.h"
#include "engine/Stage.h"
#include "engine/TextView.h"
#include "online/AccountSync.h"
#include "online/CouponEntry.h"
#include "platform/Random.h"
#include "rewards/PopupGetReward.h"
#include "rewards/Wallet.h"
#include "ui/PopupController.h"
#include "ui/PopupLayer.h"
#include "ui/PopupMessage.h"
#include "ui/UiLayers.h"

#include "support/ServerPlayerRecord.h"
#include "support/ShippedLanguages.h"

#include <gtest/gtest.h>

#if defined(CHAINLY_SERVER_BIN) && __has_include("server/ServerProcess.h")
#include "server/ServerProcess.h"

#include "SqliteConnection.h"

namespace chainly {
namespace {

    // Wires the coupon entry, wallet, popups and account together on a headless stage and lets
    // them talk to the running server. Members are declared in the order they depend on each
    // other: the stage before its driver and layers, the account and popups before the entry that
    // uses them.
    class CouponEntryServerTest : public test::ServerPlayerRecord {
    protected:
        void SetUp() override
        {
            // The base's own preparation is hidden by this override, so it has to be called, and
            // before anything that builds on it.
            ServerPlayerRecord::SetUp();
            test::LoadShippedLanguages(localization);
            popups.Attach(popups.popupGetReward, PopupGetReward::NAME, [this] { return std::make_unique<PopupGetReward>(wallet, localization); });
        }
        // Runs the server's program as a command on the data directory that Db() reads too. The
        // arguments go between the program name and --data-dir; any exit code but 0 gives false.
        bool Admin(std::vector<std::string> args)
        {
            args.insert(args.begin(), CHAINLY_SERVER_BIN);
            args.insert(args.end(), { "--data-dir", dir.String() });
            return testing::RunProgram(args).exitCode == 0;
        }
        // Signs the device in as a guest and waits for every answer.
        bool SignInAs(const std::string& device)
        {
            // Set before the sign-in, which reads the device id from here; another id signs in as
            // another player.
            prefs.SetString(AccountSync::DEVICE_ID_KEY, device);
            bool returned = false;
            account.SignIn([&] { returned = true; });
            // Waiting for the callback alone is not enough: it also runs when a sign-in fails, and
            // requests may still be open. Hence the wait for an empty queue and the check for an
            // account.
            return test::WaitFor([&] { return returned && www.PendingCount() == 0; }, [this] { Frame(); }, 15000) && login.HasAccount();
        }
        // Sends the code as the coupon panel does; the message shown, empty for none. A reward popup is closed.
        std::string Send(const std::string& code)
        {
            entry.SendCoupon(code, nullptr, nullptr);
            EXPECT_TRUE(test::WaitFor([&] { return !entry.IsSending(); }, [this] { Frame(); }, 15000));
            // Lets a popup finish opening, with a small margin, before the test looks for it or
            // taps its button.
            driver.Seconds(PopupLayer::OPEN_SECONDS + 0.05);
            if (popups.popupGetReward->IsActive()) {
                EXPECT_TRUE(driver.TapView("Popups/PopupGetReward/Panel/ButtonOk"));
                driver.Seconds(PopupLayer::OPEN_SECONDS + 0.05);
            }
            EXPECT_TRUE(Settle());
            auto* message = popups.popupMessage->IsActive() ? dynamic_cast<PopupMessage*>(popups.popupMessage->Child()) : nullptr;
            if (!message)
                return {};
            // The text is copied before the message is closed.
            std::string text = message->textMessage->Text();
            message->Close();
            driver.Seconds(PopupLayer::OPEN_SECONDS + 0.05);
            return text;
        }
        // Opens the server's database file directly, so the checks see what was stored and not
        // what the server answered.
        std::unique_ptr<SqliteConnection> Db() { return SqliteConnection::Open(dir.String() + "/chainly.sqlite3"); }

        SeededRandom random { 17 };
        ScopedSeam<Random> randomSeam { random };
        Stage stage;
        HeadlessDriver driver { stage };
        Localization localization;
        UiLayers layers { stage };
        PopupController popups { layers, localization };
        Wallet wallet { data };
        ConfigManager config;
        AccountSync account { data, login, network, sync, config };
        CouponEntry entry { account, wallet, popups, localization };
    };

    TEST_F(CouponEntryServerTest, ACouponPaysOnceAndEveryRefusalShowsItsTerm)
    {
        // WELCOME has no limit on its uses, ONCE can be used a single time, and OLD lasted one day
        // from a start long past. Each leads to a different refusal later on.
        ASSERT_TRUE(Admin({ "coupon", "add", "--code", "WELCOME", "--coins", "300" }));
        ASSERT_TRUE(Admin({ "coupon", "add", "--code", "ONCE", "--coins", "50", "--uses", "1" }));
        ASSERT_TRUE(Admin({ "coupon", "add", "--code", "OLD", "--coins", "50", "--starts", "1000000000", "--days", "1" }));
        ASSERT_TRUE(SignInAs("device-one"));
        // Written after the sign-in, whose answer can replace the coins. The sums start here: 20 +
        // 300 = 320, then 320 + 50 = 370.
        customPrefs.SetInt("CoinCount", 20);

        struct Step {
            const char* device;
            const char* code;
            const char* term; // null: accepted
            int coins;        // held afterwards
        };
        // The first code is padded and in lower case and still pays, so case and outer spaces do
        // not count. A refusal leaves the coins as they were.
        const Step steps[] = {
            { "device-one", " welcome ", nullptr, 320 },
            { "device-one", "WELCOME", "10010", 320 },
            { "device-one", "ONCE", nullptr, 370 },
            { "device-one", "NO-SUCH-CODE", "10008", 370 },
            { "device-one", "OLD", "10009", 370 },
            // Another player: the single use is gone, the open coupon still pays.
            { "device-two", "ONCE", "10007", 0 },
            { "device-two", "WELCOME", nullptr, 300 },
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(std::string(s.device) + " " + s.code);
            // Signs in only when the player changes. The second device gets an account of its own
            // and starts at 0 coins, which its first, refused coupon shows.
            if (account.DeviceId() != s.device) {
                ASSERT_TRUE(SignInAs(s.device));
            }
            EXPECT_EQ(Send(s.code), s.term ? localization.Term(s.term) : std::string());
            EXPECT_EQ(wallet.Coins(), s.coins);
        }

        // Each reward is logged once, with the coins around it.
        auto db = Db();
        ASSERT_TRUE(db);
        // The log is cast to an integer to match the coupon's id. Ordering by log_id gives the
        // rewards in the order they were paid.
        auto logs = db->Run("SELECT c.code, l.coins_before, l.coins_after FROM coupon_coin_log l JOIN coupons c ON CAST(l.coupon_id AS INTEGER) = "
                            "c.coupon_id ORDER BY l.log_id");
        ASSERT_TRUE(logs.Ok());
        // Seven codes were sent and three accepted: refusals leave no entry.
        ASSERT_EQ(logs.rows.size(), 3u);
        const std::tuple<std::string, int, int> expected[] = { { "WELCOME", 20, 320 }, { "ONCE", 320, 370 }, { "WELCOME", 0, 300 } };
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(logs.rows[i].Text(0), std::get<0>(expected[i]));
            EXPECT_EQ(logs.rows[i].Int(1), std::get<1>(expected[i]));
            EXPECT_EQ(logs.rows[i].Int(2), std::get<2>(expected[i]));
        }
    }

    TEST_F(CouponEntryServerTest, TheReviewIsStoredEncipheredAndReadsBackAsWritten)
    {
        LumioSettings cipher;
        cipher.rijndaelKey = "0123456789abcdef0123456789abcdef";
        cipher.rijndaelIV = "fedcba9876543210";
        account.settings.cipher = &cipher;
        ASSERT_TRUE(SignInAs("device-review"));
        // Set after the sign-in, since its answer may bring a name of its own.
        data.SetUserName("Kim");
        const std::string review = "The 4096 block never comes \xF0\x9F\x98\x85\nplease \"fix\"";
        ASSERT_TRUE(account.SendReview(3, review));
        // The review's answer has to be in before the table is read, otherwise the row might not
        // be there yet.
        ASSERT_TRUE(Settle());

        auto db = Db();
        ASSERT_TRUE(db);
        auto rows = db->Run("SELECT user_id, user_name, star, review FROM reviews");
        ASSERT_TRUE(rows.Ok());
        ASSERT_EQ(rows.rows.size(), 1u);
        // The review is filed under the signed-in account: the column holds a number, while the
        // login keeps its id as text.
        EXPECT_EQ(std::to_string(rows.rows[0].Int(0)), login.userId());
        EXPECT_EQ(rows.rows[0].Text(1), "Kim");
        EXPECT_EQ(rows.rows[0].Int(2), 3);
        const std::string stored = rows.rows[0].Text(3);
        EXPECT_EQ(stored.find("4096"), std::string::npos) << "the text is never stored in clear";
        // The cipher is fixed by key and IV: the same text enciphers to what is stored, and no other text does.
        EXPECT_EQ(stored, LmCipher::EncryptAES(review, cipher));
        // One added space must change the result, so the equality above cannot come from a cipher
        // that ignores its input.
        EXPECT_NE(stored, LmCipher::EncryptAES(review + " ", cipher));
    }

}
}

#endif
