#pragma once

#include "ads/RewardedVideos.h"
#include "engine/CallHandle.h"
#include "engine/Scope.h"
#include "engine/Signal.h"
#include "platform/RewardedVideoNetwork.h"

#include <cstdint>
#include <string>

namespace chainly {

class PuzzleRecord;
class Stage;

// The rewarded videos of the run, over the ad platform: starts its SDKs once, keeps one video loaded,
// shows it on request and answers the requester once, counts completed views for the daily missions,
// and sends the ad and retention events. Everything runs on the UI thread; the platform's events come
// in later frames. The reload after a failed load is a delayed call of the manager's own scope.
class AdsManager final : public RewardedVideos, private RewardedVideoNetwork::Listener {
public:
    struct Ids {
        std::string sdkKey;
        std::string rewardedUnitId;
        std::string bidderAppKey;
        std::string bidderSlotId;
    };

    static constexpr double RELOAD_SECONDS { 3.0 };
    // The daily-mission counter of completed views in the record's MissionData.
    static constexpr int MISSION_INDEX { 7 };
    static constexpr int MISSION_COUNT { 8 };
    static constexpr int BID_PLAYER_WIDTH { 320 };
    static constexpr int BID_PLAYER_HEIGHT { 480 };
    // 100-ns ticks in a day, and from 0001-01-01 to 1970-01-01.
    static constexpr std::int64_t TICKS_PER_DAY { 864000000000 };
    static constexpr std::int64_t TICKS_TO_UNIX_EPOCH { 621355968000000000 };

    AdsManager(Stage& stage, RewardedVideoNetwork& network, PuzzleRecord& record, Ids ids);
    ~AdsManager() override;
    AdsManager(const AdsManager&) = delete;
    AdsManager& operator=(const AdsManager&) = delete;

    // The start-up: the SDKs, launchTime and the retention events. Once; later calls do nothing.
    void Start();

    void ShowRewardVideo(Answer callback) override;
    bool IsRewardVideoLoaded() const override;
    void LoadRewardVideo();

    // The mediation SDK has reported itself ready (the boot waits for it).
    bool IsSdkInitialized() const { return m_sdkInitialized; }
    bool IsFullscreenAdsShowing() const { return isFullscreenAdsShowing; }
    // Static::NowTime of the latest completed view; 0 before the first.
    std::int64_t GetSecond() const { return getSecond; }
    // Unix seconds when the manager started.
    std::int64_t LaunchTime() const { return launchTime; }

    // The midnight (UTC) of the day holding `unixSeconds`, in 100-ns ticks since 0001-01-01.
    static std::int64_t DayTicks(std::int64_t unixSeconds);

    // A completed view was counted; the game checks its mission notice again.
    Signal<> missionsChanged;

private:
    void SendRetentionEvents();
    void LoadDirect(const RewardedVideoNetwork::LocalExtra& extra);
    void Answer(bool rewarded);

    void OnSdkInitialized() override;
    void OnRewardedAdLoaded() override;
    void OnRewardedAdLoadFailed(int errorCode) override;
    void OnRewardedAdDisplayFailed(int errorCode) override;
    void OnRewardedAdReceivedReward() override;
    void OnRewardedAdClosed() override;
    void OnRewardedAdClicked() override;
    void OnAdRevenuePaid(const RewardedVideoNetwork::Revenue& revenue) override;

    RewardedVideoNetwork& m_network;
    PuzzleRecord& m_record;
    Ids m_ids;
    Scope m_scope;
    CallHandle m_reload;
    bool m_started { false };
    bool m_sdkInitialized { false };

    // The latest request's answer, until it is given.
    RewardedVideos::Answer onVideoRewarded;
    bool isFullscreenAdsShowing { false };
    bool rewardVideoShown { false };
    bool isFirstLoadRV { true };
    std::int64_t getSecond { 0 };
    std::int64_t launchTime { 0 };
};

}
