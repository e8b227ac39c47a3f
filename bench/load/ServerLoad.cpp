// chainly_server_load: N simulated players against a local chainly-server for a bounded time.
// Each player signs in, then loops: an end-of-move upload, a season score, and every fifth move
// a leaderboard read. Readers (--readers) only read boards, as players browsing them while others
// play. Prints the answered calls per second with their p50 and p99 latency, overall and for the
// board reads alone, and the failed calls apart, by kind; then reads back every field each player
// uploaded and names the players whose acknowledged write the server lost. Last, a two-second
// burst of GET /health from as many threads: what the HTTP layer alone carries, for comparison.
// Exits 1 on any failed call or lost write.
//
//   chainly_server_load [--players N] [--readers N] [--seconds S] [--url HOST:PORT] [--server PATH]
//                       [--db-dir DIR] [--db sqlite|postgres] [--postgres-url URL]
// Without --url it starts its own server (127.0.0.1, free port, a temporary data folder, the
// database named by --db, no rate limit nor cap of connections per address: every player comes
// from 127.0.0.1) and stops it by its PID at the end. A server given by --url needs the same
// (--rate-limit 0, and --max-connections-per-address 0 past 64 players).
#include "LatencyRecord.h"
#include "ServerProcess.h"
#include "SimulatedPlayer.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace chainly;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto kHealthBurst = std::chrono::seconds(2);

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// GET /health on one keep-alive connection until the burst ends.
void HealthLoop(const std::string& host, int port, Clock::time_point until, LatencyRecord& record)
{
    httplib::Client client(host, port);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    client.set_read_timeout(10, 0);
    for (int i = 0; Clock::now() < until && i < 10000000; ++i) {
        const auto start = Clock::now();
        auto res = client.Get("/health");
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (!res)
            record.Failed(Failure::NoConnection);
        else if (res->status != 200)
            record.Failed(Failure::HttpError);
        else if (res->body.rfind("ok", 0) != 0)
            record.Failed(Failure::BadStatus);
        else
            record.Answered(ms);
    }
}

}

int main(int argc, char** argv)
{
    // A connection the server has closed must count as a failed call, not end the run unreported.
    std::signal(SIGPIPE, SIG_IGN);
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
    ServerProcess own;
    std::string tempDir;
    auto removeTemp = [&] {
        std::error_code ec;
        if (!tempDir.empty())
            std::filesystem::remove_all(tempDir, ec);
    };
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
        // Every player comes from 127.0.0.1: no cap of connections per address, as behind a load balancer.
        std::vector<std::string> serverArgs = dbArgs;
        serverArgs.insert(serverArgs.end(), { "--max-connections-per-address", "0" });
        if (!own.Start(server, dataDir, serverArgs)) {
            std::fprintf(stderr, "could not start %s\n", server.c_str());
            own.Stop();
            removeTemp();
            return 1;
        }
        port = own.Port();
    }

    const std::string run = std::to_string(std::chrono::system_clock::now().time_since_epoch().count());
    std::vector<SimulatedPlayer> all;
    std::vector<SimulatedPlayer> browsing;
    for (int i = 0; i < players; ++i)
        all.emplace_back("load" + run + "p" + std::to_string(i));
    for (int i = 0; i < readers; ++i)
        browsing.emplace_back("load" + run + "r" + std::to_string(i));
    const auto started = Clock::now();
    const auto until = started + std::chrono::seconds(seconds);
    std::vector<std::thread> threads;
    for (auto& p : all)
        threads.emplace_back([&, until] { p.Play(host, port, until); });
    for (auto& r : browsing)
        threads.emplace_back([&, until] { r.Browse(host, port, until); });
    for (auto& t : threads)
        t.join();
    threads.clear();
    const double elapsed = SecondsSince(started);

    LatencyRecord calls;
    LatencyRecord boards;
    LatencyRecord readerBoards;
    for (const auto& p : all) {
        calls.Merge(p.Calls());
        boards.Merge(p.BoardReads());
    }
    for (const auto& r : browsing) {
        calls.Merge(r.Calls());
        boards.Merge(r.BoardReads());
        readerBoards.Merge(r.BoardReads());
    }

    int lostPlayers = 0;
    const auto played = std::count_if(all.begin(), all.end(), [](const SimulatedPlayer& p) { return p.Played(); });
    for (auto& p : all) {
        const auto lost = p.Verify(host, port);
        if (lost.empty())
            continue;
        if (++lostPlayers <= 20) {
            std::printf("lost write: %s (user %s):", p.Device().c_str(), p.UserId().empty() ? "?" : p.UserId().c_str());
            for (const auto& l : lost) {
                if (l.expected.empty())
                    std::printf(" %s: %s;", l.field.c_str(), l.kept.c_str());
                else
                    std::printf(" %s kept %.40s, last acknowledged %.40s;", l.field.c_str(), l.kept.c_str(), l.expected.c_str());
            }
            std::printf("\n");
        }
    }

    const auto burstStarted = Clock::now();
    const auto burstUntil = burstStarted + kHealthBurst;
    std::vector<LatencyRecord> health(all.size() + browsing.size());
    for (auto& record : health)
        threads.emplace_back([&, burstUntil] { HealthLoop(host, port, burstUntil, record); });
    for (auto& t : threads)
        t.join();
    const double burstElapsed = SecondsSince(burstStarted);
    LatencyRecord healthAll;
    for (const auto& record : health)
        healthAll.Merge(record);

    std::printf("players %d, readers %d, %.1f s\n", players, readers, elapsed);
    std::printf("game calls: %s\n", calls.Summary(elapsed).c_str());
    std::printf("board reads: %s\n", boards.Summary(elapsed).c_str());
    if (readers > 0)
        std::printf("board reads by readers alone: %s\n", readerBoards.Summary(elapsed).c_str());
    // More players than request threads queue for a thread; some may never get to move.
    std::printf("players with an acknowledged write: %td of %d; players with a lost write: %d\n", played, players, lostPlayers);
    std::printf("GET /health from %zu threads, %.1f s: %s\n", health.size(), burstElapsed, healthAll.Summary(burstElapsed).c_str());

    own.Stop();
    removeTemp();
    return lostPlayers == 0 && calls.Failures() == 0 && healthAll.Failures() == 0 ? 0 : 1;
}
