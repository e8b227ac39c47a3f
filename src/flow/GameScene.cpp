#include "flow/GameScene.h"

#include "ads/ConfigManager.h"
#include "ads/RewardedVideos.h"
#include "data/GameData.h"
#include "data/LoginData.h"
#include "data/PuzzleRecord.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/Stage.h"
#include "engine/TextView.h"
#include "flow/EndOfGameFlow.h"
#include "flow/MainPanel.h"
#include "flow/PanelSwitch.h"
#include "online/UserDataSync.h"
#include "puzzle/BoardPopups.h"
#include "puzzle/Block.h"
#include "puzzle/CoinAnimator.h"
#include "puzzle/PuzzleBot.h"
#include "puzzle/PuzzleManager.h"
#include "puzzle/Static.h"
#include "rewards/DailyBonusBook.h"
#include "rewards/Wallet.h"
#include "ui/LmAnimation.h"
#include "ui/PopupController.h"
#include "ui/PopupLayer.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace chainly {

namespace {

    // A player past 4096 may buy a higher start.
    constexpr int START_CHOICE_FROM { 12 };
    constexpr float COUNT_UP_SECONDS { 0.6f };

    int ParseUserId(const std::string& text)
    {
        int id = 0;
        std::from_chars(text.data(), text.data() + text.size(), id);
        return id;
    }

}

GameScene::GameScene(Context context)
    : Scene(NAME)
    , m_context(context)
    , m_focus([this] {
        if (m_puzzle)
            m_puzzle->startGameTime = Static::NowTime();
    })
{
}

GameScene::~GameScene()
{
    if (m_bot)
        m_bot->Stop();
}

void GameScene::Enter()
{
    Scope& scope = GetScope();
    Stage& stage = scope.GetStage();
    m_puzzle = std::make_unique<PuzzleManager>(scope, m_context.record, m_context.reports, m_context.boardRandom, m_context.wallet, m_context.missions);
    m_layout = BoardLayout::Build(*Root(), stage.Tweens(), m_puzzle->blockColor, m_context.localization);
    m_main = std::make_unique<MainPanel>(*Root(), m_context.localization);
    m_switch = std::make_unique<PanelSwitch>(scope, *Root());
    PuzzleViews views = m_layout.views;
    views.textMainBestScore = m_main->textMainBestScore;
    views.textMainCoinCount = m_main->textMainCoinCount;
    m_puzzle->BindViews(views, m_layout.blocks, m_layout.effects);
    m_puzzle->SetFeedback(m_context.feedback);
    m_boardPopups = std::make_unique<BoardPopups>(m_context.popups, m_context.localization);
    m_puzzle->SetFlow(m_boardPopups.get());
    scope.Connect(m_puzzle->coinsRewarded, [this](int n) { ShowCoinToast(n); });
    m_endOfGame = std::make_unique<EndOfGameFlow>(EndOfGameFlow::Context { *this, *m_puzzle, m_context.record, m_context.popups,
        m_context.localization, scope, m_layout.objcGameOver, m_context.feedback });
    scope.Connect(m_puzzle->outOfMove, [this] { m_endOfGame->ShowPopupOutOfMove(); });
    scope.Connect(m_puzzle->seasonReported, [this](int) { ShowSeason(); });
    scope.Connect(m_context.wallet.coinsChanged, [this](int, int change, CoinReason reason) {
        if (reason == CoinReason::Reward)
            m_rewardPending += change;
    });
    scope.Connect(stage.applicationFocusChanged, [this](bool focus) { m_focus.OnApplicationFocus(focus, Static::NowTime()); });
    if (m_context.data)
        scope.Connect(m_context.data->showMailNotice, [this] { ShowMailNotice(); });
    m_layout.buttonNewGame->SetOnClick([this] { NewGame(); });
    PuzzleManager* puzzle = m_puzzle.get();
    m_layout.buttonItemHammer->SetOnClick([puzzle] { puzzle->OnUseItemHammer(); });
    m_layout.buttonItemSwitch->SetOnClick([puzzle] { puzzle->OnUseItemSwitch(); });
    m_layout.buttonItemUndo->SetOnClick([puzzle] { puzzle->OnUseUnDo(); });
    m_layout.buttonTouchUnDo->SetOnClick([puzzle] { puzzle->OnTouchUnDo(); });
    // An item already playing finishes and leaves its mode by itself.
    m_layout.buttonCancelUsingItem->SetOnClick([puzzle] {
        if (!puzzle->isMoving)
            puzzle->OnCancelUsingItemSwitch();
    });
    m_layout.buttonHome->SetOnClick([this] { GoHome(); });
    if (m_layout.buttonVideoReward)
        m_layout.buttonVideoReward->SetOnClick([this] { OnGetFreeCoin(); });
    m_gamePanelBack.SetObject(*m_layout.gamePanel);
    m_gamePanelBack.SetBackButton(m_layout.buttonHome);
    m_gamePanelBack.Register(m_context.popupLayer.BackKeys());
    if (View* strip = m_puzzle->Views().imageUsingItemBottom) {
        m_itemModeBack.SetObject(*strip);
        m_itemModeBack.SetBackButton(m_layout.buttonCancelUsingItem);
        m_itemModeBack.Register(m_context.popupLayer.BackKeys());
    }
    BindMainKeys();
    m_bot = std::make_unique<PuzzleBot>(stage, *m_puzzle);
    m_bot->isPaused = [&layer = m_context.popupLayer] { return layer.ShownCount() > 0; };

    // Start-up, in the game's order (sign-in, the terms and the mission notice have no screens yet; the front end tracks one finger only).
    ShowMailNotice();
    CheckDailyBonus();
    ShowMainPanel(true);
    m_main->Season().HideRows();
    m_puzzle->SetInitData();
    ShowMainBestNumber();
    // The strip shows what the record holds whatever the answer (it may have refreshed it).
    if (m_context.sync)
        m_context.sync->SetLeaderboardSeason(0, scope.Wrap([this](int) { ShowSeason(); }));
    m_main->ShowMailBoxButton(m_context.config ? m_context.config->MAILBOX_ENABLED : ConfigManager {}.MAILBOX_ENABLED);
    // The server's value comes with the sign-in, which answers after the scene is up.
    if (m_context.config)
        scope.Connect(m_context.config->changed, [this] { m_main->ShowMailBoxButton(m_context.config->MAILBOX_ENABLED); });
}

void GameScene::BindMainKeys()
{
    PopupController& popups = m_context.popups;
    Scope& scope = GetScope();
    // The popups may outlive the scene: their actions go through its scope.
    auto coins = scope.Wrap([this] { SetCoinCount(); });
    m_main->buttonPlay->SetOnClick([this] { OnClickPlay(); });
    m_main->buttonDailyBonus->SetOnClick([this] { OnShowPopupDailyBonus(); });
    m_main->buttonFreeCoin->SetOnClick([this] { OnGetFreeCoin(); });
    // Main-panel coins fly from the middle of the screen to its counter.
    m_mainCoins = m_main->objcMainPanel->Add<CoinAnimator>(scope.GetStage().Tweens(), "AnimatorMainGetCoin");
    m_mainCoins->SetPosition({ 0.0f, 120.0f });
    m_mainCoins->SetTarget(m_main->textMainCoinCount->Parent()->Position() + Vec2 { -85.0f, 0.0f });
    m_main->buttonDailyMission->SetOnClick([&popups, coins] { popups.ShowPopupDailyMission(coins, nullptr); });
    m_main->buttonMailBox->SetOnClick([&popups, coins] { popups.ShowPopupMailBox(coins, nullptr); });
    m_main->buttonSetting->SetOnClick([&popups, coins] { popups.ShowPopupSetting(coins, nullptr); });
    m_main->buttonLeaderboard->SetOnClick([this] { OnShowPopupLeaderboard(); });
    m_main->buttonLeaderboardBlock->SetOnClick([this] { OnShowPopupLeaderboardBlock(); });
    // Signing in as another player brings another record: the whole scene reads it again.
    m_main->buttonProfile->SetOnClick([this, &popups, &scope] {
        popups.ShowPopupProfile(m_puzzle->blockColor, scope.Wrap([this] { ReloadFromRecord(); }), nullptr);
    });
}

void GameScene::OnShowPopupLeaderboard() { m_context.popups.ShowPopupLeaderboard(nullptr); }

void GameScene::OnShowPopupLeaderboardBlock() { m_context.popups.ShowPopupLeaderboardBlock(m_puzzle->blockColor, nullptr); }

void GameScene::ReloadFromRecord()
{
    m_puzzle->SetInitData();
    ShowMainBestNumber();
    ShowMailNotice();
    ShowSeason();
}

void GameScene::OnSignedIn()
{
    ShowMailNotice();
    ShowSeason();
    // The start-up report went out before the account could be named; now it can.
    if (m_context.sync)
        m_context.sync->SetLeaderboardSeason(0, GetScope().Wrap([this](int) { ShowSeason(); }));
}

void GameScene::ShowMainBestNumber()
{
    const int best = m_context.record.BestPowerRecord();
    m_main->ShowBestNumber(best, m_puzzle->ColorOf(best));
}

void GameScene::Exit()
{
    // The bot's moves would land on a board that is going away.
    if (m_bot)
        m_bot->Stop();
    m_gamePanelBack.Unregister();
    m_itemModeBack.Unregister();
}

void GameScene::ShowMainPanel(bool shown)
{
    m_main->objcMainPanel->SetVisible(shown);
    m_layout.gamePanel->SetVisible(!shown);
    m_layout.gameBgPanel->SetVisible(!shown);
}

bool GameScene::IsGamePanelShown() const
{
    return m_layout.gamePanel && m_layout.gamePanel->IsVisible();
}

void GameScene::OnSwitch(std::function<void()> mid, std::function<void()> end)
{
    m_switch->OnSwitch(std::move(mid), std::move(end));
}

void GameScene::OnClickPlay()
{
    if (!IsMounted() || m_switch->IsSwitching() || IsGamePanelShown())
        return;
    m_puzzle->dragCount = -1;
    OnSwitch(
        [this] {
            m_puzzle->startGameTime = Static::NowTime();
            m_main->objcMainPanel->SetVisible(false);
            // A first game learns the gesture first; without a tutorial to show, it starts as if done.
            if (m_context.data && !m_context.data->IsDoneTutorial() && m_context.popups.popupTutorial) {
                m_context.popups.ShowPopupTutorial(m_puzzle->blockSize, m_puzzle->blockColor, m_puzzle->moveCurve, *Root(),
                    GetScope().Wrap([this] {
                        ShowMainPanel(false);
                        if (m_puzzle->CheckGameOver())
                            m_endOfGame->ShowPopupOutOfMove();
                    }));
                return;
            }
            ShowMainPanel(false);
            if (m_puzzle->CheckGameOver()) {
                m_endOfGame->ShowPopupOutOfMove();
                return;
            }
            // The bot plays the game that is there; a choice would stand between it and the board.
            if (m_context.record.BestPowerRecord() > START_CHOICE_FROM && m_context.record.CurrentScore() == 0 && m_autoplayPending == 0)
                ShowPopupReplay();
        },
        [this] {
            if (m_autoplayPending > 0) {
                m_bot->Start(m_autoplayPending);
                m_autoplayPending = 0;
            }
        });
}

void GameScene::ShowPopupReplay()
{
    Scope& scope = GetScope();
    m_context.popups.ShowPopupReplay(m_puzzle->blockColor, scope.Wrap([this](int n) { ShowCoinToast(n); }),
        scope.Wrap([this](int s, int t) { StartFromChoice(s, t); }), nullptr);
}

void GameScene::StartFromChoice(int startPower, int getNextStartPower)
{
    SetCoinCount();
    m_layout.objcGameOver->SetVisible(false);
    m_puzzle->InitBlocks(startPower, getNextStartPower, false);
    if (m_context.record.CurrentBestPower() > 8)
        m_puzzle->PlaceStartBlock(startPower);
}

void GameScene::GoHome()
{
    if (!IsMounted() || m_switch->IsSwitching() || !IsGamePanelShown())
        return;
    if (m_bot)
        m_bot->Stop();
    OnSwitch(
        [this] { ShowHome(); },
        [this] {
            // Autoplay asked for while the switch ran: back to the board.
            if (m_autoplayPending > 0)
                OnClickPlay();
        });
}

void GameScene::ShowHome()
{
    ShowMainBestNumber();
    ShowMainPanel(true);
}

void GameScene::SetCoinCount()
{
    CountUpCoins();
}

void GameScene::ShowMailNotice()
{
    m_main->imageNoticeMail->SetVisible(m_context.data && m_context.data->mailCount() > 0);
}

void GameScene::ShowSeason()
{
    if (!m_context.data || !m_context.login)
        return;
    m_main->Season().Show(m_context.data->listSeasonUserData, ParseUserId(m_context.login->userId()));
}

void GameScene::ShowCoinToast(int n)
{
    const bool toast = IsGamePanelShown();
    ShowCoinsArrive([this, n, toast] {
        if (toast)
            m_puzzle->Hud().ShowCoinGain(n);
    });
}

void GameScene::ShowCoinsArrive(std::function<void()> landed)
{
    CoinAnimator* coins = IsGamePanelShown() ? m_puzzle->Views().animatorGetCoin : m_mainCoins;
    // Over the main panel only coins the counter has yet to show fly; the game panel's toast always does.
    if (!coins || (!IsGamePanelShown() && m_rewardPending <= 0)) {
        SetCoinCount();
        if (landed)
            landed();
        return;
    }
    coins->Play("Show2", GetScope().Wrap([this, landed = std::move(landed)] {
        SetCoinCount();
        if (landed)
            landed();
    }));
}

void GameScene::CountUpCoins()
{
    const int pending = std::exchange(m_rewardPending, 0);
    const int coins = m_context.wallet.Coins();
    if (!m_context.animation || pending <= 0) {
        m_puzzle->SetCoinCount();
        return;
    }
    const int from = std::max(coins - pending, 0);
    for (TextView* label : { m_puzzle->Views().textCoinCount, m_main->textMainCoinCount })
        if (label)
            m_context.animation->AnimateNumber(*label, from, coins, COUNT_UP_SECONDS, "N0");
}

void GameScene::OnShowPopupDailyBonus()
{
    m_context.popups.ShowPopupDailyBonus(GetScope().Wrap([this] { OnDailyBonusTaken(); }), nullptr);
}

void GameScene::OnDailyBonusTaken()
{
    m_main->imageNoticeDailyBonus->SetVisible(false);
    ResetDailyMission();
    if (m_context.data)
        CoTimer(m_context.data->DailyBonusTime() - Static::NowTime());
    ShowCoinsArrive(nullptr);
}

void GameScene::ResetDailyMission()
{
    missionDayStarted.Emit();
}

void GameScene::CheckDailyBonus()
{
    if (!m_context.data) {
        m_main->imageNoticeDailyBonus->SetVisible(false);
        return;
    }
    DailyBonusBook book(*m_context.data);
    const DailyBonusRule::Check check = book.Check(Static::NowTime());
    m_main->imageNoticeDailyBonus->SetVisible(check.CanTake());
    if (check.CanTake())
        OnShowPopupDailyBonus();
    else
        CoTimer(check.remainSeconds);
}

void GameScene::CoTimer(std::int64_t remainTime)
{
    // The end checks the record again: the clock may have gone back meanwhile.
    coTimer.Start(GetScope(), remainTime, nullptr, [this] { CheckDailyBonus(); });
}

void GameScene::OnGetFreeCoin()
{
    if (!m_context.videos || !IsMounted())
        return;
    PopupController& popups = m_context.popups;
    popups.ShowIndicator(true);
    auto rewarded = GetScope().Wrap([this] {
        const int n = m_puzzle->videoRewardCoinCount;
        m_context.popups.ShowPopupGetReward(n, GetScope().Wrap([this, n] { ShowCoinToast(n); }));
    });
    // The indicator goes in every case, even when the scene has gone meanwhile.
    m_context.videos->ShowRewardVideo([&popups, rewarded](bool watched) mutable {
        popups.ShowIndicator(false);
        if (watched)
            rewarded();
    });
}

void GameScene::NewGame()
{
    if (!m_puzzle || m_puzzle->isMoving || !IsMounted())
        return;
    m_layout.objcGameOver->SetVisible(false);
    m_puzzle->dragCount = -1;
    m_puzzle->InitBlocks(1, 0, false);
}

void GameScene::StartAutoplay(int moves)
{
    if (!m_bot || !IsMounted() || moves <= 0)
        return;
    if (IsGamePanelShown() && !m_switch->IsSwitching()) {
        m_bot->Start(moves);
        return;
    }
    // The bot starts when the switch to the board has ended.
    m_autoplayPending = moves;
    OnClickPlay();
}

bool GameScene::IsAutoplaying() const
{
    return m_autoplayPending > 0 || (m_bot && m_bot->IsActive());
}

}
