// The coupon panel's send: what each answer shows, what it credits, and what it logs.

#include "online/CouponEntry.h"

#include "ads/ConfigManager.h"
#include "engine/HeadlessDriver.h"
#include "engine/Stage.h"
#include "engine/TextView.h"
#include "envelope/Base64.h"
#include "online/AccountSync.h"
#include "platform/Http.h"
#include "platform/Random.h"
#include "platform/Reachability.h"
#include "rewards/PopupGetReward.h"
#include "rewards/Wallet.h"
#include "ui/PopupController.h"
#include "ui/PopupLayer.h"
#include "ui/PopupMessage.h"
#include "ui/UiLayers.h"

#include "support/LocalPlayerRecord.h"
#include "support/ShippedLanguages.h"
#include "support/PopupPaths.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace chainly {
namespace {

    using test::REWARD_OK;

    // A returning player with 20 coins, the settings screen's popups and a recording HTTP client.
    struct CouponWorld : test::LocalPlayerRecord {
        // Members are built before this body runs, so the wallet and popups already exist here.
        // The balance of 20 is written after the wallet was constructed, and the checks that read
        // 20 back depend on the wallet seeing that later value.
        CouponWorld()
        {
            LoadReturningPlayer();
            clock.SetUnixSeconds(1767225600);
            // The expected request and log bodies contain this id; the "no account" case replaces
            // it with "-1" before sending.
            login.SetUserId("12");
            customPrefs.SetInt("CoinCount", 20);
            test::LoadShippedLanguages(localization);
            // The factory runs when the popup is opened, not here. It hands over this world's
            // wallet, so the coins paid land in the balance that the test reads.
            popups.Attach(popups.popupGetReward, PopupGetReward::NAME, [this] { return std::make_unique<PopupGetReward>(wallet, localization); });
        }
        // A destructor's body runs before the members are destroyed, so waiting requests are
        // dropped while the entry and popups their handlers refer to still exist.
        ~CouponWorld() { www.DropAll(); }

        // Runs slightly past the opening time, so a popup that has just opened is ready to be
        // tapped.
        void Settle() { driver.Seconds(PopupLayer::OPEN_SECONDS + 0.05); }
        std::string MessageShown() const
        {
            // An inactive popup, a child of another type and a missing text view all end in an
            // empty string, which is what the cases without a term compare against.
            auto* message = popups.popupMessage->IsActive() ? dynamic_cast<PopupMessage*>(popups.popupMessage->Child()) : nullptr;
            return message && message->textMessage ? message->textMessage->Text() : std::string();
        }
        // Returns the decoded bodies sent to one path, in sending order. A body that does not
        // decode becomes an empty string and still counts, so the size remains the number of
        // requests.
        std::vector<std::string> Sent(const std::string& path) const
        {
            std::vector<std::string> params;
            for (const auto& sent : http.sent) {
                if (sent.request.url == network.ServerUrl + path)
                    params.push_back(Base64::Decode(sent.Field("params")).value_or(""));
            }
            return params;
        }

        DesktopReachability reachability;
        RecordingHttp http;
        SeededRandom random { 3 };
        // Members are built in order and destroyed in reverse, so the three replacements are in
        // place before the stage, popups and entry exist and outlast them.
        ScopedSeam<Reachability> reachabilitySeam { reachability };
        ScopedSeam<Http> httpSeam { http };
        ScopedSeam<Random> randomSeam { random };
        Stage stage;
        HeadlessDriver driver { stage };
        Localization localization;
        UiLayers layers { stage };
        PopupController popups { layers, localization };
        Wallet wallet { data };
        ConfigManager config;
        AccountSync account { data, login, network, sync, config };
        // Declared last and so destroyed first, while the account, wallet and popups it was given
        // are still there.
        CouponEntry entry { account, wallet, popups, localization };
    };

    // Walks each case through the whole exchange: send, answer or fail, let the popups open, check
    // the payment, tap OK, then check the log. The checks before and after the tap differ because
    // the coins are credited before it and the log is sent after it.
    TEST(CouponEntry, EachAnswerShowsItsTermOrPaysOnceAndLogs)
    {
        // A reward of 0 is not the same as -1. With 0 the popup opens, pays nothing and is still
        // logged; with -1 no popup opens and nothing is logged.
        struct Case {
            const char* name;
            bool offline;
            const char* userId;
            std::optional<std::string> body; // none: the request fails
            const char* term;                 // the message's term, null for none
            bool cleared;
            int reward;        // coins the reward popup pays, -1 for no popup
            const char* logId; // the coupon id logged after the popup closed, null for no log
        };
        // The message's term is not simply the status: 10001 shows term 10002 and 10013 shows term
        // 10001. A failed or unreadable exchange also shows 10001, while being offline or without
        // an account shows 10002 and sends nothing.
        const Case cases[] = {
            { "coins as a number", false, "12", R"({"result":{"status":10000},"data":{"Coin":150,"couponId":7}})", nullptr, true, 150, "7" },
            { "coins as digits", false, "12", R"({"result":{"status":10000},"data":{"Coin":"150","couponId":"7"}})", nullptr, true, 150, "7" },
            { "coins of another kind", false, "12", R"({"result":{"status":10000},"data":{"Coin":"lots","couponId":[1]}})", nullptr, true, 0, "0" },
            { "no coins in the data", false, "12", R"({"result":{"status":10000},"data":{"couponId":"7"}})", nullptr, true, -1, nullptr },
            { "no data", false, "12", R"({"result":{"status":10000}})", nullptr, true, -1, nullptr },
            { "null data", false, "12", R"({"result":{"status":10000},"data":null})", nullptr, true, -1, nullptr },
            { "server failure", false, "12", R"({"result":{"status":10001}})", "10002", false, -1, nullptr },
            { "used", false, "12", R"({"result":{"status":10007}})", "10007", false, -1, nullptr },
            { "unknown", false, "12", R"({"result":{"status":10008}})", "10008", false, -1, nullptr },
            { "expired", false, "12", R"({"result":{"status":10009}})", "10009", false, -1, nullptr },
            { "used twice", false, "12", R"({"result":{"status":10010}})", "10010", false, -1, nullptr },
            { "refused data", false, "12", R"({"result":{"status":10013}})", "10001", false, -1, nullptr },
            // A refusal never pays, whatever else the answer carries.
            { "refusal with coins", false, "12", R"({"result":{"status":10007},"data":{"Coin":150}})", "10007", false, -1, nullptr },
            { "no answer", false, "12", std::nullopt, "10001", false, -1, nullptr },
            { "not an answer", false, "12", "<html>502</html>", "10001", false, -1, nullptr },
            { "offline", true, "12", R"({"result":{"status":10000},"data":{"Coin":150}})", "10002", false, -1, nullptr },
            { "no account", false, "-1", R"({"result":{"status":10000},"data":{"Coin":150}})", "10002", false, -1, nullptr },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // A new world per case starts the balance at 20 again and leaves no popup or request
            // from the case before.
            CouponWorld w;
            w.reachability.SetOffline(c.offline);
            w.login.SetUserId(c.userId);
            bool cleared = false;
            int coinActions = 0;
            // The first callback is expected with an accepted status, even when no coins come with
            // it. The second is expected once per logged reward, including one of 0 coins.
            w.entry.SendCoupon("SPRING25", [&] { cleared = true; }, [&] { ++coinActions; });
            // Reads as an implication: if a send is under way, the indicator must be showing. The
            // guarded cases may already have finished at this point.
            EXPECT_TRUE(w.popups.popupIndicator->IsActive() || !w.entry.IsSending());

            auto sent = w.Sent("/Coupon/sendCouponCode/");
            const bool guarded = c.offline || std::string(c.userId) == "-1";
            // Must be an assertion, because the next block reads the first element and the last
            // request. A failure here ends the test, so the remaining cases do not run.
            ASSERT_EQ(sent.size(), guarded ? 0u : 1u);
            if (!guarded) {
                // Compared as exact text, so the order of the keys and the user id being a string
                // are part of what is checked.
                EXPECT_EQ(sent[0], R"({"userId":"12","deviceId":")" + w.account.DeviceId() + R"(","couponCode":"SPRING25"})");
                if (c.body)
                    w.http.Answer(w.http.Last()->id, 200, *c.body);
                else
                    w.http.Fail(w.http.Last()->id);
                w.http.Pump();
            }
            w.Settle();

            EXPECT_FALSE(w.entry.IsSending());
            EXPECT_FALSE(w.popups.popupIndicator->IsActive());
            EXPECT_EQ(w.MessageShown(), c.term ? w.localization.Term(c.term) : std::string());
            EXPECT_EQ(cleared, c.cleared);
            EXPECT_EQ(w.popups.popupGetReward->IsActive(), c.reward >= 0);
            // The coins are in the wallet while the popup is still open: a reward of 150 gives
            // 170, and -1 is raised to 0 and leaves 20.
            EXPECT_EQ(w.wallet.Coins(), 20 + std::max(c.reward, 0));
            // This counter holds the gain without the starting balance, so the same reward reads
            // 150 here and 170 in the wallet.
            EXPECT_EQ(w.data.GetCoin(), std::max(c.reward, 0));
            EXPECT_TRUE(w.Sent("/User/setCouponCoinLog/").empty()) << "the log waits for the popup";

            if (c.reward >= 0) {
                ASSERT_TRUE(w.driver.TapView(REWARD_OK));
                w.Settle();
            }
            // Sent returns a copy of what was there when it was called, so the log has to be
            // looked up again after the tap.
            auto logs = w.Sent("/User/setCouponCoinLog/");
            if (c.logId) {
                ASSERT_EQ(logs.size(), 1u);
                // The id is logged as text whether it came as 7 or "7", and the array [1] becomes
                // "0". For 150 coins the line says before 20 and after 170.
                EXPECT_EQ(logs[0], std::string(R"({"userId":"12","couponId":")") + c.logId + R"(","before":20,"after":)"
                        + std::to_string(20 + c.reward) + "}");
            } else {
                EXPECT_TRUE(logs.empty());
            }
            // Closing the popup pays nothing more.
            EXPECT_EQ(w.wallet.Coins(), 20 + std::max(c.reward, 0));
            EXPECT_EQ(coinActions, c.logId ? 1 : 0);
        }
    }

    TEST(CouponEntry, OneSendAtATimeAndNoAnswerOutlivesTheEntry)
    {
        CouponWorld w;
        // A separate entry on the heap can be destroyed in the middle of a request, which the
        // world's own member cannot.
        auto entry = std::make_unique<CouponEntry>(w.account, w.wallet, w.popups, w.localization);
        bool cleared = false;
        entry->SendCoupon("A", [&] { cleared = true; }, nullptr);
        entry->SendCoupon("B", [&] { cleared = true; }, nullptr); // a second tap while the first is on its way
        EXPECT_EQ(w.Sent("/Coupon/sendCouponCode/").size(), 1u);
        EXPECT_TRUE(w.popups.popupIndicator->IsActive());

        // The settings screen closes before the answer: the indicator goes with it, the answer lands nowhere.
        entry.reset();
        EXPECT_FALSE(w.popups.popupIndicator->IsActive());
        // This answer would pay 150 coins if the entry were still there, so the unchanged balance
        // below shows that it was ignored.
        w.http.Answer(w.http.Last()->id, 200, R"({"result":{"status":10000},"data":{"Coin":150,"couponId":"7"}})");
        w.http.Pump();
        // Gives a wrongly opened reward popup time to appear before its absence is checked.
        w.Settle();
        EXPECT_FALSE(cleared);
        EXPECT_FALSE(w.popups.popupGetReward->IsActive());
        EXPECT_EQ(w.wallet.Coins(), 20);
    }

}
}
