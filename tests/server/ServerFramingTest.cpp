// End to end: requests framed in ways the game never sends, written byte for byte to a real
// chainly-server. Each is answered at once, its body never read past the limit, and the server
// goes on serving.
#include "RawHttp.h"
#include "ServerProcess.h"
#include "ServerTestSupport.h"

#include <httplib.h>

namespace chainly::testing {
namespace {

constexpr int kMaxBody = 65536;

std::string LoginForm(const std::string& device)
{
    const Json params = { { "loginType", "GUEST" }, { "loginId", device }, { "platform", "GOOGLE" }, { "deviceId", device },
        { "bundleId", "test" }, { "appVersion", "1.0.0" }, { "FCMToken", "" }, { "countryCode", "KR" } };
    return httplib::detail::encode_query_param(Base64::Encode(CompactJson::Print(params)));
}

std::string Post(const std::string& target, const std::string& headers, const std::string& body)
{
    return "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n" + headers + "\r\n" + body;
}

std::string WithLength(const std::string& body) { return "Content-Length: " + std::to_string(body.size()) + "\r\n"; }

class ServerFramingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.Start({ "--data-dir", m_dir.Path(), "--access-log", "off", "--max-body", std::to_string(kMaxBody) }))
            << m_server.Banner();
    }

    TempDir m_dir;
    ServerProcess m_server;
};

TEST_F(ServerFramingTest, BodiesTheServerWillNotReadAreRefusedFromTheirHeaders)
{
    const std::string good = "params=" + LoginForm("framing-device");
    // A chunk far over the limit, of which only the start is sent: a server that reads the body
    // before answering waits for the rest and the read times out.
    const std::string bigChunk = "1000000\r\n" + std::string(kMaxBody, 'A');
    struct Case {
        const char* what;
        std::string request;
        int http;
        int gameStatus { 0 }; // for 200: the game's status in the answer
    };
    const Case cases[] = {
        { "a plain form", Post("/User/login/", WithLength(good), good), 200, 10000 },
        { "chunked, far over the limit", Post("/User/login/", "Transfer-Encoding: chunked\r\n", bigChunk), 411 },
        { "chunked, small", Post("/User/login/", "Transfer-Encoding: chunked\r\n", "4\r\nab=c\r\n0\r\n\r\n"), 411 },
        { "no length at all", Post("/User/login/", "", good), 411 },
        { "gzip", Post("/User/login/", "Content-Encoding: gzip\r\n" + WithLength(good), good), 415 },
        { "deflate", Post("/User/login/", "Content-Encoding: deflate\r\n" + WithLength(good), good), 415 },
        { "identity is no encoding", Post("/User/login/", "Content-Encoding: identity\r\n" + WithLength(good), good), 200, 10000 },
        { "two lengths that differ", Post("/User/login/", WithLength(good) + "Content-Length: 5\r\n", good), 400 },
        { "the same length twice", Post("/User/login/", WithLength(good) + WithLength(good), good), 200, 10000 },
        { "two lengths in one header", Post("/User/login/", "Content-Length: 5, 5\r\n", "ab=cd"), 400 },
        { "a length not a number", Post("/User/login/", "Content-Length: abc\r\n", good), 400 },
        { "a negative length", Post("/User/login/", "Content-Length: -1\r\n", good), 400 },
        { "a length past 64 bits", Post("/User/login/", "Content-Length: 99999999999999999999999\r\n", good), 413 },
        { "a length over the limit, body not sent", Post("/User/login/", "Content-Length: 70000\r\n", ""), 413 },
        { "over the limit, the client waiting for 100 Continue",
            Post("/User/login/", "Expect: 100-continue\r\nContent-Length: 70000\r\n", ""), 413 },
        { "a body on a GET", "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 5\r\n\r\nGET /", 400 },
        // Parameters come from the body only: the query's are ignored either way.
        { "params in the query, a broken one in the body",
            Post("/User/login/?params=" + LoginForm("query-device"), WithLength("params=%25%25"), "params=%25%25"), 200, 10013 },
        { "a broken params in the query, the body's good", Post("/User/login/?params=%25%25", WithLength(good), good), 200, 10000 },
        { "params in the query only", Post("/User/login/?params=" + LoginForm("query-device"), WithLength(""), ""), 200, 10013 },
    };
    for (const auto& c : cases) {
        // A refused request closes its connection on its own (its body, unread, cannot be told
        // from the next request); an accepted one stays open unless the client asks to close.
        std::string request = c.request;
        if (c.http == 200)
            request.insert(request.find("\r\n") + 2, "Connection: close\r\n");
        const RawExchange got = RawRequest(m_server.Port(), request);
        ASSERT_EQ(got.Statuses(), std::vector<int> { c.http }) << c.what << "\n" << got.unparsed;
        EXPECT_TRUE(got.closed) << c.what << ": the server should hang up after its answer";
        EXPECT_TRUE(got.answers[0].Closes()) << c.what << ": " << got.answers[0].headers;
        if (c.http == 200) {
            EXPECT_EQ(StatusOf(Parse(got.answers[0].body)), c.gameStatus) << c.what << ": " << got.answers[0].body;
        }
    }
    httplib::Client client("127.0.0.1", m_server.Port());
    auto health = client.Get("/health");
    ASSERT_TRUE(health) << "the server survived";
    EXPECT_EQ(health->status, 200);
}

TEST_F(ServerFramingTest, PipelinedRequestsAreAllAnswered)
{
    std::string six;
    for (int i = 0; i < 6; ++i)
        six += std::string("GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n") + (i == 5 ? "Connection: close\r\n" : "") + "\r\n";
    const RawExchange got = RawRequest(m_server.Port(), six);
    ASSERT_EQ(got.answers.size(), 6u) << got.unparsed;
    EXPECT_TRUE(got.closed) << "no answer left waiting";
    for (const auto& a : got.answers)
        EXPECT_EQ(a.status, 200);
    EXPECT_TRUE(got.answers.back().Closes()) << got.answers.back().headers;
    EXPECT_TRUE(got.unparsed.empty()) << got.unparsed;
}

}
}
