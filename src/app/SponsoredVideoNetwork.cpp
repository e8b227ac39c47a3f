/*
 * Acts out the life of a rewarded video with timers: a load sets m_ready after a delay, a show
 * uses it up and opens a SponsoredScreen, and the screen's actions become listener events. The
 * events go out through delayed calls of m_scope, not straight from the caller's or the screen's
 * code, so a listener that calls back in does not run inside either.
 */
#include "app/SponsoredVideoNetwork.h"

#include "engine/Stage.h"

namespace chainly {

SponsoredVideoNetwork::SponsoredVideoNetwork(Stage& stage, const Localization& localization, VideoLoad mode)
    : m_stage(stage)
    , m_localization(localization)
    , m_mode(mode)
    , m_scope(stage)
{
}

SponsoredVideoNetwork::~SponsoredVideoNetwork()
{
    // Pending calls capture this, so they go first.
    m_scope.Close();
    m_screen.reset();
}

void SponsoredVideoNetwork::Deliver(std::function<void(Listener&)> event, double delaySeconds)
{
    // The listener is read when the call runs, so one set or cleared in the meantime counts.
    m_scope.CallLater(delaySeconds, [this, event = std::move(event)] {
        if (m_listener)
            event(*m_listener);
    });
}

void SponsoredVideoNetwork::InitializeBidder(std::string_view) { }

void SponsoredVideoNetwork::Initialize(std::string_view, bool)
{
    Deliver([](Listener& listener) { listener.OnSdkInitialized(); });
}

void SponsoredVideoNetwork::RequestBid(std::string_view, int, int, std::function<void(const LocalExtra&)> answer)
{
    // Our own videos need no bid; the answer carries no extra.
    m_scope.CallLater(0.0, [answer = std::move(answer)] {
        if (answer)
            answer(LocalExtra {});
    });
}

void SponsoredVideoNetwork::LoadRewardedAd(std::string_view adUnitId, const LocalExtra&)
{
    // Stored even when the load returns early: a video that is already loaded then answers to the
    // new id.
    m_unitId = std::string(adUnitId);
    if (m_ready || m_loading.IsPending())
        return;
    switch (m_mode) {
    case VideoLoad::Ok:
    case VideoLoad::Late:
        m_loading = m_scope.CallLater(m_mode == VideoLoad::Ok ? LOAD_SECONDS : LATE_LOAD_SECONDS, [this] {
            // Set before the event, so the listener can show the video from inside it, unless a
            // screen is still up.
            m_ready = true;
            if (m_listener)
                m_listener->OnRewardedAdLoaded();
        });
        break;
    case VideoLoad::Fail:
        m_loading = m_scope.CallLater(LOAD_SECONDS, [this] {
            if (m_listener)
                m_listener->OnRewardedAdLoadFailed(NO_FILL);
        });
        break;
    }
}

bool SponsoredVideoNetwork::IsRewardedAdReady(std::string_view adUnitId) const
{
    // A video loaded while another is on screen counts as ready only once that screen is gone.
    return m_ready && !m_screen && adUnitId == m_unitId;
}

void SponsoredVideoNetwork::ShowRewardedAd(std::string_view adUnitId)
{
    if (!IsRewardedAdReady(adUnitId)) {
        Deliver([](Listener& listener) { listener.OnRewardedAdDisplayFailed(NOT_READY); });
        return;
    }
    // One load is good for one show.
    m_ready = false;
    SponsoredScreen::Actions actions;
    actions.rewarded = [this] { Deliver([](Listener& listener) { listener.OnRewardedAdReceivedReward(); }); };
    actions.clicked = [this] { Deliver([](Listener& listener) { listener.OnRewardedAdClicked(); }); };
    actions.closed = [this] { Closed(); };
    m_screen = std::make_unique<SponsoredScreen>(m_stage, m_localization, std::move(actions));
    Revenue revenue { NETWORK_NAME, m_unitId, FORMAT, 0.0 };
    Deliver([revenue](Listener& listener) { listener.OnAdRevenuePaid(revenue); });
}

void SponsoredVideoNetwork::Closed()
{
    // The screen is inside its own button's callback: it goes in the next frame, with the event.
    m_scope.CallLater(0.0, [this] {
        // Gone before the event, so IsShowing is already false for the listener.
        m_screen.reset();
        if (m_listener)
            m_listener->OnRewardedAdClosed();
    });
}

void SponsoredVideoNetwork::OnBackKey()
{
    if (m_screen)
        m_screen->OnBackKey();
}

}
