/*
 * Runs render jobs on worker threads, or a slice at a time on the caller's thread when there are
 * none, and hands the encoded results over in job order. Workers claim indices from m_next and
 * Store puts each result in its own slot under the mutex; TakeReady and TakeAll empty the slots
 * from m_taken onwards.
 */
#include "app/SoundRenderer.h"

#include <algorithm>

namespace chainly {

SoundRenderer::SoundRenderer(std::vector<Job> jobs, int workers)
    : m_jobs(std::move(jobs))
    , m_results(m_jobs.size())
{
    // No more threads than jobs, and a negative count becomes 0, which selects inline rendering.
    const int count = std::clamp(workers, 0, static_cast<int>(m_jobs.size()));
    for (int i = 0; i < count; ++i)
        m_workers.emplace_back([this] { Work(); });
}

SoundRenderer::~SoundRenderer()
{
    m_stop = true;
    for (auto& worker : m_workers)
        worker.join();
}

void SoundRenderer::Work()
{
    while (RenderNext()) {
    }
}

bool SoundRenderer::RenderNext()
{
    if (m_stop)
        return false;
    // The atomic increment gives each index to one worker. Counting past the end is harmless, as
    // the check below ends that worker.
    const std::size_t index = m_next++;
    if (index >= m_jobs.size())
        return false;
    std::optional<SoundSynth::Buffer> pcm;
    while (!pcm) {
        pcm = m_jobs[index](StopFlag(m_stop));
        if (m_stop)
            return false; // possibly unfinished, and nobody is waiting for it
    }
    Store(index, std::move(*pcm));
    return true;
}

bool SoundRenderer::StepInline()
{
    const std::size_t index = m_next;
    if (index >= m_jobs.size())
        return false;
    if (std::optional<SoundSynth::Buffer> pcm = m_jobs[index](StopFlag(m_stop))) {
        Store(index, std::move(*pcm));
        // Advanced only when the clip is done, so an unfinished job is called again on the next
        // step.
        ++m_next;
    }
    return true;
}

void SoundRenderer::Store(std::size_t index, SoundSynth::Buffer pcm)
{
    // Encoded before the lock is taken, so workers do not hold each other up.
    Finished done { index, SoundSynth::Seconds(pcm), SoundSynth::EncodeWav(pcm) };
    {
        std::lock_guard lock(m_mutex);
        m_results[index] = std::move(done);
    }
    m_finished.notify_all();
}

std::vector<SoundRenderer::Finished> SoundRenderer::TakeLocked()
{
    std::vector<Finished> out;
    // Stops at the first gap: with clips 0 and 2 done but not 1, only 0 is handed over.
    while (m_taken < m_results.size() && m_results[m_taken]) {
        out.push_back(std::move(*m_results[m_taken]));
        m_results[m_taken].reset();
        ++m_taken;
    }
    return out;
}

std::vector<SoundRenderer::Finished> SoundRenderer::TakeReady()
{
    if (m_workers.empty())
        StepInline();
    std::lock_guard lock(m_mutex);
    return TakeLocked();
}

std::vector<SoundRenderer::Finished> SoundRenderer::TakeAll()
{
    if (m_workers.empty()) {
        while (StepInline()) {
        }
    }
    std::unique_lock lock(m_mutex);
    // Looks from m_taken on, because slots already handed over are empty again and would block the
    // wait forever.
    m_finished.wait(lock, [this] { return std::all_of(m_results.begin() + static_cast<std::ptrdiff_t>(m_taken), m_results.end(), [](const auto& r) { return r.has_value(); }); });
    return TakeLocked();
}

}
