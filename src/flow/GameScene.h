#pragma once

#include "engine/Signal.h"
#include "flow/FocusWatcher.h"
#include "puzzle/BoardLayout.h"
#include "rewards/SecondCountdown.h"
#include "ui/BackManager.h"
#include "ui/Scene.h"

#include <cstdint>
#include <memory>

namespace chainly {

class GameData;
class Localization;
class LoginData;
class MainPanel;
class MissionCounter;
class MoveReports;
class PanelSwitch;
class PopupController;
class PopupLayer;
class BoardPopups;
class EndOfGameFlow;
class CoinAnimator;
class LmAnimation;
class RewardedVideos;
class ConfigManager;
class PuzzleBot;
class PuzzleFeedback;
class PuzzleManager;
class PuzzleRecord;
class Random;
class UserDataSync;
class Wallet;

// The game scene: the main panel (home) and the game panel with its background, the switch between
// them, the board controller and the bot that may play it, all living while the scene is shown. The
// flow's operations (OnClickPlay, OnSwitch, SetCoinCount, ShowMailNotice, …) are this class's entry
// points; the panels, the switch, the season strip and the focus watcher do the work. Every later call
// goes through the scene's scope, so closing the scene mid-move leaves nothing to call back.
class GameScene final : public Scene {
public:
    // What the scene needs from the app; all of it outlives the scene. The account, the mail and the
    // season live in the player record and its sync: without them (a memory record) they stay empty.
    struct Context {
        PuzzleRecord& record;
        MoveReports& reports;
        Random& boardRandom;
        Wallet& wallet;
        MissionCounter& missions;
        Localization& localization;
        PopupLayer& popupLayer;
        PopupController& popups;
        PuzzleFeedback* feedback { nullptr };
        GameData* data { nullptr };
        LoginData* login { nullptr };
        UserDataSync* sync { nullptr };
        // The server's remote values; none: their defaults.
        const ConfigManager* config { nullptr };
        // The videos the free-coin keys ask; none: the keys do nothing.
        RewardedVideos* videos { nullptr };
        // Counts the coin counters up after a reward; none: they change at once.
        LmAnimation* animation { nullptr };
    };

    static constexpr const char* NAME = "Game";

    explicit GameScene(Context context);
    ~GameScene() override;

    void Enter() override;
    void Exit() override;

    // The play key: to the board, offering a start number to a player past 4096 before a game has scored.
    void OnClickPlay();
    // Back to the main panel with the board kept as it is.
    void GoHome();
    // The switch transition: `mid` under the dark cover, `end` once it has lifted.
    void OnSwitch(std::function<void()> mid, std::function<void()> end);
    // Both coin counters from the record.
    void SetCoinCount();
    // The mail badge, shown exactly while mail waits.
    void ShowMailNotice();
    // n coins were just credited by a reward popup: on the game panel a coin flies and "+n" shows.
    void ShowCoinToast(int n);
    // The return-home step under a switch: the main panel with its best number, the game panel hidden.
    void ShowHome();
    // A new game from a chosen start (power, next-start power).
    void StartFromChoice(int startPower, int getNextStartPower);
    // The daily bonus popup (the main panel's key, and by itself when a bonus waits).
    void OnShowPopupDailyBonus();
    // The score boards (the main panel's leaderboard key) and the block boards (the key on the best number).
    void OnShowPopupLeaderboard();
    void OnShowPopupLeaderboardBlock();
    // A new day of missions begins (a daily bonus was taken); the missions hear missionDayStarted.
    void ResetDailyMission();
    // The free-coin keys of both panels: coins for a watched video, through the reward popup.
    void OnGetFreeCoin();
    bool IsDailyBonusCounting() const { return coTimer.IsRunning(); }
    std::int64_t DailyBonusRemain() const { return coTimer.Remain(); }

    Signal<> missionDayStarted;

    // Starts a fresh game (the new-game keys); ignored while the board is changing.
    void NewGame();
    // The bot plays `moves` moves in the running game (pressing play first), then the game goes on.
    void StartAutoplay(int moves);
    bool IsAutoplaying() const;

    // The whole scene reads the record again (another player's record came in).
    void ReloadFromRecord();
    // A sign-in ended after the scene was up: the mail count it brought, and the season standings
    // the start-up report could not have before.
    void OnSignedIn();

    bool IsGamePanelShown() const;
    PuzzleManager* Puzzle() const { return m_puzzle.get(); }
    EndOfGameFlow* EndOfGame() const { return m_endOfGame.get(); }
    PuzzleBot* Bot() const { return m_bot.get(); }
    const BoardLayout::Built& Layout() const { return m_layout; }
    MainPanel* Main() const { return m_main.get(); }
    const FocusWatcher& Focus() const { return m_focus; }

private:
    void ShowMainPanel(bool shown);
    void ShowMainBestNumber();
    void ShowSeason();
    void ShowPopupReplay();
    void BindMainKeys();
    // The daily bonus at start-up and when the countdown ends: open it, or count down to it.
    void CheckDailyBonus();
    void CoTimer(std::int64_t remainTime);
    void OnDailyBonusTaken();
    // Coins fly to the shown panel's counter, which then counts up to the purse.
    void ShowCoinsArrive(std::function<void()> landed);
    void CountUpCoins();

    Context m_context;
    std::unique_ptr<BoardPopups> m_boardPopups;
    std::unique_ptr<PuzzleManager> m_puzzle;
    std::unique_ptr<PuzzleBot> m_bot;
    std::unique_ptr<EndOfGameFlow> m_endOfGame;
    std::unique_ptr<MainPanel> m_main;
    std::unique_ptr<PanelSwitch> m_switch;
    BoardLayout::Built m_layout;
    // The game panel takes the back key while it shows: its home key.
    BackManager m_gamePanelBack { true };
    // Registered after the game panel: while an item's strip is shown, back cancels the item.
    BackManager m_itemModeBack { true };
    FocusWatcher m_focus;
    int m_autoplayPending { 0 };
    // The daily bonus countdown, whichever panel shows.
    SecondCountdown coTimer;
    CoinAnimator* m_mainCoins { nullptr };
    // Reward-popup coins the counters do not show yet.
    int m_rewardPending { 0 };
};

}
