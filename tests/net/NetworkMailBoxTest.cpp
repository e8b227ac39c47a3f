/*
 * Checks how mailbox claims and the mailbox list load behave from the request to the caller's
 * handler. A test makes a call on the network object, reads the recorded request, then feeds an
 * answer through the HTTP double and pumps it, which runs the handler that stores the outcome. The
 * refusal test skips the answer step, since the handler has already run when the call returns. The
 * time-out test moves the clock past the limit first and delivers its answer late.
 */
#include "net/NetworkHelper.h"

#include "envelope/Base64.h"
#include "platform/Http.h"
#include "platform/Reachability.h"
#include "support/LocalPlayerRecord.h"

#include <gtest/gtest.h>

namespace chainly {
namespace {

    // The mailbox calls over a recording HTTP client; each result is counted as it arrives.
    class NetworkMailBoxTest : public ::testing::Test, protected test::LocalPlayerRecord {
    protected:
        // The account is a fixture member rather than a constant because the refusal test changes
        // its exists flag.
        void SetUp() override
        {
            LoadReturningPlayer();
            account = { "12", true };
        }
        // Handlers write into variables of the tests, so what is still pending is dropped at the
        // end of each test.
        void TearDown() override { www.DropAll(); }

        // The count separates a refusal from silence: claimed is false in both, but results is 1
        // after a refusal and 0 while nothing has come back.
        struct Claim {
            int results { 0 };
            bool claimed { false };
            std::optional<ServerAnswer::Json> mail;
        };
        using ClaimCall = void (NetworkHelper::*)(const NetworkHelper::Account&, int, NetworkHelper::MailClaimHandler);
        // The handler keeps a reference to out, so the Claim must live until the request is
        // answered or dropped. The mail id is fixed at 7, which is the number the parameter check
        // looks for.
        void Call(ClaimCall call, Claim& out)
        {
            (network.*call)(account, 7, [&out](bool claimed, std::optional<ServerAnswer::Json> mail) {
                ++out.results;
                out.claimed = claimed;
                out.mail = std::move(mail);
            });
        }
        void Answer(long status, const std::string& body)
        {
            // Answers the latest request, so a call must have sent one before. Taking the last
            // rather than the first lets the load test run its cases without clearing the list.
            http.Answer(http.Last()->id, status, body);
            http.Pump();
        }

        NetworkHelper::Account account;
        DesktopReachability reachability;
        RecordingHttp http;
        // Declared after the two doubles so that the seams are destroyed first.
        ScopedSeam<Reachability> reachabilitySeam { reachability };
        ScopedSeam<Http> httpSeam { http };
    };

    // Success alone is not enough: a common claim answered with status 10000 but a userMail entry
    // is not granted. Nor is the mail alone, since status 10001 with a userMail entry is refused
    // too.
    TEST_F(NetworkMailBoxTest, AClaimIsGrantedOnlyWithTheMailOfItsKind)
    {
        const struct {
            const char* name;
            ClaimCall call;
            const char* path;
            long httpStatus;
            std::string body;
            bool claimed;
        } cases[] = {
            { "user granted", &NetworkHelper::GetUserMailBox, "/User/getUserMailBox/", 200,
                R"({"result":{"status":10000},"userMail":{"mailId":"7","itemType":"Coin","rewardCount":"30","title":"t"}})", true },
            { "common granted", &NetworkHelper::GetCommonMailBox, "/User/getCommonMailBox/", 200,
                R"({"result":{"status":10000},"commonMail":{"mailId":"7","itemType":"Coin","rewardCount":"30","title":"t"}})", true },
            { "refused", &NetworkHelper::GetUserMailBox, "/User/getUserMailBox/", 200,
                R"({"result":{"status":10001},"userMail":{"mailId":"7"}})", false },
            { "the other kind's answer", &NetworkHelper::GetCommonMailBox, "/User/getCommonMailBox/", 200,
                R"({"result":{"status":10000},"userMail":{"mailId":"7"}})", false },
            { "server error", &NetworkHelper::GetUserMailBox, "/User/getUserMailBox/", 500, "", false },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            http.sent.clear();
            Claim result;
            Call(c.call, result);
            ASSERT_EQ(http.sent.size(), 1u);
            EXPECT_EQ(http.sent[0].request.url, network.ServerUrl + c.path);
            // The user id goes out as text and the mail id as a bare number, so the 7 has no
            // quotes here although the answers carry it as "7".
            EXPECT_EQ(Base64::Decode(http.sent[0].Field("params")), R"({"userId":"12","mailId":7})");
            EXPECT_EQ(result.results, 0);
            Answer(c.httpStatus, c.body);
            EXPECT_EQ(result.results, 1);
            EXPECT_EQ(result.claimed, c.claimed);
            // The mail comes exactly when the claim is granted; a refused claim must not hand over
            // the entry its answer contained.
            EXPECT_EQ(result.mail.has_value(), c.claimed);
            if (result.mail) {
                EXPECT_EQ(ServerAnswer::Text(*result.mail, "mailId"), "7");
            }
        }
    }

    TEST_F(NetworkMailBoxTest, WithoutNetworkOrAccountEveryCallAnswersAtOnceAndSendsNothing)
    {
        const struct {
            const char* name;
            bool offline;
            bool exists;
        } cases[] = { { "offline", true, true }, { "no account", false, false } };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            reachability.SetOffline(c.offline);
            // Only the flag changes and the id stays "12", so the flag by itself must stop the
            // calls.
            account.exists = c.exists;
            int loads = 0;
            network.LoadUserMailBox(account, [&](std::optional<ServerAnswer::Json> list) {
                ++loads;
                // This check runs only if the handler does; the count of loads after the calls
                // proves that it did.
                EXPECT_FALSE(list);
            });
            Claim user, common;
            Call(&NetworkHelper::GetUserMailBox, user);
            Call(&NetworkHelper::GetCommonMailBox, common);
            EXPECT_EQ(loads, 1);
            for (const Claim* claim : { &user, &common }) {
                EXPECT_EQ(claim->results, 1);
                EXPECT_FALSE(claim->claimed);
                EXPECT_FALSE(claim->mail);
            }
            EXPECT_TRUE(http.sent.empty());
        }
    }

    // Only a success whose listMailBox is an array gives a list. An object in its place, another
    // status or a body that is not JSON all end in one callback with nothing in it.
    TEST_F(NetworkMailBoxTest, TheLoadHandsOnTheListAsWrittenOrNone)
    {
        const struct {
            const char* name;
            std::string body;
            bool list;
        } cases[] = {
            { "list", R"({"result":{"status":10000},"listMailBox":[{"mailId":"1","title":"\uac00"}]})", true },
            { "not a list", R"({"result":{"status":10000},"listMailBox":{"mailId":"1"}})", false },
            { "refused", R"({"result":{"status":10012},"listMailBox":[]})", false },
            { "no answer", "upstream down", false },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            int loads = 0;
            std::optional<ServerAnswer::Json> got;
            network.LoadUserMailBox(account, [&](std::optional<ServerAnswer::Json> list) {
                ++loads;
                got = std::move(list);
            });
            EXPECT_EQ(Base64::Decode(http.Last()->Field("params")), R"({"userId":"12"})");
            Answer(200, c.body);
            EXPECT_EQ(loads, 1);
            // Stops the test on a mismatch, before the first entry of the list is read.
            ASSERT_EQ(got.has_value(), c.list);
            if (got) {
                // The escape stays as written until the screen decodes it.
                EXPECT_EQ(ServerAnswer::Text((*got)[0], "title"), R"(\uac00)");
                // The raw literal holds the six characters of the escape, and the answer's text
                // still has all six. Decoding turns them into the three UTF-8 bytes EA B0 80, and
                // decoding earlier would fail the check above.
                EXPECT_EQ(NetworkHelper::UnicodeToString(ServerAnswer::Text((*got)[0], "title")), "\xea\xb0\x80");
            }
        }
    }

    // A server that never answers: the watchdog's one report, and nothing after it.
    TEST_F(NetworkMailBoxTest, AClaimWithNoAnswerReportsOnceAtTheTimeOut)
    {
        Claim result;
        Call(&NetworkHelper::GetUserMailBox, result);
        // One second beyond the limit, so the result does not hang on how the exact boundary is
        // treated.
        clock.Advance(NetworkHelper::REQUEST_TIMEOUT + 1.0);
        // Repeated updates show that a request already reported as failed is not reported again.
        for (int i = 0; i < 3; ++i)
            www.Update();
        EXPECT_EQ(result.results, 1);
        EXPECT_FALSE(result.claimed);
        // This answer would have granted the claim had it come in time. The count stays at 1, so
        // the caller never hears both a failure and a grant.
        http.Answer(http.Last()->id, 200, R"({"result":{"status":10000},"userMail":{"mailId":"7"}})");
        http.Pump();
        EXPECT_EQ(result.results, 1);
    }

}
}
