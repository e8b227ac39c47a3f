/*
 * Drives rewarded videos through a cycle of load, show and answer, with the network reporting each
 * step through the listener calls. Start initialises the SDKs, and the ready event asks for the
 * first load. A close or a display failure asks for the next one, and a failed load is retried
 * after RELOAD_SECONDS. The reward event only sets rewardVideoShown; the close event reads it, so
 * a rewarded requester is answered at the close. Separately, Start compares today with the day
 * stored in Preferences to send retention events.
 */
#include "ads/AdsManager.h"

#include "data/GameClock.h"
#include "data/PuzzleRecord.h"
#include "platform/Analytics.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Reachability.h"

#include <charconv>

namespace chainly {

namespace {

    constexpr const char* FIRST_INSTALL = "FirstInstall";

    void SendReward(EventKind kind, const char* name)
    {
        Analytics::Event(kind, name, { { "af_adrev_ad_type", std::string("Reward") } });
    }

}

AdsManager::AdsManager(Stage& stage, RewardedVideoNetwork& network, PuzzleRecord& record, Ids ids)
    : m_network(network)
    , m_record(record)
    , m_ids(std::move(ids))
    , m_scope(stage)
{
    m_network.SetListener(this);
}

AdsManager::~AdsManager()
{
    // The network is only referenced here and may outlive this object; without this its later
    // events would reach a destroyed listener.
    m_network.SetListener(nullptr);
}

std::int64_t AdsManager::DayTicks(std::int64_t unixSeconds)
{
    std::int64_t days = unixSeconds / 86400;
    // Division truncates towards zero, so a time before 1970 needs one day less to land on its own
    // midnight: -1 gives 0 days, corrected to -1.
    if (unixSeconds % 86400 < 0)
        --days;
    return TICKS_TO_UNIX_EPOCH + days * TICKS_PER_DAY;
}

void AdsManager::Start()
{
    if (m_started)
        return;
    m_started = true;
    m_network.InitializeBidder(m_ids.bidderAppKey);
    m_network.Initialize(m_ids.sdkKey, true);
    // Without a clock (a bare test stage) there is no today to count retention days from.
    if (!Clock::IsInstalled())
        return;
    launchTime = Clock::Get().UnixSeconds();
    SendRetentionEvents();
}

// Days are UTC calendar days, not spans of 24 hours: a first start at 23:59 and another at 00:01
// are one day apart. An event goes out only when a start falls on that very day, so starts on days
// 0, 4 and 7 send Day7 alone.
void AdsManager::SendRetentionEvents()
{
    if (!Preferences::IsInstalled())
        return;
    Preferences& preferences = Preferences::Get();
    const std::int64_t today = DayTicks(launchTime);
    if (!preferences.HasKey(FIRST_INSTALL)) {
        preferences.SetString(FIRST_INSTALL, std::to_string(today));
        preferences.Save();
        return;
    }
    const std::string stored = preferences.GetString(FIRST_INSTALL, "");
    std::int64_t installed = 0;
    auto [end, ec] = std::from_chars(stored.data(), stored.data() + stored.size(), installed);
    // from_chars stops at the first character that is not a digit, so the end is checked too:
    // "12x" is refused, not read as 12.
    if (ec != std::errc() || end != stored.data() + stored.size() || stored.empty()) {
        Log::Warning("FirstInstall is not a number; no retention event");
        return;
    }
    if (today < installed)
        return; // the clock went back
    const std::int64_t days = (today - installed) / TICKS_PER_DAY;
    const char* name = nullptr;
    switch (days) {
    case 1: name = "StrictRetentionDay1"; break;
    case 2: name = "StrictRetentionDay2"; break;
    case 3: name = "StrictRetentionDay3"; break;
    case 7: name = "StrictRetentionDay7"; break;
    default: return;
    }
    // The event name doubles as the preference key, so a second start on the same day sends
    // nothing.
    if (preferences.HasKey(name))
        return;
    Analytics::Event(EventKind::Analytics, name);
    preferences.SetInt(name, 1);
    preferences.Save();
}

void AdsManager::LoadRewardVideo()
{
    // Returns before the cancel and before isFirstLoadRV changes: offline, a pending retry stays
    // and the bid is still to come.
    if (!Reachability::Reachable()) {
        Log::Error("Network Not reachable");
        return;
    }
    // One load at a time: a load asked for now makes a pending retry needless.
    m_reload.Cancel();
    if (!isFirstLoadRV) {
        LoadDirect({});
        return;
    }
    // Only the first load asks for a bid. The flag drops before the bid is back, so a load asked
    // for meanwhile goes straight to LoadDirect.
    isFirstLoadRV = false;
    m_network.RequestBid(m_ids.bidderSlotId, BID_PLAYER_WIDTH, BID_PLAYER_HEIGHT,
        m_scope.Wrap([this](const RewardedVideoNetwork::LocalExtra& extra) { LoadDirect(extra); }));
}

void AdsManager::LoadDirect(const RewardedVideoNetwork::LocalExtra& extra)
{
    m_network.LoadRewardedAd(m_ids.rewardedUnitId, extra);
}

bool AdsManager::IsRewardVideoLoaded() const
{
    return m_network.IsRewardedAdReady(m_ids.rewardedUnitId);
}

void AdsManager::ShowRewardVideo(RewardedVideos::Answer callback)
{
    onVideoRewarded = std::move(callback);
    // A video on screen answers the latest requester when it closes.
    if (isFullscreenAdsShowing)
        return;
    if (IsRewardVideoLoaded()) {
        isFullscreenAdsShowing = true;
        m_network.ShowRewardedAd(m_ids.rewardedUnitId);
        return;
    }
    Log::Error("Reward Video is not loaded.");
    LoadRewardVideo();
    // Refused at once rather than held until the new load finishes; that video serves a later
    // request.
    Answer(false);
}

void AdsManager::Answer(bool rewarded)
{
    // Taken out first: each request is answered once, even if the answer asks for another video.
    RewardedVideos::Answer answer = std::move(onVideoRewarded);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
    onVideoRewarded = nullptr;
    if (answer)
        answer(rewarded);
}

void AdsManager::OnSdkInitialized()
{
    m_sdkInitialized = true;
    LoadRewardVideo();
    m_network.InitializeFurtherNetwork();
}

void AdsManager::OnRewardedAdLoaded()
{
    Log::Info("Rewarded video loaded");
}

void AdsManager::OnRewardedAdLoadFailed(int errorCode)
{
    Log::Error("Rewarded video failed to load: " + std::to_string(errorCode));
    // Cancelled first, so that two failures within RELOAD_SECONDS leave one retry pending, not
    // two.
    m_reload.Cancel();
    m_reload = m_scope.CallLater(RELOAD_SECONDS, [this] { LoadRewardVideo(); });
}

void AdsManager::OnRewardedAdDisplayFailed(int errorCode)
{
    Log::Error("Rewarded video failed to display: " + std::to_string(errorCode));
    isFullscreenAdsShowing = false;
    rewardVideoShown = false;
    Answer(false);
    LoadRewardVideo();
}

void AdsManager::OnRewardedAdReceivedReward()
{
    rewardVideoShown = true;
}

void AdsManager::OnRewardedAdClosed()
{
    // The reward is copied and both flags cleared before Answer, because its callback may call
    // ShowRewardVideo: that returns early while isFullscreenAdsShowing is set, and an old reward
    // must not count for the next video.
    const bool rewarded = rewardVideoShown;
    isFullscreenAdsShowing = false;
    rewardVideoShown = false;
    if (rewarded) {
        SendReward(EventKind::Attribution, "af_ad_view");
        Analytics::Event(EventKind::Analytics, "RVComplete");
        SendReward(EventKind::Attribution, "af_rv_complete");
        getSecond = Clock::IsInstalled() ? GameClock::NowTime() : 0;
        Answer(true);
        // Read after Answer, so whatever the callback changed in the missions is kept rather than
        // overwritten by an older copy.
        nlohmann::json missions = m_record.MissionData();
        if (!missions.is_array())
            missions = nlohmann::json::array();
        // Makes sure MISSION_INDEX exists: a list of 3 gets 5 zeros. An entry there that is not a
        // number counts as 0 before the increment.
        while (missions.size() < MISSION_COUNT)
            missions.push_back(0);
        nlohmann::json& views = missions[MISSION_INDEX];
        views = (views.is_number() ? views.get<std::int64_t>() : std::int64_t { 0 }) + 1;
        m_record.SetMissionData(missions);
        missionsChanged.Emit();
    } else {
        Answer(false);
    }
    LoadRewardVideo();
}

void AdsManager::OnRewardedAdClicked()
{
    SendReward(EventKind::Attribution, "af_ad_click");
    SendReward(EventKind::Attribution, "af_ad_click(reward)");
}

void AdsManager::OnAdRevenuePaid(const RewardedVideoNetwork::Revenue& revenue)
{
    Analytics::Event(EventKind::Analytics, "ad_impression",
        {
            { "ad_platform", std::string(m_network.PlatformName()) },
            { "ad_source", revenue.networkName },
            { "ad_unit_name", revenue.adUnitId },
            { "ad_format", revenue.format },
            { "value", revenue.revenue },
            { "currency", std::string("USD") },
        });
}

}
