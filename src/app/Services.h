#pragma once

#include "ads/ConfigManager.h"
#include "ads/RewardedVideos.h"
#include "app/BgmManager.h"
#include "app/FxManager.h"
#include "app/LmNative.h"
#include "data/CustomStore.h"
#include "data/GameData.h"
#include "data/LmSingleton.h"
#include "data/LoginData.h"
#include "data/LumioSettings.h"
#include "net/LmWWW.h"
#include "net/LmWebRequest.h"
#include "net/NetworkHelper.h"
#include "online/AccountSync.h"
#include "online/UserDataSync.h"
#include "platform/Random.h"
#include "ui/Localization.h"

#include <cstdint>

namespace chainly {

// Everything the game's managers share for one run of the app, made by the composition root
// (or a test) and handed down by reference. It registers its managers in its own LmSingleton
// registry and installs it for its life, for the few places that look a manager up by type.
class Services {
public:
    // The board's stream draws exactly as the seed's one stream always has, so seeded games
    // repeat; everything else draws from the general stream, seeded apart from it.
    explicit Services(std::uint64_t seed, LumioSettings buildSettings = {});
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    static std::uint64_t GeneralSeed(std::uint64_t seed);

    LumioSettings settings;
    AppStores stores;
    GameData data { stores.customPrefs, stores.customNumberPrefs, stores.customPuzzlePrefs };
    LoginData login;
    LmWWW www;
    LmWebRequest webRequest;
    NetworkHelper network { www };
    UserDataSync sync { data, network, login };
    FxManager fx;
    BgmManager bgm;
    LmNative native;
    Localization localization;
    // Remote values, replaced by every answer that carries a "config" object.
    ConfigManager config;
    // The sign-in at start and the profile's account calls.
    AccountSync account { data, login, network, sync, config };
    SeededRandom boardRandom;
    SeededRandom random;

    // The rewarded videos every screen asks for; the app installs its ads manager here. Without one
    // (a test, a build without an ad network) every request is answered "not watched" at once.
    RewardedVideos& Videos() { return *m_videos; }
    void SetVideos(RewardedVideos* videos) { m_videos = videos ? videos : &m_noVideos; }

private:
    class NoVideos final : public RewardedVideos {
    public:
        void ShowRewardVideo(Answer callback) override
        {
            if (callback)
                callback(false);
        }
        bool IsRewardVideoLoaded() const override { return false; }
    };
    NoVideos m_noVideos;
    RewardedVideos* m_videos { &m_noVideos };
    ScopedConnection m_configAnswers;
    // Last, so the registration is gone before the managers it names.
    LmSingletonRegistry m_singletons;
};

}
