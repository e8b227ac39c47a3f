#include "app/ChainlyApp.h"

#include "ads/AdsManager.h"
#include "app/SponsoredVideoNetwork.h"
#include "app/FxManager.h"
#include "app/FxUiSounds.h"
#include "app/GameDataSoundSettings.h"
#include "app/Services.h"
#include "app/SoundSystem.h"
#include "data/GameData.h"
#include "data/PlayerDataBoot.h"
#include "engine/Stage.h"
#include "flow/GameScene.h"
#include "app/ScreenshotShare.h"
#include "flow/PopupGameOver.h"
#include "flow/PopupOutOfMove.h"
#include "flow/PopupReplay.h"
#include "online/LeaderboardContext.h"
#include "online/PopupLeaderboard.h"
#include "online/PopupLeaderboardBlock.h"
#include "online/PopupMailBox.h"
#include "online/UpdateNotice.h"
#include "online/UserDataSync.h"
#include "platform/FileSystem.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "puzzle/BlockPalette.h"
#include "app/FxPuzzleFeedback.h"
#include "puzzle/MemoryPuzzleRecord.h"
#include "rewards/PopupDailyBonus.h"
#include "rewards/PopupGetReward.h"
#include "rewards/MissionCounter.h"
#include "rewards/Wallet.h"
#include "ui/LmAnimation.h"
#include "ui/PopupController.h"
#include "ui/PopupLayer.h"
#include "ui/UiLayers.h"

namespace chainly {

ChainlyApp::ChainlyApp(Stage& stage, Services& services, const AppOptions& options)
    : m_stage(stage)
    , m_services(services)
    , m_options(options)
{
}

ChainlyApp::ChainlyApp(Stage& stage, const AppOptions& options)
    : m_ownServices(std::make_unique<Services>(options.seed))
    , m_stage(stage)
    , m_services(*m_ownServices)
    , m_options(options)
{
}

ChainlyApp::~ChainlyApp()
{
    if (m_layers)
        m_stage.onBackKey = nullptr;
    m_updateAnswer.Disconnect();
    m_recordRestored.Disconnect();
    m_services.SetVideos(nullptr);
    m_adsMissions = {};
    m_ads.reset();
    m_sponsored.reset();
    m_popups.reset();
    m_layers.reset();
}

void ChainlyApp::StartPlayerRecord()
{
    // The stores need the data folder and the preference store; without them (a bare headless
    // stage) the game still plays, keeping its board for this run only.
    if (FileSystem::IsInstalled() && Preferences::IsInstalled()) {
        GameData& data = m_services.data;
        PlayerDataBoot::Run(data);
        m_record = &data;
        m_reports = &m_services.sync;
        m_usesPlayerRecord = true;
        return;
    }
    Log::Warning("No data folder: the game is kept in memory for this run");
    m_memoryRecord = std::make_unique<MemoryPuzzleRecord>();
    m_record = m_memoryRecord.get();
    m_reports = m_memoryRecord.get();
}

void ChainlyApp::StartSound()
{
    FxManager& fx = m_services.fx;
    m_sound = std::make_unique<SoundSystem>(fx, m_services.bgm);
    if (m_usesPlayerRecord) {
        m_soundSettings = std::make_unique<GameDataSoundSettings>(m_services.data);
        m_sound->Start(m_stage, *m_soundSettings);
    }
    m_feedback = std::make_unique<FxPuzzleFeedback>(fx);
    m_uiSounds = std::make_unique<FxUiSounds>(fx, m_sound->bank());
}

void ChainlyApp::StartAds()
{
    if (!m_videoNetwork) {
        m_sponsored = std::make_unique<SponsoredVideoNetwork>(m_stage, m_services.localization, m_options.videos);
        m_videoNetwork = m_sponsored.get();
    }
    const LumioSettings& settings = m_services.settings;
    m_ads = std::make_unique<AdsManager>(m_stage, *m_videoNetwork, *m_record,
        AdsManager::Ids { settings.adSdkKey, settings.adRewardedUnitId, settings.bidderAppKey, settings.bidderRewardedSlotId });
    // A completed view is mission progress like a merge: whatever checks the mission notice hears both.
    m_adsMissions = m_ads->missionsChanged.Connect([this] { m_missions->missionsChanged.Emit(); });
    m_services.SetVideos(m_ads.get());
    m_ads->Start();
}

void ChainlyApp::Start()
{
    m_stage.SetClearColor(BlockPalette::BACKGROUND);
    StartPlayerRecord();
    StartSound();
    m_animation = std::make_unique<LmAnimation>(m_stage);

    m_wallet = std::make_unique<Wallet>(*m_record);
    m_missions = std::make_unique<MissionCounter>(*m_record);
    StartAds();
    if (m_options.grantCoins > 0)
        m_wallet->Credit(m_options.grantCoins, CoinReason::Script);
    m_layers = std::make_unique<UiLayers>(m_stage);
    // The layers' back-key stack installs itself on the stage; the app takes the key first, so a
    // video on screen gets it before any popup, and hands it on.
    m_stage.onBackKey = [this] { OnBackKey(); };
    m_layers->Popups().SetSounds(m_uiSounds.get());
    m_popups = std::make_unique<PopupController>(*m_layers, m_services.localization);
    m_popups->onQuit = [this] { m_wantsQuit = true; };
    m_popups->Attach(m_popups->popupReplay, PopupReplay::NAME,
        [this] { return std::make_unique<PopupReplay>(*m_record, *m_wallet, m_services.localization, *m_popups); });
    AttachRewardPopups();
    AttachOnlinePopups();
    m_popups->Attach(m_popups->popupOutOfMove, PopupOutOfMove::NAME, [this] {
        return std::make_unique<PopupOutOfMove>(*m_record, *m_wallet, m_services.localization, *m_popups, m_services.Videos());
    });
    m_popups->Attach(m_popups->popupGameOver, PopupGameOver::NAME, [this] {
        // Each popup shares through one of its own, so a share under way ends with the popup.
        auto screenshot = std::make_shared<ScreenshotShare>(m_services.native, m_stage.Clock());
        return std::make_unique<PopupGameOver>(*m_record, *m_wallet, m_services.localization, *m_popups,
            [screenshot](std::function<void()> done) { screenshot->Share(std::move(done)); });
    });
    ShowGame();
    if (m_usesPlayerRecord)
        StartSignIn();
}

// After the scene is up, as the record it shows is what a late answer is told apart from; without a
// server the game plays on offline.
void ChainlyApp::StartSignIn()
{
    AccountSync& account = m_services.account;
    m_updateNotice = std::make_unique<UpdateNotice>(*m_popups, m_services.localization);
    m_updateAnswer = account.checkUpdata.Connect([notice = m_updateNotice.get()](const nlohmann::json& userData) { notice->CheckUpdata(userData); });
    m_recordRestored = account.recordRestored.Connect([this] {
        if (GameScene* game = Game())
            game->ReloadFromRecord();
    });
    // The scene's own season report went out before there was an account to send it for; an answer
    // that outlives the scene lands nowhere.
    GameScene* game = Game();
    account.SignIn(game ? game->GetScope().Wrap([game] { game->OnSignedIn(); }) : std::function<void()> {});
}

void ChainlyApp::AttachRewardPopups()
{
    m_popups->Attach(m_popups->popupGetReward, PopupGetReward::NAME,
        [this] { return std::make_unique<PopupGetReward>(*m_wallet, m_services.localization); });
    // The daily bonus lives in the stored record; a run kept in memory has none.
    if (m_usesPlayerRecord)
        m_popups->Attach(m_popups->popupDailyBonus, PopupDailyBonus::NAME, [this] {
            return std::make_unique<PopupDailyBonus>(m_services.data, m_services.localization, *m_popups, m_services.Videos());
        });
}

void ChainlyApp::AttachOnlinePopups()
{
    // The mailbox and the boards are the server's and speak for the signed-in account of the stored
    // record; a run kept in memory has none.
    if (!m_usesPlayerRecord)
        return;
    m_popups->Attach(m_popups->popupMailBox, PopupMailBox::NAME, [this] {
        return std::make_unique<PopupMailBox>(m_services.data, m_services.network, m_services.sync, m_services.localization, *m_popups);
    });
    auto context = [this] {
        return LeaderboardContext { m_services.data, m_services.login, m_services.network, m_services.sync, m_services.config,
            m_services.localization, *m_popups };
    };
    m_popups->Attach(m_popups->popupLeaderboard, PopupLeaderboard::NAME, [context] { return std::make_unique<PopupLeaderboard>(context()); });
    m_popups->Attach(m_popups->popupLeaderboardBlock, PopupLeaderboardBlock::NAME,
        [context] { return std::make_unique<PopupLeaderboardBlock>(context()); });
}

void ChainlyApp::ShowGame()
{
    GameScene::Context context { *m_record, *m_reports, m_services.boardRandom, *m_wallet, *m_missions, m_services.localization,
        m_layers->Popups(), *m_popups, m_feedback.get() };
    context.config = &m_services.config;
    context.videos = &m_services.Videos();
    context.animation = m_animation.get();
    if (m_usesPlayerRecord) {
        context.data = &m_services.data;
        context.login = &m_services.login;
        context.sync = &m_services.sync;
    }
    auto game = std::make_unique<GameScene>(context);
    // The first scene shows at once: nothing to fade from.
    m_layers->Scenes().Show(std::move(game), 0.0f);
}

GameScene* ChainlyApp::Game() const
{
    return m_layers ? dynamic_cast<GameScene*>(m_layers->Scenes().Current()) : nullptr;
}

PuzzleManager* ChainlyApp::Puzzle() const
{
    GameScene* game = Game();
    return game ? game->Puzzle() : nullptr;
}

PuzzleBot* ChainlyApp::Bot() const
{
    GameScene* game = Game();
    return game ? game->Bot() : nullptr;
}

void ChainlyApp::NewGame()
{
    if (GameScene* game = Game())
        game->NewGame();
}

void ChainlyApp::StartAutoplay(int moves)
{
    if (GameScene* game = Game())
        game->StartAutoplay(moves);
}

bool ChainlyApp::IsAutoplaying() const
{
    GameScene* game = Game();
    return game && game->IsAutoplaying();
}

void ChainlyApp::OnBackKey()
{
    // A video on screen takes the key, as a phone's ad does.
    if (m_sponsored && m_sponsored->IsShowing()) {
        m_sponsored->OnBackKey();
        return;
    }
    // Dispatched in this frame's input step, once, whatever else the frame brings.
    if (m_layers)
        m_layers->BackKeys().Release();
}

}
