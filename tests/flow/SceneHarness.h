#pragma once

#include "ads/ConfigManager.h"
#include "engine/HeadlessDriver.h"
#include "engine/Stage.h"
#include "flow/GameScene.h"
#include "platform/Random.h"
#include "rewards/MissionCounter.h"
#include "rewards/Wallet.h"
#include "support/LocalPlayerRecord.h"
#include "ui/Localization.h"
#include "ui/PopupController.h"
#include "ui/UiLayers.h"

#include <memory>

namespace chainly::test {

// The game scene on the real layers over a player record of its own, kept in memory stores, as the app
// builds it.
struct SceneHarness {
    // Shows the scene at once; the scene shown before is freed between frames.
    void StartScene(const ConfigManager* config = nullptr)
    {
        auto scene = std::make_unique<GameScene>(GameScene::Context { record.data, record.sync, boardRandom, wallet, missions,
            localization, layers.Popups(), popups, nullptr, &record.data, &record.login, &record.sync, config, videos, animation });
        game = scene.get();
        layers.Scenes().Show(std::move(scene), 0.0f);
        driver.Frames(1);
    }

    LocalPlayerRecord record;
    SeededRandom boardRandom { 1 };
    Wallet wallet { record.data };
    MissionCounter missions { record.data };
    Localization localization;
    Stage stage;
    HeadlessDriver driver { stage };
    UiLayers layers { stage };
    PopupController popups { layers, localization };
    // The free-coin keys' videos and the counters' count-up; none unless a test sets them.
    RewardedVideos* videos { nullptr };
    LmAnimation* animation { nullptr };
    GameScene* game { nullptr };
};

}
