#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace chainly {

// The ad platform behind the rewarded videos: a mediation SDK that loads and shows the video, and the
// header-bidding SDK asked for a bid before the first load. A phone build puts its SDKs behind this; the
// desktop and the browser show the game's own sponsored screen. Every event reaches the listener on the
// UI thread in a later frame, never inside the call that caused it.
class RewardedVideoNetwork {
public:
    // What the platform paid for one impression.
    struct Revenue {
        std::string networkName;
        std::string adUnitId;
        std::string format;
        double revenue { 0.0 };
    };
    // A parameter attached to an ad unit before its load: the bid's response, or its error.
    struct LocalExtra {
        std::string key;
        std::string value;
    };

    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void OnSdkInitialized() = 0;
        virtual void OnRewardedAdLoaded() = 0;
        virtual void OnRewardedAdLoadFailed(int errorCode) = 0;
        virtual void OnRewardedAdDisplayFailed(int errorCode) = 0;
        virtual void OnRewardedAdReceivedReward() = 0;
        virtual void OnRewardedAdClosed() = 0;
        virtual void OnRewardedAdClicked() = 0;
        virtual void OnAdRevenuePaid(const Revenue& revenue) = 0;
    };

    virtual ~RewardedVideoNetwork() = default;

    // Null stops the events.
    virtual void SetListener(Listener* listener) = 0;
    // The name of the mediation platform, as the impression events report it.
    virtual std::string_view PlatformName() const = 0;

    // The bidder: its app key; rich-media policy and versions are the SDK's own business.
    virtual void InitializeBidder(std::string_view appKey) = 0;
    // The mediation SDK with its key and the user's consent; OnSdkInitialized follows.
    virtual void Initialize(std::string_view sdkKey, bool userConsent) = 0;
    // The further ad network, started once the mediation SDK is ready; nothing waits for it.
    virtual void InitializeFurtherNetwork() = 0;

    // A video bid for a player of `width` x `height`; answered once, with the extra to attach either way.
    virtual void RequestBid(std::string_view slotId, int width, int height, std::function<void(const LocalExtra&)> answer) = 0;
    // An empty extra key attaches nothing.
    virtual void LoadRewardedAd(std::string_view adUnitId, const LocalExtra& extra) = 0;
    virtual bool IsRewardedAdReady(std::string_view adUnitId) const = 0;
    virtual void ShowRewardedAd(std::string_view adUnitId) = 0;
};

}
