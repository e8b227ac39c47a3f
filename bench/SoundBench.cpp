// Start-up cost of the synthesized sounds, and the per-frame cost of the effect manager.
#include "app/FxManager.h"
#include "app/MusicScore.h"
#include "app/SoundBank.h"
#include "platform/Audio.h"

#include <benchmark/benchmark.h>

using namespace chainly;

static void BM_RenderAllSounds(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(SoundBank::RenderAll());
}
BENCHMARK(BM_RenderAllSounds)->Unit(benchmark::kMillisecond);

static void BM_RenderMainMusicLoop(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(MusicScore::Render(MusicScore::Main()));
}
BENCHMARK(BM_RenderMainMusicLoop)->Unit(benchmark::kMillisecond);

// A frame with 24 overlapping effects to watch and their guards to count down.
static void BM_FxManagerFrameWithManyVoices(benchmark::State& state)
{
    RecordingAudio audio;
    ScopedSeam<Audio> seam(audio);
    std::vector<SoundClip> clips;
    for (int i = 0; i < 24; ++i)
        clips.push_back({ "Clip-" + std::to_string(i), i, 1.0 });
    FxManager fx;
    for (const auto& clip : clips)
        fx.PlayFx(&clip);
    for (auto _ : state)
        fx.Update(1.0 / 600.0);
    state.counters["players"] = static_cast<double>(fx.PlayerCount());
}
BENCHMARK(BM_FxManagerFrameWithManyVoices);
