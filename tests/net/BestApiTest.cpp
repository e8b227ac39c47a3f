/*
 * Sends BestApi calls through the real curl client to a local HTTP server and checks that each
 * call reports to its callback exactly once. The server echoes the decoded params field, so a test
 * can compare what arrived with what was sent. Failures, an HTTP 500 or a refused connection, must
 * come back as an empty optional.
 */
#include "net/BestApi.h"

#include "envelope/Base64.h"
#include "net/LocalServers.h"
#include "platform/CurlHttp.h"
#include "platform/Log.h"
#include "platform/Reachability.h"

#include <gtest/gtest.h>

namespace chainly {
namespace {

    class BestApiTest : public ::testing::Test {
    protected:
        void SetUp() override
        {
            // The same route serves both methods, since get_param_value finds params in a query
            // string as well as in a URL-encoded body. A value that is not Base64 answers "got ?".
            server.Route("/JSON/GetCPI", [](const httplib::Request& req, httplib::Response& res) {
                res.set_content("got " + Base64::Decode(req.get_param_value("params")).value_or("?"), "text/plain");
            });
            server.Route("/broken", [](const httplib::Request&, httplib::Response& res) {
                res.status = 500;
                res.set_content("oops", "text/plain");
            });
            ASSERT_TRUE(server.Start());
        }

        // Calls and waits for the one callback, then pumps a little longer to catch a second one.
        std::vector<std::optional<std::string>> Run(bool post, const std::string& url)
        {
            std::vector<std::optional<std::string>> results;
            // Ordered JSON keeps prCode ahead of os, which the exact text comparison relies on.
            nlohmann::ordered_json fields { { "prCode", "-1" }, { "os", 2 } };
            auto callback = [&](std::optional<std::string> body) { results.push_back(std::move(body)); };
            post ? api.POST(url, fields, callback) : api.GET(url, fields, callback);
            test::WaitFor([&] { return !results.empty(); }, [&] { http.PumpWaiting(10); });
            for (int i = 0; i < 5; ++i)
                http.PumpWaiting(2);
            return results;
        }

        MemoryLog log;
        ScopedSeam<Log> logSeam { log };
        CurlHttp http;
        ScopedSeam<Http> httpSeam { http };
        test::LocalHttpServer server;
        BestApi api;
    };

    TEST_F(BestApiTest, BothMethodsCarryTheEnvelopeAndReportOnce)
    {
        for (bool post : { false, true }) {
            auto results = Run(post, server.Url("/JSON/GetCPI"));
            ASSERT_EQ(results.size(), 1u) << post;
            EXPECT_EQ(results[0], R"(got {"prCode":"-1","os":2})") << post;
            EXPECT_EQ(server.Seen().back().method, post ? "POST" : "GET");
        }
    }

    TEST_F(BestApiTest, FailuresReportNoneOnce)
    {
        // No reachability check of its own: it sends even when the device says offline.
        DesktopReachability offline;
        offline.SetOffline(true);
        ScopedSeam<Reachability> reachabilitySeam { offline };
        // The first address answers with status 500 and a body, the second has nobody listening;
        // both must look alike to the caller.
        for (const std::string& url : { server.Url("/broken"), "http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/JSON/GetCPI" }) {
            auto results = Run(true, url);
            ASSERT_EQ(results.size(), 1u) << url;
            EXPECT_FALSE(results[0]) << url;
        }
        // Only the /broken request reached the server, and it was not repeated.
        EXPECT_EQ(server.Seen().size(), 1u);
        EXPECT_TRUE(log.Contains("BestApi"));
    }

}
}
