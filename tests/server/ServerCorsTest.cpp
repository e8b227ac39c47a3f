// The browser game reads answers only with the CORS headers: a real chainly-server on 127.0.0.1.
#include "ServerProcess.h"
#include "ServerTestSupport.h"

#include <httplib.h>

#include <functional>

namespace chainly::testing {
namespace {

// Starts real server processes with different --cors-origin settings and checks which Origin
// values get the CORS headers back, on ordinary answers and on OPTIONS preflights. The fixture
// runs one server with three allowed origins for the two table-driven tests; the other tests start
// their own server or program because they need other flags. Requests carry the headers built by
// FromOrigin, and the status and headers of the answer are compared with a table or with fixed
// values. A client is built after its server has started, because the port is not known before
// that.
const std::string kLocal = "http://localhost:5173";
const std::string kPlay = "https://play.example.com";

// An empty origin stands for a request without an Origin header, so the tables can list that case
// beside real origins.
httplib::Headers FromOrigin(const std::string& origin)
{
    return origin.empty() ? httplib::Headers {} : httplib::Headers { { "Origin", origin } };
}

// The device serves as both loginId and deviceId: ServerProcessTest expects a guest sign-in where
// the two differ to be refused with 10013.
std::string GuestLoginParams(const std::string& device)
{
    return Base64::Encode(CompactJson::Print(Json { { "loginType", "GUEST" }, { "loginId", device }, { "deviceId", device } }));
}

class ServerCorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both ways of naming origins are used together: a comma-separated list with a space in
        // it, and a repeated option. The tests expect the three origins to add up.
        ASSERT_TRUE(m_server.Start({ "--data-dir", m_dir.Path(), "--access-log", "off", "--max-body", "65536", "--cors-origin",
            "http://127.0.0.1:8080, " + kPlay, "--cors-origin", kLocal }));
        m_client = std::make_unique<httplib::Client>("127.0.0.1", m_server.Port());
    }

    // Declared before the server so that it is destroyed after it: the process is killed before
    // its data directory goes.
    TempDir m_dir;
    ServerProcess m_server;
    std::unique_ptr<httplib::Client> m_client;
};

TEST_F(ServerCorsTest, AllowedOriginsReadEveryAnswerOthersReadNone)
{
    struct Call {
        const char* what;
        int http;
        std::function<httplib::Result(const httplib::Headers&)> send;
    };
    const Call calls[] = {
        { "sign-in", 200, [&](const httplib::Headers& h) { return m_client->Post("/User/login/", h, httplib::Params { { "params", GuestLoginParams("web") } }); } },
        { "multipart over the body limit", 413,
            [&](const httplib::Headers& h) {
                // 70000 bytes pass the --max-body of 65536. Multipart is used because a
                // URL-encoded form is refused at a much smaller size.
                return m_client->Post("/User/login/", h, httplib::MultipartFormDataItems { { "params", std::string(70000, 'A'), "", "text/plain" } });
            } },
        { "unknown path", 404, [&](const httplib::Headers& h) { return m_client->Post("/User/dropTables/", h, httplib::Params {}); } },
        { "health", 200, [&](const httplib::Headers& h) { return m_client->Get("/health", h); } },
    };
    struct Origin {
        std::string origin;
        bool allowed;
    };
    // The refused rows are near misses: another port, an allowed name that goes on into a longer
    // host, another scheme, and the literal "null" that browsers send for opaque origins. A match
    // by prefix or by host alone would let some of them through.
    const Origin origins[] = {
        { kLocal, true },
        { kPlay, true },
        { "http://127.0.0.1:8080", true },
        { "http://127.0.0.1:8081", false },
        { "https://play.example.com.evil.example", false },
        { "http://play.example.com", false },
        { "null", false },
        { "", false },
    };
    for (const auto& c : calls) {
        for (const auto& o : origins) {
            auto res = c.send(FromOrigin(o.origin));
            ASSERT_TRUE(res) << c.what << " from " << o.origin;
            EXPECT_EQ(res->status, c.http) << c.what << " from " << o.origin;
            // get_header_value gives an empty string for a missing header, so "" here means that
            // the header was not sent.
            EXPECT_EQ(res->get_header_value("Access-Control-Allow-Origin"), o.allowed ? o.origin : "") << c.what << " from " << o.origin;
            EXPECT_EQ(res->get_header_value("Vary"), o.allowed ? "Origin" : "") << c.what << " from " << o.origin;
        }
    }
}

TEST_F(ServerCorsTest, PreflightsAnswerAllowedOriginsAndRefuseTheRest)
{
    struct Case {
        const char* what;
        std::string origin;
        const char* path;
        int http;
    };
    const Case cases[] = {
        { "allowed origin", kLocal, "/User/login/", 204 },
        { "path without its closing slash", kPlay, "/User/setUserDataAll", 204 },
        { "another origin", "http://evil.example", "/User/login/", 403 },
        { "no origin", "", "/User/login/", 403 },
        { "unknown path", kLocal, "/User/dropTables/", 404 },
    };
    for (const auto& c : cases) {
        httplib::Headers headers = FromOrigin(c.origin);
        headers.emplace("Access-Control-Request-Method", "POST");
        headers.emplace("Access-Control-Request-Headers", "content-type");
        auto res = m_client->Options(c.path, headers);
        ASSERT_TRUE(res) << c.what;
        EXPECT_EQ(res->status, c.http) << c.what;
        const bool granted = c.http == 204;
        EXPECT_EQ(res->get_header_value("Access-Control-Allow-Methods"), granted ? "POST, GET, OPTIONS" : "") << c.what;
        EXPECT_EQ(res->get_header_value("Access-Control-Allow-Headers"), granted ? "Content-Type" : "") << c.what;
        EXPECT_EQ(res->get_header_value("Access-Control-Max-Age"), granted ? "600" : "") << c.what;
        // The 404 row still expects the origin back, although it gets none of the three grant
        // headers above; the two 403 rows expect no CORS header.
        EXPECT_EQ(res->get_header_value("Access-Control-Allow-Origin"), c.http == 403 ? "" : c.origin) << c.what;
        if (granted) {
            EXPECT_TRUE(res->body.empty()) << c.what << ": the router answered a preflight: " << res->body;
        }
    }
}

// With --rate-limit 1 an address has ten tokens: nine preflight and request pairs fit only when
// a preflight costs much less than a request.
TEST(ServerCorsRateTest, APreflightAndItsRequestCostLittleMoreThanTheRequest)
{
    TempDir dir;
    ServerProcess server;
    ASSERT_TRUE(server.Start({ "--data-dir", dir.Path(), "--access-log", "off", "--rate-limit", "1", "--cors-origin", "*" }));
    httplib::Client client("127.0.0.1", server.Port());
    const httplib::Headers page = FromOrigin("http://anything.example:3000");
    // If a preflight cost as much as a request, ten tokens would cover five pairs and, refill
    // aside, the sixth would get 429.
    for (int i = 0; i < 9; ++i) {
        auto preflight = client.Options("/User/login/", page);
        ASSERT_TRUE(preflight);
        EXPECT_EQ(preflight->status, 204) << "pair " << i;
        EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Origin"), "*");
        // Without params the game's status reports the mistake inside an HTTP 200 answer, so 429
        // is the sign of the limit.
        auto res = client.Post("/User/login/", page, httplib::Params {});
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200) << "pair " << i;
    }
    // Starts without a response, so the loop has to test the result before it reads the status.
    // The loop ends at the first 429 or after 20 calls.
    httplib::Result limited { nullptr, httplib::Error::Unknown };
    for (int i = 0; i < 20 && !(limited && limited->status == 429); ++i)
        limited = client.Post("/User/login/", page, httplib::Params {});
    ASSERT_TRUE(limited);
    EXPECT_EQ(limited->status, 429);
    EXPECT_EQ(limited->get_header_value("Access-Control-Allow-Origin"), "*") << "the page must see it was slowed";
}

// The sign-in itself still succeeds with 10000: without the header it is the browser that keeps
// the answer from the page.
TEST(ServerCorsDefaultTest, WithoutTheOptionNoPageMayReadAndPreflightsAreUnknown)
{
    TempDir dir;
    ServerProcess server;
    ASSERT_TRUE(server.Start({ "--data-dir", dir.Path(), "--access-log", "off" }));
    httplib::Client client("127.0.0.1", server.Port());
    auto res = client.Post("/User/login/", FromOrigin(kLocal), httplib::Params { { "params", GuestLoginParams("plain") } });
    ASSERT_TRUE(res);
    EXPECT_EQ(StatusOf(Parse(res->body)), 10000);
    EXPECT_FALSE(res->has_header("Access-Control-Allow-Origin"));
    auto preflight = client.Options("/User/login/", FromOrigin(kLocal));
    ASSERT_TRUE(preflight);
    EXPECT_EQ(preflight->status, 404);
    EXPECT_FALSE(preflight->has_header("Access-Control-Allow-Methods"));
}

// An origin is scheme, host and port, so the path "/game" makes this one malformed. RunProgram
// fits here because the process is expected to end by itself; the search for "listening" shows
// that it stopped before announcing a port.
TEST(ServerCorsDefaultTest, AMalformedOriginStopsTheStartWithStatus2)
{
    TempDir dir;
    RunResult run = RunProgram({ CHAINLY_SERVER_BIN, "serve", "--listen", "127.0.0.1:0", "--data-dir", dir.Path(), "--access-log", "off",
        "--cors-origin", "http://127.0.0.1:8080/game" });
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out.find("listening"), std::string::npos) << run.out;
}

}
}
