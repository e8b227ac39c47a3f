#pragma once

#include <functional>

namespace chainly {

// What a screen asks of the rewarded videos. Each request is answered exactly once: true only when the
// player watched the video to its reward. A request made while another waits replaces it, so only the
// latest requester is answered. Callers show the busy indicator from the request until the answer and
// pay only on true.
class RewardedVideos {
public:
    using Answer = std::function<void(bool rewarded)>;

    virtual ~RewardedVideos() = default;
    virtual void ShowRewardVideo(Answer callback) = 0;
    virtual bool IsRewardVideoLoaded() const = 0;
};

}
