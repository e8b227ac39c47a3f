/*
 * Times three pieces of client-side network work without contacting a server: encoding a request's
 * parameters, reading a leaderboard answer, and pumping an HTTP client that has no requests. Each
 * benchmark prepares its input before the loop, so only the call under test is measured.
 */
#include "net/NetworkHelper.h"
#include "net/ServerAnswer.h"
#include "platform/CurlHttp.h"

#include <benchmark/benchmark.h>

namespace chainly {

// The end-of-move upload is built after every move that passes its window.
static void BM_EndOfMoveEnvelope(benchmark::State& state)
{
    // Forty powers cycling through 1 to 17: i = 16 gives 17 and i = 17 starts again at 1.
    nlohmann::json board = nlohmann::json::array();
    for (int i = 0; i < 40; ++i)
        board.push_back(1 + i % 17);
    NetworkHelper::Params params;
    params["userId"] = "123456";
    params["dragCount"] = "42";
    params["totalDragCount"] = "12345";
    params["bestPowerRecord"] = "17";
    params["bestScoreRecord"] = "1234567";
    params["currentScore"] = "654321";
    params["currentBestPower"] = "16";
    params["nextStartPower"] = "3";
    // The board travels as JSON text inside one string parameter. It is printed here once, so the
    // loop times the encoding alone.
    params["puzzleData"] = board.dump();
    for (auto _ : state)
        benchmark::DoNotOptimize(NetworkHelper::EncodeParams(params));
}
BENCHMARK(BM_EndOfMoveEnvelope);

// A leaderboard page reads and decodes a hundred rows.
static void BM_ReadLeaderboardAnswer(benchmark::State& state)
{
    std::string body = R"({"result":{"status":10000},"leaderboard":[)";
    for (int i = 0; i < 100; ++i) {
        if (i)
            body += ',';
        body += R"({"userId":")" + std::to_string(i) + R"(","userName":"Pl\u00e4yer )" + std::to_string(i)
            + R"(","bestScore":"123456.5","rank":")" + std::to_string(i + 1) + R"("})";
    }
    body += "]}";
    for (auto _ : state) {
        auto answer = ServerAnswer::Read(true, body);
        int sum = 0;
        for (const auto& row : ServerAnswer::Array(answer->json(), "leaderboard")) {
            sum += ServerAnswer::Int(row, "rank");
            benchmark::DoNotOptimize(NetworkHelper::UnicodeToString(ServerAnswer::Text(row, "userName")));
        }
        // Using the sum keeps the rank reads from being optimised away; ranks 1 to 100 add up to
        // 5050.
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ReadLeaderboardAnswer);

// The frame loop pumps the client every frame, mostly with nothing in flight.
static void BM_IdleHttpPump(benchmark::State& state)
{
    // Made once outside the loop and never given a request, so each Pump has nothing to move.
    CurlHttp http;
    for (auto _ : state)
        http.Pump();
}
BENCHMARK(BM_IdleHttpPump);

}
