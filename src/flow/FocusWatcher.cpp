#include "flow/FocusWatcher.h"

namespace chainly {

void FocusWatcher::OnApplicationFocus(bool focus, std::int64_t now)
{
    if (!focus) {
        startTime = now;
        return;
    }
    if (startTime > 0 && now - startTime > AWAY_SECONDS && m_restartPlayPeriod)
        m_restartPlayPeriod();
}

}
