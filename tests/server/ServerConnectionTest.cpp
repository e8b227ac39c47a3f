// End to end: how a real chainly-server treats its connections. Keep-alive and pipelining, the
// cap per client address, the deadlines that cut slow and idle clients, and bodies that arrive
// in many small pieces or as the game's multipart form.
#include "RawConnection.h"
#include "RawHttp.h"
#include "ServerProcess.h"
#include "ServerTestSupport.h"

#include "platform/HttpForm.h"

#include <httplib.h>

#include <fstream>
#include <algorithm>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

namespace chainly::testing {
namespace {

std::string LoginParams(const std::string& device)
{
    const Json params = { { "loginType", "GUEST" }, { "loginId", device }, { "platform", "GOOGLE" }, { "deviceId", device },
        { "bundleId", "test" }, { "appVersion", "1.0.0" }, { "FCMToken", "" }, { "countryCode", "KR" } };
    return Base64::Encode(CompactJson::Print(params));
}

std::string FormPost(const std::string& path, const std::string& form, const std::string& extraHeaders = "")
{
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: "
        + std::to_string(form.size()) + "\r\n" + extraHeaders + "\r\n" + form;
}

std::string Login(const std::string& device, const std::string& extraHeaders = "")
{
    return FormPost("/User/login/", "params=" + httplib::detail::encode_query_param(LoginParams(device)), extraHeaders);
}

const std::string kHealth = "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

class ServerConnectionTest : public ::testing::Test {
protected:
    void StartServer(std::vector<std::string> extra = {})
    {
        std::vector<std::string> args = { "--data-dir", m_dir.Path(), "--access-log", "off" };
        args.insert(args.end(), extra.begin(), extra.end());
        ASSERT_TRUE(m_server.Start(args)) << m_server.Banner();
    }

    TempDir m_dir;
    ServerProcess m_server;
};

TEST_F(ServerConnectionTest, PipelinedRequestsAreEachAnsweredInOrderOnOneConnection)
{
    StartServer();
    // Sent in one write; the answers must come back in the order of the requests.
    const std::string requests = kHealth + Login("pipelined-1") + "POST /User/noSuchCall/ HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n"
        + FormPost("/User/login/", "params=%25%25") + kHealth + Login("pipelined-2", "Connection: close\r\n");
    const RawExchange got = RawRequest(m_server.Port(), requests);
    ASSERT_EQ(got.Statuses(), (std::vector<int> { 200, 200, 404, 200, 200, 200 })) << got.unparsed;
    EXPECT_EQ(got.answers[0].body, "ok\n");
    EXPECT_EQ(StatusOf(Parse(got.answers[1].body)), 10000);
    EXPECT_EQ(StatusOf(Parse(got.answers[3].body)), 10013) << "the broken sign-in's answer, in its place";
    EXPECT_EQ(got.answers[4].body, "ok\n");
    EXPECT_EQ(StatusOf(Parse(got.answers[5].body)), 10000);
    for (std::size_t i = 0; i + 1 < got.answers.size(); ++i)
        EXPECT_FALSE(got.answers[i].Closes()) << "answer " << i << " closed the connection: " << got.answers[i].headers;
    EXPECT_TRUE(got.answers.back().Closes()) << "the client asked to close";
    EXPECT_TRUE(got.closed);
    EXPECT_TRUE(got.unparsed.empty()) << got.unparsed;
}

// Answers are sent from the thread that made them when the socket takes them; one the socket
// takes only in part is finished by the network thread, and the next waits for it. A hundred
// players on the board make each answer large, and more of them than the socket's send buffer
// holds are asked for while the client reads nothing.
TEST_F(ServerConnectionTest, AnswersThatBackUpWhileTheClientDoesNotReadArriveWholeAndInOrder)
{
    const std::string log = m_dir.Path() + "/access.log";
    StartServer({ "--rate-limit", "0", "--access-log", log });
    // An answer is logged once it is all handed to the socket.
    auto logged = [&] {
        std::ifstream in(log);
        return static_cast<int>(std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
    };
    httplib::Client setup("127.0.0.1", m_server.Port());
    setup.set_keep_alive(true);
    std::string reader;
    for (int i = 0; i < 100; ++i) {
        auto login = setup.Post("/User/login/", httplib::Params { { "params", LoginParams("board-" + std::to_string(i)) } });
        ASSERT_TRUE(login);
        const Json signedIn = Parse(login->body);
        const std::string userId = signedIn["userData"]["userId"].get<std::string>();
        const Json upload = { { "userId", userId }, { "sessionToken", signedIn.value("sessionToken", "") },
            { "bestScoreRecord", std::to_string(1000 + i) } };
        auto stored = setup.Post("/User/setUserDataEndBlockLateUpdate/", httplib::Params { { "params", Base64::Encode(CompactJson::Print(upload)) } });
        ASSERT_TRUE(stored);
        ASSERT_EQ(StatusOf(Parse(stored->body)), 10000) << stored->body;
        reader = userId;
    }
    const std::string board = FormPost("/User/getLeaderboardTop100/",
        "params=" + httplib::detail::encode_query_param(Base64::Encode(CompactJson::Print(Json { { "userId", reader } }))));

    constexpr int kRequests = 480;
    const int before = logged();
    RawConnection c(m_server.Port(), "127.0.0.1", 4096);
    ASSERT_TRUE(c.Connected());
    std::string requests;
    for (int i = 0; i < kRequests; ++i)
        requests += i % 5 == 4 ? kHealth : board;
    std::thread sender([&] { c.Send(requests); });
    // Until the server stops making progress: it must wait for the client, neither dropping
    // answers nor holding them all.
    int seen = 0;
    for (int still = 0, i = 0; still < 5 && i < 600; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const int now = logged() - before;
        still = now == seen ? still + 1 : 0;
        seen = now;
    }
    EXPECT_LT(seen, kRequests - 50) << "the answers never backed up";
    std::vector<std::string> bodies;
    for (int i = 0; i < kRequests; ++i) {
        auto answer = c.ReadAnswer();
        if (!answer)
            break;
        EXPECT_EQ(answer->status, 200) << i;
        bodies.push_back(answer->body);
    }
    sender.join();
    ASSERT_EQ(bodies.size(), static_cast<std::size_t>(kRequests)) << "answers lost or cut";
    std::size_t boardBytes = 0;
    for (int i = 0; i < kRequests; ++i) {
        if (i % 5 == 4) {
            EXPECT_EQ(bodies[i], "ok\n") << i;
            continue;
        }
        const Json answer = Parse(bodies[i]);
        ASSERT_EQ(StatusOf(answer), 10000) << i;
        EXPECT_EQ(answer["leaderboard"]["listRank"].size(), 100u) << i;
        boardBytes += bodies[i].size();
    }
    EXPECT_GT(boardBytes, 4u << 20) << "more than the largest send buffer the system gives a socket";
}

TEST_F(ServerConnectionTest, AKeptAliveConnectionCarriesRequestAfterRequest)
{
    StartServer();
    RawConnection c(m_server.Port());
    ASSERT_TRUE(c.Connected());
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(c.Send(i % 2 ? kHealth : Login("kept-alive")));
        auto answer = c.ReadAnswer();
        ASSERT_TRUE(answer) << "request " << i << " on the same connection";
        EXPECT_EQ(answer->status, 200) << i;
        EXPECT_FALSE(answer->Closes()) << answer->headers;
    }
    // HTTP/1.0 closes unless it asks to be kept.
    ASSERT_TRUE(c.Send("GET /health HTTP/1.0\r\n\r\n"));
    auto last = c.ReadAnswer();
    ASSERT_TRUE(last);
    EXPECT_TRUE(c.ClosedByServer(std::chrono::seconds(3)));

    // A client library's own keep-alive: one connection for many calls.
    httplib::Client client("127.0.0.1", m_server.Port());
    client.set_keep_alive(true);
    for (int i = 0; i < 20; ++i) {
        auto res = client.Post("/User/login/", httplib::Params { { "params", LoginParams("library") } });
        ASSERT_TRUE(res) << i;
        EXPECT_EQ(StatusOf(Parse(res->body)), 10000);
    }
}

TEST_F(ServerConnectionTest, ARequestArrivingInManySmallPiecesIsReadWhole)
{
    StartServer();
    struct Case {
        const char* what;
        std::size_t piece;
    };
    const Case cases[] = { { "a byte at a time", 1 }, { "seven bytes at a time", 7 }, { "pieces across the head's end", 61 } };
    for (const auto& c : cases) {
        RawConnection conn(m_server.Port());
        ASSERT_TRUE(conn.Connected());
        // Two requests, the second starting inside a piece that ends the first.
        ASSERT_TRUE(conn.Send(Login("pieces") + kHealth, c.piece, std::chrono::milliseconds(c.piece == 1 ? 0 : 1))) << c.what;
        auto login = conn.ReadAnswer();
        ASSERT_TRUE(login) << c.what;
        EXPECT_EQ(StatusOf(Parse(login->body)), 10000) << c.what << ": " << login->body;
        auto health = conn.ReadAnswer();
        ASSERT_TRUE(health) << c.what;
        EXPECT_EQ(health->body, "ok\n") << c.what;
    }
}

TEST_F(ServerConnectionTest, TheGamesMultipartFormIsReadAndABrokenOneRefused)
{
    StartServer();
    // As the game sends a long value: src/platform/HttpForm.
    const HttpForm::Body form = HttpForm::Multipart({ { "params", LoginParams("multipart-device") }, { "other", "x" } }, 42);
    const auto post = [](const std::string& type, const std::string& body) {
        return "POST /User/login/ HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Type: " + type + "\r\nContent-Length: "
            + std::to_string(body.size()) + "\r\n\r\n" + body;
    };
    struct Case {
        const char* what;
        std::string request;
        int http;
        int status;
    };
    std::string cut = form.bytes.substr(0, form.bytes.size() - 10);
    const Case cases[] = {
        { "the game's form", post(form.contentType, form.bytes), 200, 10000 },
        { "no params part", post(form.contentType, HttpForm::Multipart({ { "other", "x" } }, 42).bytes), 200, 10013 },
        { "the closing boundary missing", post(form.contentType, cut), 400, 0 },
        { "no boundary named", post("multipart/form-data", form.bytes), 400, 0 },
        { "another boundary", post("multipart/form-data; boundary=elsewhere", form.bytes), 400, 0 },
    };
    for (const auto& c : cases) {
        const RawExchange got = RawRequest(m_server.Port(), c.request);
        ASSERT_EQ(got.Statuses(), std::vector<int> { c.http }) << c.what << "\n" << got.unparsed;
        if (c.http == 200) {
            EXPECT_EQ(StatusOf(Parse(got.answers[0].body)), c.status) << c.what << ": " << got.answers[0].body;
        }
    }
}

TEST_F(ServerConnectionTest, ConnectionsOverTheCapOfAnAddressAreClosedWhileOthersAreServed)
{
    StartServer({ "--max-connections-per-address", "4" });
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(std::make_unique<RawConnection>(m_server.Port()));
        ASSERT_TRUE(held.back()->Connected());
    }
    // The four are served...
    ASSERT_TRUE(held[0]->Send(kHealth));
    ASSERT_TRUE(held[0]->ReadAnswer());
    // ...a fifth from the same address is closed unanswered...
    RawConnection over(m_server.Port());
    ASSERT_TRUE(over.Connected());
    over.Send(kHealth);
    EXPECT_TRUE(over.ClosedByServer(std::chrono::seconds(3)));
    EXPECT_EQ(over.Unread(), "");
    // ...while another address is served as usual.
    RawConnection other(m_server.Port(), "127.0.0.2");
    ASSERT_TRUE(other.Connected());
    ASSERT_TRUE(other.Send(kHealth));
    auto answer = other.ReadAnswer();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->body, "ok\n");

    // A closed one frees its place.
    held.pop_back();
    bool served = false;
    for (int attempt = 0; attempt < 50 && !served; ++attempt) {
        RawConnection again(m_server.Port());
        served = again.Send(kHealth) && again.ReadAnswer(std::chrono::milliseconds(500)).has_value();
        if (!served)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(served);
}

TEST_F(ServerConnectionTest, NearTheTotalCapIdleConnectionsMakeWayForRequests)
{
    // Three quarters of 8: the seventh connection puts the server under pressure.
    StartServer({ "--max-connections", "8" });
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 6; ++i) {
        idle.push_back(std::make_unique<RawConnection>(m_server.Port()));
        ASSERT_TRUE(idle.back()->Connected());
    }
    ASSERT_TRUE(idle[0]->Send(kHealth));
    ASSERT_TRUE(idle[0]->ReadAnswer()) << "kept open after its answer, idle again";
    RawConnection request(m_server.Port());
    ASSERT_TRUE(request.Send(kHealth));
    auto answer = request.ReadAnswer();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->body, "ok\n");
    for (std::size_t i = 0; i < idle.size(); ++i)
        EXPECT_TRUE(idle[i]->ClosedByServer(std::chrono::seconds(3))) << "idle connection " << i;
    // With room again, a new connection is served.
    RawConnection later(m_server.Port());
    ASSERT_TRUE(later.Send(kHealth));
    EXPECT_TRUE(later.ReadAnswer());
}

TEST_F(ServerConnectionTest, SlowAndIdleClientsAreCutAtTheirDeadlines)
{
    StartServer({ "--request-timeout", "1", "--keep-alive-timeout", "1" });
    // A head that never ends, a byte every 100 ms: the whole request has a second.
    RawConnection slow(m_server.Port());
    ASSERT_TRUE(slow.Connected());
    ASSERT_TRUE(slow.Send("GET /health HTTP/1.1\r\nHost: x\r\n"));
    bool cut = false;
    for (int i = 0; i < 50 && !cut; ++i)
        cut = !slow.Send("X") || slow.ClosedByServer(std::chrono::milliseconds(100));
    EXPECT_TRUE(cut) << "still open after 5 s of dribbling";
    EXPECT_EQ(slow.Unread(), "") << "nothing answered to a request that never ended";

    // A body that stops halfway.
    RawConnection stalled(m_server.Port());
    ASSERT_TRUE(stalled.Send(FormPost("/User/login/", std::string(100, 'a')).substr(0, 150)));
    EXPECT_TRUE(stalled.ClosedByServer(std::chrono::seconds(5)));

    // A connection that sends nothing, first or after an answer.
    RawConnection silent(m_server.Port());
    EXPECT_TRUE(silent.ClosedByServer(std::chrono::seconds(5)));
    RawConnection done(m_server.Port());
    ASSERT_TRUE(done.Send(kHealth));
    ASSERT_TRUE(done.ReadAnswer());
    EXPECT_TRUE(done.ClosedByServer(std::chrono::seconds(5)));

    httplib::Client client("127.0.0.1", m_server.Port());
    auto health = client.Get("/health");
    ASSERT_TRUE(health) << "the server goes on serving";
    EXPECT_EQ(health->status, 200);
}

TEST_F(ServerConnectionTest, StoppingClosesKeptConnectionsAndAnswersWhatItTookWhole)
{
    StartServer();
    RawConnection kept(m_server.Port());
    ASSERT_TRUE(kept.Send(kHealth));
    ASSERT_TRUE(kept.ReadAnswer()) << "a connection kept open after its answer";
    RawConnection busy(m_server.Port());
    ASSERT_TRUE(busy.Send(Login("stopping")));
    EXPECT_EQ(m_server.Stop(SIGTERM), 0);
    // The sign-in may have been cut before the server took it; if it was answered, then whole.
    if (auto answer = busy.ReadAnswer(std::chrono::seconds(1))) {
        EXPECT_EQ(StatusOf(Parse(answer->body)), 10000);
    }
    EXPECT_TRUE(kept.ClosedByServer(std::chrono::seconds(1)));
}

}
}
