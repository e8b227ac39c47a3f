#pragma once

#include "app/SoundSynth.h"
#include "app/StopFlag.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace chainly {

// Renders a list of clips on worker threads, so the first frame never waits for the synthesizer.
// Finished clips are handed over in the list's order, so the backend numbers them the same on
// every run. Destroying the renderer stops the workers between clips (a music loop between bars).
// With no workers (a build without threads) each TakeReady renders one slice itself.
class SoundRenderer {
public:
    // One clip's render, a slice a call: it answers the clip once done (a short clip at once).
    using Job = std::function<std::optional<SoundSynth::Buffer>(StopFlag)>;

    struct Finished {
        std::size_t index;
        double seconds;
        std::vector<std::uint8_t> wav; // as SoundSynth::EncodeWav writes it
    };

    SoundRenderer(std::vector<Job> jobs, int workers);
    ~SoundRenderer();
    SoundRenderer(const SoundRenderer&) = delete;
    SoundRenderer& operator=(const SoundRenderer&) = delete;

    // The clips finished since the last call that follow the ones already handed over; never waits.
    std::vector<Finished> TakeReady();
    // Blocks until every clip is rendered, then hands over the rest.
    std::vector<Finished> TakeAll();
    bool AllTaken() const { return m_taken == m_results.size(); }

private:
    void Work();
    // Renders the next clip nobody has taken; false when none is left.
    bool RenderNext();
    // Without workers: one slice of the clip under way; false when none is left.
    bool StepInline();
    void Store(std::size_t index, SoundSynth::Buffer pcm);
    std::vector<Finished> TakeLocked();

    std::vector<Job> m_jobs;
    std::atomic<std::size_t> m_next { 0 };
    std::atomic<bool> m_stop { false };
    std::mutex m_mutex;
    std::condition_variable m_finished;
    std::vector<std::optional<Finished>> m_results; // by index
    std::size_t m_taken { 0 };
    std::vector<std::thread> m_workers;
};

}
