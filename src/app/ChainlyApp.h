#pragma once

#include "app/AppOptions.h"
#include "engine/Signal.h"

#include <memory>
#include <vector>

namespace chainly {

class AdsManager;
class FxUiSounds;
class GameDataSoundSettings;
class GameScene;
class LmAnimation;
class MemoryPuzzleRecord;
class MissionCounter;
class MoveReports;
class PopupController;
class PuzzleBot;
class PuzzleFeedback;
class PuzzleManager;
class PuzzleRecord;
class RewardedVideoNetwork;
class Services;
class SoundSystem;
class SponsoredVideoNetwork;
class Stage;
class UiLayers;
class UpdateNotice;
class Wallet;

// The game's content on a stage: brings the player's data and the sounds up, puts the scene and popup
// layers on the stage and shows the game scene, which restores the saved game.
// The back key walks the layers' back-key stack; with nothing open the popup controller asks whether to
// leave, and yes quits. The front end creates it after the seams are installed, calls Start once,
// forwards the back key, and stops when WantsQuit turns true.
class ChainlyApp {
public:
    // Runs on the caller's services, which must outlive the app.
    ChainlyApp(Stage& stage, Services& services, const AppOptions& options);
    // Runs on services of its own, seeded from the options.
    ChainlyApp(Stage& stage, const AppOptions& options);
    ~ChainlyApp();
    ChainlyApp(const ChainlyApp&) = delete;
    ChainlyApp& operator=(const ChainlyApp&) = delete;

    // The ad platform of a build with an ad SDK (a phone); without one the game shows its own sponsored
    // videos. Before Start; the network must outlive the app.
    void UseVideoNetwork(RewardedVideoNetwork& network) { m_videoNetwork = &network; }

    void Start();
    void OnBackKey();
    bool WantsQuit() const { return m_wantsQuit; }

    // Starts a fresh game (the new-game keys); ignored while the board is changing.
    void NewGame();
    // The bot plays `moves` moves in the running game (--autoplay), then the game goes on.
    void StartAutoplay(int moves);
    bool IsAutoplaying() const;

    // The game scene and its board and bot (nothing before Start).
    PuzzleManager* Puzzle() const;
    PuzzleBot* Bot() const;
    GameScene* Game() const;
    UiLayers* Layers() const { return m_layers.get(); }
    // Every popup opens through it (nothing before Start).
    PopupController* Popups() const { return m_popups.get(); }
    // The number count-up on labels (nothing before Start).
    LmAnimation* Animation() const { return m_animation.get(); }
    // The rewarded videos Services hands out (nothing before Start).
    AdsManager* Ads() const { return m_ads.get(); }
    // Whether the board state lives in the player record (true) or in memory for this run only.
    bool UsesPlayerRecord() const { return m_usesPlayerRecord; }

private:
    void StartPlayerRecord();
    void StartSound();
    void StartAds();
    void ShowGame();
    void StartSignIn();
    void AttachRewardPopups();
    void AttachLeaderboardPopups();

    std::unique_ptr<Services> m_ownServices;
    Stage& m_stage;
    Services& m_services;
    AppOptions m_options;
    bool m_wantsQuit { false };
    bool m_usesPlayerRecord { false };
    // The player record and the sync, or the memory record standing in for both.
    std::unique_ptr<MemoryPuzzleRecord> m_memoryRecord;
    PuzzleRecord* m_record { nullptr };
    MoveReports* m_reports { nullptr };
    std::unique_ptr<Wallet> m_wallet;
    std::unique_ptr<MissionCounter> m_missions;
    // The board's own random stream, seeded from the game seed.
    std::unique_ptr<GameDataSoundSettings> m_soundSettings;
    std::unique_ptr<SoundSystem> m_sound;
    std::unique_ptr<PuzzleFeedback> m_feedback;
    std::unique_ptr<FxUiSounds> m_uiSounds;
    // The game's own videos unless a network was given; the manager goes first, it listens to the network.
    RewardedVideoNetwork* m_videoNetwork { nullptr };
    std::unique_ptr<SponsoredVideoNetwork> m_sponsored;
    std::unique_ptr<AdsManager> m_ads;
    ScopedConnection m_adsMissions;
    // Its counts write into labels of the scenes and popups, so it goes after them.
    std::unique_ptr<LmAnimation> m_animation;
    // The scenes hold on to everything above, so they go first.
    std::unique_ptr<UiLayers> m_layers;
    // Its holders' popups live in the layers, so it goes before them.
    std::unique_ptr<PopupController> m_popups;
    // The sign-in's answers reach the popups and the scene: these go before both.
    std::unique_ptr<UpdateNotice> m_updateNotice;
    ScopedConnection m_updateAnswer;
    ScopedConnection m_recordRestored;
};

}
