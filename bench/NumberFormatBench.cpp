/*
 * Times the two short number formatters over inputs that change on every pass, so that many
 * magnitudes are covered.
 */
#include "puzzle/Static.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace chainly {

// Every block label of a full board is redrawn after each move.
static void BM_ShowDoubleInShortString(benchmark::State& state)
{
    int power = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Static::ShowDoubleInShortString(std::ldexp(1.0, power)));
        // Cycles through 1 to 718, so 718 is followed by 1.
        power = power % 718 + 1;
    }
}
BENCHMARK(BM_ShowDoubleInShortString);

static void BM_ShowDoubleInShortScore(benchmark::State& state)
{
    double score = 1234.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Static::ShowDoubleInShortScore(score));
        // Resetting from 1e300 keeps the product finite, below 7.3e300.
        score = score < 1e300 ? score * 7.3 : 1234.0;
    }
}
BENCHMARK(BM_ShowDoubleInShortScore);

}
