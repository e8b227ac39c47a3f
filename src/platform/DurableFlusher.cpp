/*
 * Syncs batches of written files to the disk, on a worker thread when they are given to Start. One
 * pass at a time moves through m_job to Loop, which calls Run and leaves the outcome in m_finished
 * for TakeFinished or Wait. The mutex guards both slots and m_stop, while m_handedOver belongs to
 * the calling thread alone. Each slot holds one entry, so an outcome must be collected before the
 * next Start.
 */
#include "platform/DurableFlusher.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace chainly {

namespace {

    // A signal can interrupt fsync, so only EINTR is retried; any other error is final.
    bool Sync(int fd)
    {
        int rc;
        do {
            rc = ::fsync(fd);
        } while (rc != 0 && errno == EINTR);
        return rc == 0;
    }

}

DurableFlusher::DurableFlusher(std::string folder)
    : m_folder(std::move(folder))
{
}

DurableFlusher::~DurableFlusher()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

// Takes over the descriptors in pass.files and closes each one, whether its sync worked or not.
// Failed names are reported in the outcome, and fileSyncs counts them too.
DurableFlusher::Outcome DurableFlusher::Run(Pass pass) const
{
    Outcome outcome;
    outcome.id = pass.id;
    for (auto& [name, fd] : pass.files) {
        if (!Sync(fd))
            outcome.failed.push_back(name);
        ++outcome.fileSyncs;
        ::close(fd);
    }
    if (pass.syncFolder) {
        // The renames of the pass's files are durable only with their folder.
        if (int dir = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
            Sync(dir);
            ++outcome.folderSyncs;
            ::close(dir);
        }
    }
    for (const std::string& path : pass.discard)
        ::unlink(path.c_str());
    for (int i = 0; i < pass.spares; ++i) {
        // Named as a temporary, so a killed process leaves nothing that outlives its next start.
        std::string path = m_folder + "/spare.tmp.XXXXXX";
        // mkostemp writes the unique name into path itself. The descriptor stays open and passes
        // to whoever takes the outcome.
        int fd = ::mkostemp(path.data(), O_CLOEXEC);
        if (fd < 0)
            break;
        outcome.spares.push_back({ std::move(path), fd });
    }
    return outcome;
}

void DurableFlusher::Start(Pass pass)
{
    if (!m_thread.joinable())
        m_thread = std::thread([this] { Loop(); });
    {
        std::lock_guard lock(m_mutex);
        m_job = std::move(pass);
    }
    m_handedOver = true;
    m_wake.notify_one();
}

std::optional<DurableFlusher::Outcome> DurableFlusher::TakeFinished()
{
    std::optional<Outcome> outcome;
    {
        std::lock_guard lock(m_mutex);
        outcome.swap(m_finished);
    }
    if (outcome)
        m_handedOver = false;
    return outcome;
}

std::optional<DurableFlusher::Outcome> DurableFlusher::Wait()
{
    // Without a pass handed over, nothing would ever fill m_finished and the wait below would not
    // end.
    if (!m_handedOver)
        return std::nullopt;
    std::optional<Outcome> outcome;
    {
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [this] { return m_finished.has_value(); });
        outcome.swap(m_finished);
    }
    m_handedOver = false;
    return outcome;
}

void DurableFlusher::Loop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || m_job; });
        // The job is checked before the stop flag, so a pass still waiting when the destructor
        // runs is finished before the thread ends.
        if (m_job) {
            Pass pass = std::move(*m_job);
            m_job.reset();
            // The disk work runs unlocked, so TakeFinished does not block behind an fsync.
            lock.unlock();
            Outcome outcome = Run(std::move(pass));
            lock.lock();
            m_finished = std::move(outcome);
            m_done.notify_all();
        } else {
            return;
        }
    }
}

}
