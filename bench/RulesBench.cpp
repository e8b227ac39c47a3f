/*
 * Times the board rules on plain arrays of powers, with no views or animation: the game-over
 * check, the chain search, a whole bot move and the save format. The boards come from fixed seeds
 * or a formula, so runs can be compared with each other.
 */
#include "platform/Random.h"
#include "puzzle/BoardSave.h"
#include "puzzle/ChainFinder.h"
#include "puzzle/GameOverCheck.h"
#include "puzzle/MergePlanner.h"

#include <benchmark/benchmark.h>

namespace chainly {

namespace {

    // Cell n holds power n + 1, so no two cells are equal and no pair can start a chain.
    BoardPowers DistinctBoard()
    {
        BoardPowers board {};
        for (int cell = 0; cell < BoardGeometry::CELL_COUNT; ++cell)
            board[static_cast<std::size_t>(cell)] = 1 + cell;
        return board;
    }

    // A fresh board: every power from the first spawn range.
    BoardPowers TypicalBoard(std::uint64_t seed)
    {
        SeededRandom random(seed);
        BoardPowers board {};
        for (int& p : board)
            p = random.Range(1, 7);
        return board;
    }

}

static void BM_GameOverMoveOnlyInLastPair(benchmark::State& state)
{
    BoardPowers board = DistinctBoard();
    // Cells 38 and 39 now both hold 39, the only equal pair on the board.
    board[39] = board[38];
    for (auto _ : state) {
        // Makes the compiler assume the board may have changed, so it can't work out the check
        // once and reuse the answer.
        benchmark::DoNotOptimize(board);
        benchmark::DoNotOptimize(GameOverCheck::CheckGameOver(board));
    }
}
BENCHMARK(BM_GameOverMoveOnlyInLastPair);

// With every power different the check can't stop early at a pair it has found.
static void BM_GameOverNoMove(benchmark::State& state)
{
    BoardPowers board = DistinctBoard();
    for (auto _ : state) {
        benchmark::DoNotOptimize(board);
        benchmark::DoNotOptimize(GameOverCheck::CheckGameOver(board));
    }
}
BENCHMARK(BM_GameOverNoMove);

static void BM_ChainFinderTypicalBoard(benchmark::State& state)
{
    BoardPowers board = TypicalBoard(17);
    ChainFinder::Options options { static_cast<int>(state.range(0)) };
    std::size_t length = 0;
    for (auto _ : state) {
        auto found = ChainFinder::FindLongest(board, options);
        // No chain counts as length 0.
        length = found ? found->cells.size() : 0;
        benchmark::DoNotOptimize(length);
    }
    // The seed is fixed, so all arguments search the same board and their chain lengths can be
    // compared directly.
    state.counters["chain"] = static_cast<double>(length);
}
BENCHMARK(BM_ChainFinderTypicalBoard)->Arg(2000)->Arg(20000)->Arg(200000);

// One bot move end to end: find, merge, refill.
static void BM_BotMove(benchmark::State& state)
{
    // One random stream serves both refills and new boards, so the whole sequence of moves repeats
    // from run to run.
    SeededRandom random(5);
    BoardPowers board = TypicalBoard(5);
    for (auto _ : state) {
        auto found = ChainFinder::FindLongest(board);
        if (!found) {
            // A board without a chain is replaced, and that pass counts as an iteration though it
            // merges nothing.
            board = TypicalBoard(random.Range(0, 1 << 30));
            continue;
        }
        auto move = MergePlanner::ApplyMove(board, found->cells, 0, random);
        // The result feeds the next pass, so the search meets boards shaped by earlier moves and
        // not just the first one.
        board = move->board;
        benchmark::DoNotOptimize(board);
    }
}
BENCHMARK(BM_BotMove);

// Prints the board to its saved form and parses it back, so the figure covers both directions
// together.
static void BM_BoardSaveRoundTrip(benchmark::State& state)
{
    BoardPowers board = TypicalBoard(3);
    for (auto _ : state) {
        auto back = BoardSave::Parse(BoardSave::Print(board));
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_BoardSaveRoundTrip);

}
