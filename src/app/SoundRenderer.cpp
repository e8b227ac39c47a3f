#include "app/SoundRenderer.h"

#include <algorithm>

namespace chainly {

SoundRenderer::SoundRenderer(std::vector<Job> jobs, int workers)
    : m_jobs(std::move(jobs))
    , m_results(m_jobs.size())
{
    const int count = std::clamp(workers, 1, std::max(1, static_cast<int>(m_jobs.size())));
    for (int i = 0; i < count; ++i)
        m_workers.emplace_back([this](std::stop_token stop) { Work(stop); });
}

SoundRenderer::~SoundRenderer()
{
    for (auto& worker : m_workers)
        worker.request_stop();
    m_workers.clear();
}

void SoundRenderer::Work(std::stop_token stop)
{
    while (!stop.stop_requested()) {
        const std::size_t index = m_next++;
        if (index >= m_jobs.size())
            return;
        SoundSynth::Buffer pcm = m_jobs[index](stop);
        if (stop.stop_requested())
            return; // possibly unfinished, and nobody is waiting for it
        Finished done { index, SoundSynth::Seconds(pcm), SoundSynth::EncodeWav(pcm) };
        {
            std::lock_guard lock(m_mutex);
            m_results[index] = std::move(done);
        }
        m_finished.notify_all();
    }
}

std::vector<SoundRenderer::Finished> SoundRenderer::TakeLocked()
{
    std::vector<Finished> out;
    while (m_taken < m_results.size() && m_results[m_taken]) {
        out.push_back(std::move(*m_results[m_taken]));
        m_results[m_taken].reset();
        ++m_taken;
    }
    return out;
}

std::vector<SoundRenderer::Finished> SoundRenderer::TakeReady()
{
    std::lock_guard lock(m_mutex);
    return TakeLocked();
}

std::vector<SoundRenderer::Finished> SoundRenderer::TakeAll()
{
    std::unique_lock lock(m_mutex);
    m_finished.wait(lock, [this] { return std::all_of(m_results.begin() + static_cast<std::ptrdiff_t>(m_taken), m_results.end(), [](const auto& r) { return r.has_value(); }); });
    return TakeLocked();
}

}
