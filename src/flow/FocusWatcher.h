#pragma once

#include <cstdint>
#include <functional>

namespace chainly {

// The app going to the background and back: an absence of more than a minute starts the play period
// (what the timed coin break counts from) again. The reminders will be scheduled and cleared here too.
class FocusWatcher {
public:
    static constexpr std::int64_t AWAY_SECONDS { 60 };

    // `restartPlayPeriod` runs when the player comes back after a long absence.
    explicit FocusWatcher(std::function<void()> restartPlayPeriod)
        : m_restartPlayPeriod(std::move(restartPlayPeriod))
    {
    }

    // `now` in whole seconds of Static::NowTime.
    void OnApplicationFocus(bool focus, std::int64_t now);

    // When the app last lost the focus; 0 until then.
    std::int64_t startTime { 0 };

private:
    std::function<void()> m_restartPlayPeriod;
};

}
