#pragma once

#include "ads/RewardedVideos.h"

#include <optional>
#include <utility>

namespace chainly::test {

// Rewarded videos a test answers by hand: requests wait until Finish, or answer at once when `immediate`.
class ScriptedRewardedVideos final : public RewardedVideos {
public:
    void ShowRewardVideo(Answer callback) override
    {
        ++requests;
        if (immediate) {
            callback(*immediate);
            return;
        }
        m_waiting = std::move(callback);
    }
    bool IsRewardVideoLoaded() const override { return loaded; }

    bool Waiting() const { return static_cast<bool>(m_waiting); }
    // Answers the waiting request (watched to the reward or not).
    void Finish(bool rewarded)
    {
        Answer answer = std::move(m_waiting);
        m_waiting = nullptr;
        if (answer)
            answer(rewarded);
    }

    std::optional<bool> immediate;
    bool loaded { true };
    int requests { 0 };

private:
    Answer m_waiting;
};

}
