// chainly_server_load: N simulated players against a local chainly-server for a bounded time.
// Each player signs in, then loops: an end-of-move upload, a season score, and every fifth move
// a leaderboard read. Readers (--readers) only read boards, as players browsing them while others
// play. Prints requests per second, p50 and p99 latency of all calls and of the board reads alone,
// and checks at the end that every acknowledged write is in the database (season sums and best
// scores read back).
//
//   chainly_server_load [--players N] [--readers N] [--seconds S] [--url HOST:PORT] [--server PATH]
//                       [--db-dir DIR] [--db sqlite|postgres] [--postgres-url URL]
// Without --url it starts its own server (127.0.0.1, free port, a temporary data folder, the
// database named by --db) and stops it by its PID at the end.
#include "envelope/Base64.h"
#include "envelope/CompactJson.h"

#include <httplib.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

using namespace chainly;
using Json = CompactJson::Value;
using Clock = std::chrono::steady_clock;

namespace {

struct Player {
    std::string device;
    std::string userId;
    std::string sessionToken; // from the sign-in, carried by every call naming the player
    double ackedSeason { 0 };   // sum of acknowledged season gains
    double ackedBest { 0 };     // highest acknowledged best score
    std::vector<double> latenciesMs;
    std::vector<double> boardMs;   // the leaderboard reads among them
    int requests { 0 };
    int failures { 0 };
};

bool IsBoardRead(const std::string& path) { return path.rfind("/User/getLeaderboard", 0) == 0; }

std::optional<Json> Call(httplib::Client& client, const std::string& path, const Json& params, Player& p)
{
    const auto start = Clock::now();
    Json sent = params;
    if (!p.sessionToken.empty() && sent.contains("userId"))
        sent["sessionToken"] = p.sessionToken;
    auto res = client.Post(path.c_str(), httplib::Params { { "params", Base64::Encode(CompactJson::Print(sent)) } });
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    p.latenciesMs.push_back(ms);
    if (IsBoardRead(path))
        p.boardMs.push_back(ms);
    ++p.requests;
    if (!res || res->status != 200) {
        if (++p.failures <= 3)
            std::fprintf(stderr, "%s: %s\n", path.c_str(), res ? ("HTTP " + std::to_string(res->status)).c_str() : httplib::to_string(res.error()).c_str());
        return std::nullopt;
    }
    auto body = CompactJson::ParseObject(res->body);
    if (!body || !body->contains("result") || (*body)["result"].value("status", 0) != 10000) {
        if (++p.failures <= 3)
            std::fprintf(stderr, "%s: %s\n", path.c_str(), res->body.substr(0, 120).c_str());
        return std::nullopt;
    }
    return body;
}

void Connect(httplib::Client& client)
{
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    client.set_read_timeout(30, 0);
}

bool SignIn(httplib::Client& client, Player& p)
{
    auto login = Call(client, "/User/login/",
        { { "loginType", "GUEST" }, { "loginId", p.device }, { "platform", "GOOGLE" }, { "deviceId", p.device }, { "bundleId", "load" },
            { "appVersion", "1.0.0" }, { "FCMToken", "" }, { "countryCode", "KR" } },
        p);
    if (!login)
        return false;
    p.userId = (*login)["userData"]["userId"].get<std::string>();
    p.sessionToken = login->value("sessionToken", "");
    return true;
}

// Reads the season, global and local boards in turn, around the reader and the top 100.
void Browse(const std::string& host, int port, Player& p, Clock::time_point until)
{
    static const char* const kBoards[] = { "/User/getLeaderboardSeason/", "/User/getLeaderboard/", "/User/getLeaderboardLocal/",
        "/User/getLeaderboardSeasonTop100/", "/User/getLeaderboardTop100/", "/User/getLeaderboardLocalTop100/" };
    httplib::Client client(host, port);
    Connect(client);
    if (!SignIn(client, p))
        return;
    for (std::size_t i = 0; Clock::now() < until && i < 10000000; ++i)
        Call(client, kBoards[i % std::size(kBoards)], { { "userId", p.userId }, { "score", "1000" }, { "countryCode", "KR" } }, p);
}

void Play(const std::string& host, int port, Player& p, Clock::time_point until)
{
    httplib::Client client(host, port);
    Connect(client);
    if (!SignIn(client, p))
        return;
    double score = 0;
    for (int move = 1; Clock::now() < until && move < 1000000; ++move) {
        const double gain = 2.0 * move;
        score += gain;
        const std::string best = std::to_string(static_cast<long long>(score));
        if (Call(client, "/User/setUserDataEndBlockLateUpdate/",
                { { "userId", p.userId }, { "dragCount", std::to_string(move) }, { "totalDragCount", std::to_string(move) },
                    { "bestPowerRecord", "12" }, { "bestScoreRecord", best }, { "currentScore", best }, { "currentBestPower", "12" },
                    { "nextStartPower", "0" }, { "puzzleData", "[1,2,3,4,5,6,7,8,9,10,1,2,3,4,5,6,7,8,9,10,1,2,3,4,5,6,7,8,9,10,1,2,3,4,5,6,7,8,9,10]" } },
                p))
            p.ackedBest = std::max(p.ackedBest, score);
        if (Call(client, "/User/setLeaderBoardSeasonLateUpdate/",
                { { "userId", p.userId }, { "userAvatarIndex", 0 }, { "userName", "GUEST" }, { "countryCode", "KR" }, { "bestScoreRecord", best },
                    { "bestPowerRecord", "12" }, { "maxPowerCount", "0" }, { "seasonScore", std::to_string(static_cast<long long>(gain)) } },
                p))
            p.ackedSeason += gain;
        if (move % 5 == 0) {
            const char* board = move % 10 == 0 ? "/User/getLeaderboardSeason/" : "/User/getLeaderboard/";
            Call(client, board, { { "userId", p.userId }, { "score", best }, { "countryCode", "KR" } }, p);
        }
    }
}

// Reads back what the server kept for the player; false when an acknowledged write is missing.
bool Verify(const std::string& host, int port, Player& p)
{
    if (p.userId.empty())
        return true;
    httplib::Client client(host, port);
    Player scratch;
    auto season = Call(client, "/User/getLeaderboardSeason/", { { "userId", p.userId }, { "score", "0" }, { "countryCode", "KR" } }, scratch);
    auto login = Call(client, "/User/login/", { { "loginType", "GUEST" }, { "loginId", p.device }, { "deviceId", p.device } }, scratch);
    if (!season || !login)
        return false;
    const double kept = std::strtod((*season)["leaderboard"]["myScore"].get<std::string>().c_str(), nullptr);
    const double best = std::strtod((*login)["userData"]["bestScoreRecord"].get<std::string>().c_str(), nullptr);
    // A write that timed out on the client may still have landed, so the server may hold more.
    return kept >= p.ackedSeason && best >= p.ackedBest;
}

pid_t StartServer(const std::string& binary, const std::string& dataDir, const std::vector<std::string>& dbArgs, int& port)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> args = { binary, "serve", "--listen", "127.0.0.1:0", "--data-dir", dataDir, "--access-log", "off", "--rate-limit", "0" };
    args.insert(args.end(), dbArgs.begin(), dbArgs.end());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string line;
    const auto until = Clock::now() + std::chrono::seconds(20);
    while (pid > 0 && line.find('\n') == std::string::npos && Clock::now() < until) {
        pollfd pfd { fds[0], POLLIN, 0 };
        char c;
        if (poll(&pfd, 1, 100) > 0 && read(fds[0], &c, 1) == 1)
            line.push_back(c);
    }
    close(fds[0]);
    const auto at = line.find("127.0.0.1:");
    port = at == std::string::npos ? 0 : std::atoi(line.c_str() + at + 10);
    return pid;
}

double Percentile(std::vector<double>& v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

}

int main(int argc, char** argv)
{
    int players = 32;
    int readers = 0;
    int seconds = 10;
    std::string url;
#ifdef CHAINLY_SERVER_BIN
    std::string server = CHAINLY_SERVER_BIN;
#else
    std::string server;
#endif
    std::string dataDir;
    std::vector<std::string> dbArgs;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--players")
            players = std::clamp(std::atoi(argv[i + 1]), 1, 1000);
        else if (a == "--readers")
            readers = std::clamp(std::atoi(argv[i + 1]), 0, 100);
        else if (a == "--db" || a == "--postgres-url")
            dbArgs.insert(dbArgs.end(), { a, argv[i + 1] });
        else if (a == "--seconds")
            seconds = std::clamp(std::atoi(argv[i + 1]), 1, 600);
        else if (a == "--url")
            url = argv[i + 1];
        else if (a == "--server")
            server = argv[i + 1];
        else if (a == "--db-dir")
            dataDir = argv[i + 1];
    }

    std::string host = "127.0.0.1";
    int port = 0;
    pid_t pid = -1;
    std::string tempDir;
    if (!url.empty()) {
        const auto colon = url.rfind(':');
        host = url.substr(0, colon);
        port = std::atoi(url.c_str() + colon + 1);
    } else {
        if (dataDir.empty()) {
            char pattern[] = "/tmp/chainly-load-XXXXXX";
            tempDir = mkdtemp(pattern);
            dataDir = tempDir;
        }
        pid = StartServer(server, dataDir, dbArgs, port);
        if (pid < 0 || port <= 0) {
            std::fprintf(stderr, "could not start %s\n", server.c_str());
            if (pid > 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
            return 1;
        }
    }

    const std::string run = std::to_string(std::chrono::system_clock::now().time_since_epoch().count());
    std::vector<Player> all(static_cast<std::size_t>(players));
    for (int i = 0; i < players; ++i)
        all[static_cast<std::size_t>(i)].device = "load" + run + "p" + std::to_string(i);
    std::vector<Player> browsing(static_cast<std::size_t>(readers));
    for (int i = 0; i < readers; ++i)
        browsing[static_cast<std::size_t>(i)].device = "load" + run + "r" + std::to_string(i);
    const auto started = Clock::now();
    const auto until = started + std::chrono::seconds(seconds);
    std::vector<std::thread> threads;
    for (auto& p : all)
        threads.emplace_back(Play, host, port, std::ref(p), until);
    for (auto& r : browsing)
        threads.emplace_back(Browse, host, port, std::ref(r), until);
    for (auto& t : threads)
        t.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();

    int lost = 0;
    for (auto& p : all)
        lost += Verify(host, port, p) ? 0 : 1;

    std::vector<double> latencies;
    std::vector<double> boards;
    std::vector<double> readerBoards;
    long requests = 0;
    long failures = 0;
    for (auto* group : { &all, &browsing })
        for (auto& p : *group) {
            latencies.insert(latencies.end(), p.latenciesMs.begin(), p.latenciesMs.end());
            boards.insert(boards.end(), p.boardMs.begin(), p.boardMs.end());
            if (group == &browsing)
                readerBoards.insert(readerBoards.end(), p.boardMs.begin(), p.boardMs.end());
            requests += p.requests;
            failures += p.failures;
        }
    std::printf("players %d, readers %d, %.1f s, %ld requests, %.0f requests/s, p50 %.2f ms, p99 %.2f ms, failed %ld, players with a lost write %d\n",
        players, readers, elapsed, requests, static_cast<double>(requests) / elapsed, Percentile(latencies, 0.5), Percentile(latencies, 0.99),
        failures, lost);
    std::printf("board reads: %zu, p50 %.2f ms, p99 %.2f ms", boards.size(), Percentile(boards, 0.5), Percentile(boards, 0.99));
    if (!readerBoards.empty())
        std::printf("; by readers alone: %zu, p50 %.2f ms, p99 %.2f ms", readerBoards.size(), Percentile(readerBoards, 0.5),
            Percentile(readerBoards, 0.99));
    std::printf("\n");

    if (pid > 0) {
        kill(pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 200 && waitpid(pid, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (waitpid(pid, &status, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    if (!tempDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(tempDir, ec);
    }
    return lost == 0 && failures == 0 ? 0 : 1;
}
