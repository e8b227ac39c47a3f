/*
 * Checks that a POST through LmWWW reports to its handler once, whether it ends by an answer, a
 * refused connection, the offline check or the watchdog. Two fixtures share one base with a
 * hand-driven clock: one talks to local servers through curl, the other uses a recording client
 * where the test decides when answers arrive. In both, a frame first pumps the network and then
 * runs the watchdogs. Success with no response stands for a bad HTTP status or a time-out, and
 * failure for no connection.
 */
#include "net/LmWWW.h"

#include "net/LocalServers.h"
#include "net/NetworkFrame.h"
#include "platform/Clock.h"
#include "platform/CurlHttp.h"
#include "platform/Log.h"
#include "platform/Reachability.h"

#include <gtest/gtest.h>

namespace chainly {
namespace {

    using test::LocalHttpServer;
    using test::SilentServer;
    using test::WaitFor;

    struct HandlerCall {
        bool success { false };
        std::optional<std::string> response;
    };

    // The handler keeps a pointer to this object, so it must stay in place until its requests have
    // reported or been dropped.
    struct HandlerCalls {
        std::vector<HandlerCall> list;
        LmWWW::ResultHandler Handler()
        {
            return [this](bool success, std::optional<std::string> response) { list.push_back({ success, std::move(response) }); };
        }
    };

    // Transport seams around one poster; the frame clock is driven by hand.
    class LmWWWFixture : public ::testing::Test {
    protected:
        // Handlers and the real-time function may refer to locals of the test body, which are gone
        // by now. Both are let go here, while the derived fixture's http still exists.
        void TearDown() override
        {
            www.DropAll();
            www.SetRealTime(nullptr);
        }

        MemoryLog log;
        ManualClock clock;
        DesktopReachability reachability;
        ScopedSeam<Log> logSeam { log };
        ScopedSeam<Clock> clockSeam { clock };
        ScopedSeam<Reachability> reachabilitySeam { reachability };
        LmWWW www;
    };

    class LmWWWLocalServerTest : public LmWWWFixture {
    protected:
        void SetUp() override
        {
            server.Route("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("{\"result\":{}}", "application/json"); });
            // The body would read as a good answer, so a test can tell that the status alone keeps
            // it from the handler.
            server.Route("/status/500", [](const httplib::Request&, httplib::Response& res) {
                res.status = 500;
                res.set_content("{\"result\":{\"status\":10000}}", "application/json");
            });
            server.Route("/status/404", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
            ASSERT_TRUE(server.Start());
        }

        // One frame: the network's pump and the watchdogs, as the frame loop runs them.
        void Frame()
        {
            // Answers are delivered before the watchdogs look, so one that arrives in the frame of
            // its time-out still counts.
            http.PumpWaiting(10);
            www.Update();
        }
        // Stops at count or more; callers check the exact size to notice a second report.
        bool FrameUntil(const HandlerCalls& reports, std::size_t count)
        {
            return WaitFor([&] { return reports.list.size() >= count; }, [&] { Frame(); });
        }

        LocalHttpServer server;
        CurlHttp http;
        ScopedSeam<Http> httpSeam { http };
    };

    TEST_F(LmWWWLocalServerTest, BodyKindFollowsTheLongestValue)
    {
        struct Case {
            const char* name;
            std::string value;
            bool multipart;
        };
        // 255 letters and this one make 256 characters in 257 bytes. The form stays URL-encoded,
        // so the limit counts characters and not bytes.
        const std::string accent = "\xC3\xA9"; // one character, two bytes
        const Case cases[] = {
            { "256 characters", std::string(256, 'A'), false },
            { "257 characters", std::string(257, 'A'), true },
            { "256 characters in 257 bytes", std::string(255, 'A') + accent, false },
            { "reserved characters", "a+b&c=d %/\"?", false },
        };
        for (const Case& c : cases) {
            HandlerCalls reports;
            LmWWW::Form form;
            form["params"] = c.value;
            // A second, short field shows that the longest value picks the body kind for the whole
            // form.
            form["short"] = "x";
            www.POST(server.Url("/ok"), form, reports.Handler(), 30);
            ASSERT_TRUE(FrameUntil(reports, 1)) << c.name;
            ASSERT_EQ(reports.list.size(), 1u);
            EXPECT_TRUE(reports.list[0].success) << c.name;
            EXPECT_EQ(reports.list[0].response, "{\"result\":{}}") << c.name;

            auto seen = server.Seen().back();
            // rfind from position 0 tests for a prefix; a multipart type goes on with its
            // boundary, so equality would fail.
            EXPECT_EQ(seen.contentType.rfind(c.multipart ? "multipart/form-data" : "application/x-www-form-urlencoded", 0), 0u)
                << c.name << ": " << seen.contentType;
            const auto& fields = c.multipart ? seen.parts : seen.params;
            // Asserted first, because find would otherwise return end() and be dereferenced.
            ASSERT_EQ(fields.count("params"), 1u) << c.name;
            EXPECT_EQ(fields.find("params")->second, c.value) << c.name;
            EXPECT_EQ(fields.find("short")->second, "x") << c.name;
        }
    }

    TEST_F(LmWWWLocalServerTest, HttpStatusDecidesBetweenBodyAndNone)
    {
        struct Case {
            const char* path;
            bool hasBody;
        };
        // Success is true in all three cases, as the server did answer; only the response tells a
        // usable body from an error status.
        for (Case c : { Case { "/ok", true }, Case { "/status/500", false }, Case { "/status/404", false } }) {
            HandlerCalls reports;
            www.POST(server.Url(c.path), LmWWW::Form::object(), reports.Handler(), 30);
            ASSERT_TRUE(FrameUntil(reports, 1)) << c.path;
            ASSERT_EQ(reports.list.size(), 1u);
            EXPECT_TRUE(reports.list[0].success) << c.path;
            EXPECT_EQ(reports.list[0].response.has_value(), c.hasBody) << c.path;
        }
    }

    TEST_F(LmWWWLocalServerTest, RefusedConnectionReportsFailureAndLogsIt)
    {
        HandlerCalls reports;
        // The port is closed, so the exchange itself fails: this is the case where success is
        // false.
        www.POST("http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/User/login/", LmWWW::Form::object(),
            reports.Handler(), 30);
        ASSERT_TRUE(FrameUntil(reports, 1));
        EXPECT_FALSE(reports.list[0].success);
        EXPECT_FALSE(reports.list[0].response);
        EXPECT_TRUE(log.Contains("/User/login/"));
    }

    TEST_F(LmWWWLocalServerTest, SilentServerIsReportedOnceByTheWatchdog)
    {
        SilentServer silent;
        HandlerCalls reports;
        www.POST(silent.Url("/User/login/"), LmWWW::Form { { "params", "e30=" } }, reports.Handler(), 30);
        // The clock moves only after the server has accepted, so the time-out strikes an open
        // connection and the hang-up can be seen later.
        ASSERT_TRUE(WaitFor([&] { return silent.Accepted() == 1; }, [&] { Frame(); }));

        // The manual clock stands still while frames run, so five frames at 29.9 seconds prove
        // that the watchdog does not fire early. The next 0.1 reaches the limit, and reaching it
        // is enough.
        clock.Advance(29.9);
        for (int i = 0; i < 5; ++i)
            Frame();
        EXPECT_TRUE(reports.list.empty());

        clock.Advance(0.1);
        Frame();
        ASSERT_EQ(reports.list.size(), 1u);
        // A time-out looks like an error status to the handler: success with no response.
        EXPECT_TRUE(reports.list[0].success);
        EXPECT_FALSE(reports.list[0].response);

        // The request was disposed: the connection closes and nothing more arrives.
        EXPECT_TRUE(WaitFor([&] { return silent.HungUp() == 1; }, [&] { Frame(); }));
        clock.Advance(60);
        for (int i = 0; i < 5; ++i)
            Frame();
        EXPECT_EQ(reports.list.size(), 1u);
        // Both layers must have let go of the request, the poster and the client below it.
        EXPECT_EQ(www.PendingCount(), 0u);
        EXPECT_EQ(http.PendingCount(), 0u);
    }

    // The rest runs on the recording client, where the test decides when answers arrive.
    class LmWWWTest : public LmWWWFixture {
    protected:
        RecordingHttp http;
        ScopedSeam<Http> httpSeam { http };
    };

    TEST_F(LmWWWTest, OfflineReportsAtOnceAndSendsNothing)
    {
        reachability.SetOffline(true);
        HandlerCalls reports;
        www.POST("http://127.0.0.1:8470/User/login/", LmWWW::Form { { "params", "e30=" } }, reports.Handler(), 30);
        // Checked without running a frame, since the handler is called inside POST itself.
        ASSERT_EQ(reports.list.size(), 1u);
        EXPECT_FALSE(reports.list[0].success);
        EXPECT_FALSE(reports.list[0].response);
        EXPECT_TRUE(http.sent.empty());
        EXPECT_EQ(www.PendingCount(), 0u);
    }

    TEST_F(LmWWWTest, RequestCarriesItsOwnTimeOutAndFieldsInOrder)
    {
        // The names are deliberately out of alphabetical order, so a sorted container would fail.
        // The number 1 goes out as the text "1", a null handler is accepted, and 12.5 is exact in
        // float as well as double.
        www.POST("http://h/p", LmWWW::Form { { "b", "2" }, { "a", 1 } }, nullptr, 12.5f);
        ASSERT_EQ(http.sent.size(), 1u);
        const auto& request = http.sent[0].request;
        EXPECT_EQ(request.method, HttpMethod::Post);
        EXPECT_DOUBLE_EQ(request.timeoutSeconds, 12.5);
        ASSERT_EQ(request.fields.size(), 2u);
        EXPECT_EQ(request.fields[0].name, "b");
        EXPECT_EQ(request.fields[1].name, "a");
        EXPECT_EQ(request.fields[1].value, "1");
    }

    TEST_F(LmWWWTest, AnswerAfterTheWatchdogIsDropped)
    {
        HandlerCalls reports;
        www.POST("http://h/p", LmWWW::Form::object(), reports.Handler(), 30);
        clock.Advance(30);
        www.Update();
        ASSERT_EQ(reports.list.size(), 1u);
        // The watchdog cancels the exchange besides reporting it.
        EXPECT_TRUE(http.sent[0].cancelled);

        // A late answer for the cancelled request must neither reach the handler again nor upset
        // the next update.
        http.Answer(http.sent[0].id, 200, "late");
        http.Pump();
        www.Update();
        EXPECT_EQ(reports.list.size(), 1u);
    }

    TEST_F(LmWWWTest, WatchdogAfterTheAnswerStaysQuiet)
    {
        HandlerCalls reports;
        www.POST("http://h/p", LmWWW::Form::object(), reports.Handler(), 30);
        // The failure and the time-out fall due in the same frame. Success false shows which one
        // was reported, because the watchdog would have said true.
        http.Fail(http.sent[0].id);
        clock.Advance(30);
        // Same frame: the exchange is delivered before the watchdogs run.
        NetworkFrame::Pump(www);
        ASSERT_EQ(reports.list.size(), 1u);
        EXPECT_FALSE(reports.list[0].success);
        // Far past the limit nothing more comes, so the delivered request has no watchdog left.
        clock.Advance(100);
        www.Update();
        EXPECT_EQ(reports.list.size(), 1u);
    }

    TEST_F(LmWWWTest, WatchdogRunsOnTheFrameLoopsRealTime)
    {
        double frameRealTime = 100.0;
        // Reads the local by reference, so the test moves time by assigning to it: sent at 100
        // with a limit of 30, the request is due at 130.
        www.SetRealTime([&] { return frameRealTime; });
        HandlerCalls reports;
        www.POST("http://h/p", LmWWW::Form::object(), reports.Handler(), 30);
        clock.Advance(1000); // the steady clock is not asked
        www.Update();
        EXPECT_TRUE(reports.list.empty());
        frameRealTime = 130.0;
        www.Update();
        EXPECT_EQ(reports.list.size(), 1u);
    }

    TEST_F(LmWWWTest, HandlerMaySendTheNextRequest)
    {
        HandlerCalls reports;
        // This handler runs inside Update and adds a request while the watchdogs are being worked
        // through. The new one must be kept and start its own 30 seconds rather than expire in the
        // same pass.
        www.POST("http://h/first", LmWWW::Form::object(), [&](bool, std::optional<std::string>) {
            www.POST("http://h/second", LmWWW::Form::object(), reports.Handler(), 30);
        }, 30);
        clock.Advance(30);
        www.Update();
        ASSERT_EQ(http.sent.size(), 2u);
        EXPECT_TRUE(reports.list.empty());
        EXPECT_EQ(www.PendingCount(), 1u);
    }


    TEST_F(LmWWWTest, TheFramePumpTellsTheLoopWhatArrivedAndWhatStillWaits)
    {
        NetworkFrame::Outcome idle = NetworkFrame::Pump(www);
        EXPECT_FALSE(idle.delivered);
        EXPECT_FALSE(idle.waiting) << "nothing sent: the loop may sleep";

        // The first answer's handler posts again at once, so as many stay in flight as before.
        HandlerCalls reports;
        // Only the first call of the handler posts again; a second call would not add another
        // request.
        bool first = true;
        www.POST("http://h/p", LmWWW::Form::object(), [&](bool, std::optional<std::string>) {
            if (first)
                www.POST("http://h/q", LmWWW::Form::object(), reports.Handler(), 30);
            first = false;
        }, 30);
        NetworkFrame::Outcome sent = NetworkFrame::Pump(www);
        EXPECT_FALSE(sent.delivered);
        EXPECT_TRUE(sent.waiting) << "in flight: the loop keeps pumping";

        http.Answer(http.sent[0].id, 200, "{}");
        // One request is waiting before this pump and one after it, so comparing the counts would
        // miss the delivery. That is why the outcome reports delivered separately from waiting.
        NetworkFrame::Outcome answered = NetworkFrame::Pump(www);
        EXPECT_TRUE(answered.delivered);
        EXPECT_TRUE(answered.waiting);

        // The second request was sent without the clock having moved, so 31 seconds take it past
        // its limit of 30. Its time-out leaves nothing in flight.
        clock.Advance(31);
        NetworkFrame::Outcome timedOut = NetworkFrame::Pump(www);
        EXPECT_TRUE(timedOut.delivered) << "a time-out reports too";
        EXPECT_FALSE(timedOut.waiting);
        EXPECT_EQ(reports.list.size(), 1u);
    }

}
}
