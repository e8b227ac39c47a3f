#pragma once

#include "app/AppOptions.h"
#include "app/SponsoredScreen.h"
#include "engine/CallHandle.h"
#include "engine/Scope.h"
#include "platform/RewardedVideoNetwork.h"

#include <functional>
#include <memory>

namespace chainly {

class Localization;
class Stage;

// The rewarded videos of a build without an ad SDK (desktop, browser): the game's own sponsored screen.
// Loads take LOAD_SECONDS, or fail, or take LATE_LOAD_SECONDS, as the options say, so every answer of a
// rewarded video can be tried by hand. Its events reach the listener in the next frame, on the UI thread.
class SponsoredVideoNetwork final : public RewardedVideoNetwork {
public:
    static constexpr double LOAD_SECONDS { 0.5 };
    static constexpr double LATE_LOAD_SECONDS { 12.0 };
    static constexpr int NO_FILL { 204 };
    static constexpr int NOT_READY { -23 };
    static constexpr const char* NETWORK_NAME = "Chainly Sponsored";
    static constexpr const char* FORMAT = "REWARDED";

    SponsoredVideoNetwork(Stage& stage, const Localization& localization, VideoLoad mode);
    ~SponsoredVideoNetwork() override;
    SponsoredVideoNetwork(const SponsoredVideoNetwork&) = delete;
    SponsoredVideoNetwork& operator=(const SponsoredVideoNetwork&) = delete;

    void SetListener(Listener* listener) override { m_listener = listener; }
    std::string_view PlatformName() const override { return "Chainly"; }
    void InitializeBidder(std::string_view appKey) override;
    void Initialize(std::string_view sdkKey, bool userConsent) override;
    void InitializeFurtherNetwork() override { }
    void RequestBid(std::string_view slotId, int width, int height, std::function<void(const LocalExtra&)> answer) override;
    void LoadRewardedAd(std::string_view adUnitId, const LocalExtra& extra) override;
    bool IsRewardedAdReady(std::string_view adUnitId) const override;
    void ShowRewardedAd(std::string_view adUnitId) override;

    bool IsShowing() const { return m_screen != nullptr; }
    // The back key while a video is on screen.
    void OnBackKey();

private:
    void Deliver(std::function<void(Listener&)> event, double delaySeconds = 0.0);
    void Closed();

    Stage& m_stage;
    const Localization& m_localization;
    VideoLoad m_mode;
    Listener* m_listener { nullptr };
    bool m_ready { false };
    CallHandle m_loading;
    std::string m_unitId;
    std::unique_ptr<SponsoredScreen> m_screen;
    Scope m_scope;
};

}
