/*
 * Drives the mailbox popup without a window or a server: a headless driver advances time and taps,
 * while a recording HTTP double keeps requests until the test answers them by hand. Opening the
 * popup sends the load request, the answer fills the rows, and a tap on a row sends a claim whose
 * answer decides whether coins are paid and the mail goes. Tests read the outcome from three
 * places: the views, the sent requests and the stored record. The looping tests close the popup at
 * the end of each case, because the next case opens it afresh on the same fixture.
 */
#include "online/ListMailBox.h"
#include "online/PopupMailBox.h"

#include "engine/Button.h"
#include "engine/HeadlessDriver.h"
#include "engine/Stage.h"
#include "engine/TextView.h"
#include "envelope/Base64.h"
#include "platform/Http.h"
#include "platform/Reachability.h"
#include "rewards/PopupGetReward.h"
#include "rewards/Wallet.h"
#include "support/LocalPlayerRecord.h"
#include "support/ShippedLanguages.h"
#include "support/PopupPaths.h"
#include "ui/CustomListAdapter.h"
#include "ui/Localization.h"
#include "ui/PopupController.h"
#include "ui/PopupLayer.h"
#include "ui/UiLayers.h"

#include <gtest/gtest.h>

namespace chainly {

namespace {

    using test::MAILBOX_EMPTY;
    constexpr const char* LOADING = "Popups/PopupMailBox/Panel/TextLoading";
    constexpr const char* INDICATOR = "Popups/PopupIndicator";
    using test::REWARD_COUNT;

    std::string Mail(int id, const std::string& type, const std::string& itemType, int coins, const std::string& title, bool unlimited,
        std::int64_t time)
    {
        return R"({"mailId":")" + std::to_string(id) + R"(","type":")" + type + R"(","itemType":")" + itemType + R"(","rewardCount":")"
            + std::to_string(coins) + R"(","title":")" + title + R"(","unlimited":")" + (unlimited ? "1" : "0") + R"(","time":")"
            + std::to_string(time) + R"("})";
    }
    // The comma is added only once the list holds something, so no mails give [] and two give
    // [a,b].
    std::string MailList(const std::vector<std::string>& mails)
    {
        std::string list;
        for (const std::string& mail : mails)
            list += (list.empty() ? "" : ",") + mail;
        return R"({"result":{"status":10000},"listMailBox":[)" + list + "]}";
    }

    // The mailbox and the reward popup over a stored record, answered by hand.
    class PopupMailBoxTest : public ::testing::Test {
    protected:
        PopupMailBoxTest()
        {
            record.LoadReturningPlayer();
            // This id comes back in the params the tests compare, as "userId":"12".
            record.login.SetUserId("12");
            test::LoadShippedLanguages(localization);
            popups.Attach(popups.popupGetReward, PopupGetReward::NAME, [this] { return std::make_unique<PopupGetReward>(wallet, localization); });
            popups.Attach(popups.popupMailBox, PopupMailBox::NAME, [this] {
                return std::make_unique<PopupMailBox>(record.data, record.network, record.sync, localization, popups);
            });
        }
        // The body runs before any member is destroyed. The record is declared first and so goes
        // last, after the HTTP double and its seam, which is why its www is emptied here while
        // they still exist.
        ~PopupMailBoxTest() override { record.www.DropAll(); }

        // Leaves the load request sent but unanswered, so a test can look at the loading state
        // before calling Answer.
        void Open()
        {
            popups.ShowPopupMailBox([this] { ++rewardsShown; }, nullptr);
            driver.Seconds(0.5);
        }
        // The mailbox's calls only: the record's own reports (coins) go out beside them.
        std::vector<const RecordingHttp::Sent*> MailCalls() const
        {
            // These point into http.sent, so they are good only until it is cleared.
            std::vector<const RecordingHttp::Sent*> calls;
            for (const auto& sent : http.sent)
                if (sent.request.url.find("MailBox/") != std::string::npos)
                    calls.push_back(&sent);
            return calls;
        }
        // Cuts by the length of the server address and does not compare it, so it suits only
        // requests sent to that server.
        std::string PathOf(const RecordingHttp::Sent& sent) const { return sent.request.url.substr(record.network.ServerUrl.size()); }
        // A field that does not decode becomes an empty string, which then fails the comparison in
        // the test instead of throwing.
        static std::string ParamsOf(const RecordingHttp::Sent& sent) { return Base64::Decode(sent.Field("params")).value_or(""); }
        // Answers the latest mailbox call.
        void Answer(const std::string& body, long status = 200)
        {
            // Guards back() below, which needs at least one call. A failed ASSERT leaves only this
            // helper, so the test that called it still runs on.
            ASSERT_FALSE(MailCalls().empty());
            http.Answer(MailCalls().back()->id, status, body);
            http.Pump();
            driver.Frames(2);
        }
        void OpenWith(const std::vector<std::string>& mails)
        {
            Open();
            Answer(MailList(mails));
        }
        // Null when the child is not a mailbox. Rows uses the result unchecked, so call it only
        // once the popup has been opened.
        PopupMailBox* Popup() const { return dynamic_cast<PopupMailBox*>(popups.popupMailBox->Child()); }
        // Reads the adapter's visible list anew on each call. The tests do the same after every
        // change instead of keeping row pointers, because rows are bound again when a mail goes.
        std::vector<ListMailBox*> Rows() const
        {
            std::vector<ListMailBox*> rows;
            for (View* view : Popup()->listMailBoxAdapter->GetVisibleList())
                rows.push_back(dynamic_cast<ListMailBox*>(view));
            return rows;
        }
        std::vector<std::string> Titles() const
        {
            std::vector<std::string> titles;
            for (ListMailBox* row : Rows())
                titles.push_back(row->textTitle->Text());
            return titles;
        }
        void TapClaim(std::size_t row)
        {
            // at() throws for a row that is not there, so a missing mail fails the test at this
            // point.
            driver.Tap(Rows().at(row)->buttonGetReward->CanvasCenter());
            driver.Frames(1);
        }

        // Order matters in these members. The doubles come before the seams that refer to them,
        // and the record, wallet and localization come before the popups whose factories use them;
        // destruction runs the other way round.
        test::LocalPlayerRecord record;
        DesktopReachability reachability;
        RecordingHttp http;
        ScopedSeam<Reachability> reachabilitySeam { reachability };
        ScopedSeam<Http> httpSeam { http };
        Wallet wallet { record.data };
        Localization localization;
        Stage stage;
        HeadlessDriver driver { stage };
        UiLayers layers { stage };
        PopupController popups { layers, localization };
        int rewardsShown { 0 };
    };

}

// 90061 is 86400 + 3600 + 60 + 1, hence 1D 01:01:01. One second under a day, 86399, has no day
// part at all, and the day count is not padded or cut to one digit.
TEST(ListMailBoxTime, DaysShowOnlyFromOneWholeDay)
{
    const struct {
        std::int64_t seconds;
        const char* text;
    } cases[] = {
        { 90061, "Left: 1D 01:01:01" },
        { 86400, "Left: 1D 00:00:00" },
        { 86399, "Left: 23:59:59" },
        { 3661, "Left: 01:01:01" },
        { 59, "Left: 00:00:59" },
        { 10 * 86400 + 5, "Left: 10D 00:00:05" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ListMailBox::TimeText("Left", c.seconds), c.text) << c.seconds;
}

TEST_F(PopupMailBoxTest, LoadsTheListWhileTheDotsRunAndShowsEachMail)
{
    Open();
    ASSERT_EQ(MailCalls().size(), 1u);
    EXPECT_EQ(PathOf(*MailCalls()[0]), "/User/loadUserMailBox/");
    EXPECT_EQ(ParamsOf(*MailCalls()[0]), R"({"userId":"12"})");
    EXPECT_TRUE(driver.IsShown(LOADING));
    const std::string loading = localization.Term("DataLoading");
    // Open has already run 0.5 s, so about 0.7 s have passed: three whole steps of 0.2 s, matching
    // the three dots.
    driver.Seconds(0.2);
    EXPECT_EQ(driver.TextOf(LOADING), loading + "...") << "a frame of dots every 0.2 s";

    Answer(MailList({ Mail(3, "user", "Coin", 1250, R"(\uac00 gift)", false, 3700), Mail(9, "common", "Coin", 40, "For all", true, 0) }));
    EXPECT_FALSE(driver.IsShown(LOADING));
    EXPECT_FALSE(driver.IsShown(MAILBOX_EMPTY));
    // Two mails still give 1: the value tells that mail is waiting, not how many.
    EXPECT_EQ(record.data.mailCount(), 1);
    ASSERT_EQ(Rows().size(), 2u);
    EXPECT_EQ(Titles(), (std::vector<std::string> { "\xea\xb0\x80 gift", "For all" }));
    EXPECT_EQ(Rows()[0]->textReward->Text(), "1,250");
    EXPECT_EQ(Rows()[0]->textTimer->Text(), localization.Term("RemainTime") + ": 01:01:40");
    EXPECT_EQ(Rows()[1]->textTimer->Text(), localization.Term("RemainTime") + ": " + localization.Term("Unlimited"));
}

// Every way of ending up without a mail must look the same to the player: the empty text, no
// loading text, no rows and a stored count of 0.
TEST_F(PopupMailBoxTest, NothingToShowIsTheEmptyMailbox)
{
    const struct {
        const char* name;
        bool offline;
        long httpStatus;
        const char* body;
    } cases[] = {
        { "offline", true, 0, nullptr },
        { "empty list", false, 200, R"({"result":{"status":10000},"listMailBox":[]})" },
        { "refused", false, 200, R"({"result":{"status":10001}})" },
        { "only expired", false, 200, nullptr },
        { "server error", false, 500, "oops" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        http.sent.clear();
        reachability.SetOffline(c.offline);
        // Starts at 1 so that the 0 expected below proves the popup reset it.
        record.data.SetMailCount(1);
        Open();
        // Two cases have a null body, so the offline flag is looked at first; the other one is the
        // expired mail.
        if (c.offline) {
            EXPECT_TRUE(MailCalls().empty());
        } else if (c.body) {
            Answer(c.body, c.httpStatus);
        } else {
            // A limited mail that arrives with 0 seconds left is dropped on loading and never
            // becomes a row.
            Answer(MailList({ Mail(1, "user", "Coin", 5, "late", false, 0) }));
        }
        EXPECT_TRUE(driver.IsShown(MAILBOX_EMPTY));
        EXPECT_FALSE(driver.IsShown(LOADING));
        EXPECT_TRUE(Rows().empty());
        EXPECT_EQ(record.data.mailCount(), 0);
        driver.Back();
        driver.Seconds(0.5);
        ASSERT_EQ(layers.Popups().ShownCount(), 0u);
    }
}

// Each mail keeps its own clock whatever the rows do: one mail going makes the rows bind again, and
// the other keeps counting from where it was.
TEST_F(PopupMailBoxTest, CountdownTicksOncePerSecondAndAMailLeavesAtZero)
{
    // The clocks start from the answer, not from the opening of the popup, so the 0.5 s spent in
    // Open does not count against the 2 and 4 seconds.
    OpenWith({ Mail(1, "user", "Coin", 5, "soon", false, 2), Mail(2, "user", "Coin", 5, "later", false, 4) });
    const std::string left = localization.Term("RemainTime") + ": ";
    ASSERT_EQ(Rows().size(), 2u);
    EXPECT_EQ(Rows()[0]->textTimer->Text(), left + "00:00:02");
    // 0.8 s is short of a whole second, so nothing moves; the next 0.4 s makes 1.2 s, and both
    // clocks drop by one.
    driver.Seconds(0.8);
    EXPECT_EQ(Rows()[0]->textTimer->Text(), left + "00:00:02");
    driver.Seconds(0.4);
    EXPECT_EQ(Rows()[0]->textTimer->Text(), left + "00:00:01");
    EXPECT_EQ(Rows()[1]->textTimer->Text(), left + "00:00:03");

    // At 2.2 s the first mail has reached zero and left. The second moves up to row 0 and shows 4
    // - 2 = 2, so its clock did not restart when the row was bound again.
    driver.Seconds(1.0);
    EXPECT_EQ(Titles(), (std::vector<std::string> { "later" }));
    EXPECT_EQ(Rows()[0]->textTimer->Text(), left + "00:00:02");
    EXPECT_FALSE(driver.IsShown(MAILBOX_EMPTY));
    EXPECT_EQ(record.data.mailCount(), 1);

    // Now 4.4 s in, past the second mail's 4 seconds, so the mailbox turns empty while it is open.
    driver.Seconds(2.2);
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(driver.IsShown(MAILBOX_EMPTY));
    EXPECT_EQ(record.data.mailCount(), 0);
}

TEST_F(PopupMailBoxTest, AClaimGrantedPaysItsCoinsOnceThroughTheRewardPopup)
{
    const struct {
        const char* type;
        const char* path;
        const char* answerKey;
    } cases[] = {
        { "user", "/User/getUserMailBox/", "userMail" },
        { "common", "/User/getCommonMailBox/", "commonMail" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Keeps the indexes below fixed for each case: call 0 loads the list and call 1 is the
        // claim.
        http.sent.clear();
        record.data.SetCoinCount(100);
        record.data.SetGetCoin(0);
        rewardsShown = 0;
        OpenWith({ Mail(7, c.type, "Coin", 250, "gift", false, 600) });
        TapClaim(0);
        ASSERT_EQ(MailCalls().size(), 2u);
        EXPECT_EQ(PathOf(*MailCalls()[1]), c.path);
        // The id arrived as the string "7" but is sent back as a number.
        EXPECT_EQ(ParamsOf(*MailCalls()[1]), R"({"userId":"12","mailId":7})");
        EXPECT_TRUE(driver.IsShown(INDICATOR));
        // A second tap before the answer asks for nothing more.
        Rows().at(0)->GetReward();
        // The call above went to the row directly and not through a tap, so the refusal does not
        // rest on the indicator catching the input.
        EXPECT_EQ(MailCalls().size(), 2u);

        Answer(std::string(R"({"result":{"status":10000},")") + c.answerKey
            + R"(":{"mailId":"7","itemType":"Coin","rewardCount":"250","title":"gift"}})");
        driver.Seconds(0.5);
        EXPECT_FALSE(driver.IsShown(INDICATOR));
        EXPECT_EQ(driver.TextOf(REWARD_COUNT), "+250");
        // 100 + 250: the coins are in the record before the player presses OK.
        EXPECT_EQ(record.data.CoinCount(), 350);
        EXPECT_EQ(record.data.GetCoin(), 250);
        EXPECT_TRUE(Rows().empty());
        EXPECT_TRUE(driver.IsShown(MAILBOX_EMPTY));
        EXPECT_EQ(record.data.mailCount(), 0);

        ASSERT_TRUE(driver.TapView("Popups/PopupGetReward/Panel/ButtonOk"));
        driver.Seconds(0.5);
        // OK runs the callback given in Open once, and the balance below stays at 350, so closing
        // the reward popup does not pay a second time.
        EXPECT_EQ(rewardsShown, 1);
        EXPECT_EQ(record.data.CoinCount(), 350);
        driver.Back();
        driver.Seconds(0.5);
        ASSERT_EQ(layers.Popups().ShownCount(), 0u);
    }
}

// Whatever goes wrong with a claim, the coins and the row stay as they were and the claim can be
// sent again. A granted status without the mail object counts as a failure too, since there is
// nothing to pay from.
TEST_F(PopupMailBoxTest, AFailedClaimLeavesTheMailAndItsClock)
{
    const struct {
        const char* name;
        long httpStatus;
        const char* body;
    } cases[] = {
        { "already taken", 200, R"({"result":{"status":10006}})" },
        { "no usable answer", 200, R"({"result":{"status":10001}})" },
        { "granted without the mail", 200, R"({"result":{"status":10000}})" },
        { "server error", 503, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        record.data.SetCoinCount(100);
        OpenWith({ Mail(7, "user", "Coin", 250, "gift", false, 100) });
        TapClaim(0);
        Answer(c.body, c.httpStatus);
        driver.Seconds(0.5);
        EXPECT_FALSE(driver.IsShown(INDICATOR));
        EXPECT_FALSE(driver.IsShown(REWARD_COUNT));
        EXPECT_EQ(record.data.CoinCount(), 100);
        EXPECT_EQ(Titles(), (std::vector<std::string> { "gift" }));
        // With the 0.5 s above this makes a little over 1.1 s since the list arrived, so 100
        // seconds have become 99, shown as 00:01:39. The clock went on through the claim.
        driver.Seconds(0.6);
        EXPECT_EQ(Rows()[0]->textTimer->Text(), localization.Term("RemainTime") + ": 00:01:39");
        // It can be claimed again.
        const std::size_t sent = MailCalls().size();
        // Counted against the size taken before, because http.sent is not cleared between the
        // cases of this test.
        TapClaim(0);
        EXPECT_EQ(MailCalls().size(), sent + 1);
        // Answers the second claim as well, so no request is left waiting when the popup closes.
        Answer(R"({"result":{"status":10006}})");
        driver.Seconds(0.5);
        driver.Back();
        driver.Seconds(0.5);
        ASSERT_EQ(layers.Popups().ShownCount(), 0u);
    }
}

TEST_F(PopupMailBoxTest, AGrantedMailOfAnotherKindGoesWithoutPaying)
{
    record.data.SetCoinCount(100);
    // Both mails are unlimited, so their time of 0 does not remove them and only the claim can.
    OpenWith({ Mail(7, "user", "Gem", 5, "gem", true, 0), Mail(8, "user", "Coin", 5, "coins", true, 0) });
    TapClaim(0);
    Answer(R"({"result":{"status":10000},"userMail":{"mailId":"7","itemType":"Gem","rewardCount":"5","title":"gem"}})");
    driver.Seconds(0.5);
    EXPECT_FALSE(driver.IsShown(REWARD_COUNT));
    EXPECT_EQ(record.data.CoinCount(), 100);
    // The granted mail leaves the list although its kind pays nothing here, and the other mail is
    // untouched.
    EXPECT_EQ(Titles(), (std::vector<std::string> { "coins" }));
}

}
