/*
 * Runs a background thread that looks for ended seasons and has SeasonFinals keep their ranks
 * batch by batch. The constructor starts it on Run, which looks at once and then again after each
 * Wait. The destructor raises the stop flag, wakes the waiter and joins, so a batch under way is
 * finished first.
 */
#include "SeasonFinalsKeeper.h"

#include "SeasonFinals.h"
#include "ThreadName.h"

#include "platform/Clock.h"
#include "platform/Log.h"

namespace chainly {

SeasonFinalsKeeper::SeasonFinalsKeeper(Database& db)
    : m_db(db)
{
    m_thread = std::thread([this] {
        NameThisThread("season-finals");
        Run();
    });
}

SeasonFinalsKeeper::~SeasonFinalsKeeper()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the mutex: otherwise it could fall between the waiter's check and its sleep,
        // and the join would sit out the whole pause.
        m_stopping = true;
    }
    m_stop.notify_all();
    m_thread.join();
}

bool SeasonFinalsKeeper::Wait(std::chrono::milliseconds pause)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return !m_stop.wait_for(lock, pause, [this] { return m_stopping; });
}

void SeasonFinalsKeeper::Run()
{
    do
        KeepEndedSeasons();
    while (Wait(kLookEvery));
}

void SeasonFinalsKeeper::KeepEndedSeasons()
{
    std::optional<std::vector<std::int64_t>> seasons;
    {
        auto lease = m_db.Acquire();
        if (!lease)
            return;
        seasons = SeasonFinals::Unkept(*lease, Clock::Get().UnixSeconds());
    }
    if (!seasons)
        return;
    for (const std::int64_t id : *seasons) {
        for (;;) {
            SeasonFinals::Progress progress;
            {
                // A lease per batch: the pool's connections are for the requests in between.
                auto lease = m_db.Acquire();
                if (!lease)
                    return;
                progress = SeasonFinals::KeepSome(*lease, id);
            }
            if (progress == SeasonFinals::Progress::Failed) {
                Log::Error("the final ranks of season " + std::to_string(id) + " could not be kept; trying again later");
                // This ends the look, not the thread: Run comes back after kLookEvery, and the
                // batches already committed stand.
                return;
            }
            if (progress == SeasonFinals::Progress::Kept) {
                Log::Info("the final ranks of season " + std::to_string(id) + " are kept");
                break;
            }
            if (!Wait(kPauseBetweenBatches))
                return;
        }
    }
}

}
