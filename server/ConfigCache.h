#pragma once

#include "RemoteConfig.h"

#include <memory>
#include <mutex>

namespace chainly {

// The operator's settings as requests see them: read from the database again once the copy is
// older than the refresh interval, so a change (from the operator's command or another server
// process) takes effect within it, and no request pays for reading the settings table.
class ConfigCache {
public:
    // 0 reads the settings for every request.
    explicit ConfigCache(double refreshSeconds)
        : m_refreshSeconds(refreshSeconds)
    {
    }

    // None when no copy is fresh enough and the settings cannot be read.
    std::shared_ptr<const RemoteConfig> Get(SqlConnection& db);

private:
    double m_refreshSeconds { 1 };
    std::mutex m_mutex;
    std::shared_ptr<const RemoteConfig> m_config;
    double m_loadedAt { 0 };
};

}
