#include "ConfigCache.h"

#include "platform/Clock.h"

namespace chainly {

std::shared_ptr<const RemoteConfig> ConfigCache::Get(SqlConnection& db)
{
    const double now = Clock::Get().SteadySeconds();
    {
        std::lock_guard lock(m_mutex);
        if (m_config && now - m_loadedAt < m_refreshSeconds)
            return m_config;
    }
    // Read outside the lock: requests holding a copy go on while one thread refreshes it.
    auto loaded = RemoteConfig::Load(db);
    if (!loaded)
        return nullptr;
    auto fresh = std::make_shared<const RemoteConfig>(std::move(*loaded));
    std::lock_guard lock(m_mutex);
    m_config = fresh;
    m_loadedAt = now;
    return fresh;
}

}
