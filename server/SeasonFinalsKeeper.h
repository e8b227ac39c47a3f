#pragma once

#include "Database.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace chainly {

// Keeps the final ranks of each season that has ended (SeasonFinals), on a thread of its own, so
// no request waits for the turn of a season. It looks once a second and writes a batch at a
// time with a pause between, so the requests' writers get in between batches; every server
// process runs one, and they share the work through the database.
class SeasonFinalsKeeper {
public:
    explicit SeasonFinalsKeeper(Database& db);
    ~SeasonFinalsKeeper();
    SeasonFinalsKeeper(const SeasonFinalsKeeper&) = delete;
    SeasonFinalsKeeper& operator=(const SeasonFinalsKeeper&) = delete;

    static constexpr std::chrono::milliseconds kLookEvery { 1000 };
    static constexpr std::chrono::milliseconds kPauseBetweenBatches { 5 };

private:
    void Run();
    // Waits, false once stopping.
    bool Wait(std::chrono::milliseconds pause);
    void KeepEndedSeasons();

    Database& m_db;
    std::mutex m_mutex;
    std::condition_variable m_stop;
    bool m_stopping { false };
    std::thread m_thread;
};

}
